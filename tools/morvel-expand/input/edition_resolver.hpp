#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/proc_macro/edition.hpp"
#include "src/proc_macro/expected.hpp"
#include "tools/morvel-expand/input/manifest.hpp"

namespace morvel_expand {

/// A manifest that decides a file's edition but cannot be used, as cargo reports it.
struct ManifestError {
  /// The manifest's path and text (empty when it could not be read).
  std::string path;
  std::string text;
  /// `failed to parse manifest at `PATH``, or `failed to read `PATH``.
  std::string message;
  /// Where in the text, when the problem has a place there.
  std::optional<morvel_macros::proc_macro::ByteRange> range;
  /// What went wrong, outermost first: cargo's "Caused by" lines.
  std::vector<std::string> causes;
};

/// The edition of each Rust file, as cargo gives it to rustc: the `edition` of the package
/// whose manifest is the nearest `Cargo.toml` above the file with a `[package]` table, read
/// from the workspace root's `[workspace.package]` for `edition.workspace = true`; 2015 when
/// the manifest names none. A target's own `edition` (`[lib]`, `[[bin]]`, `[[example]]`,
/// `[[test]]`, `[[bench]]`) applies to its root file and to the files of its module
/// directory: its root file's directory (a crate's `mod` declarations find their files
/// there), except that a root file in a directory of cargo's that holds the roots of many
/// targets (`src/bin`, `examples`, `tests`, `benches`) has none, and that `src` leaves out
/// `src/bin`. The file takes the target whose module directory holds it most closely; where
/// the library shares that directory with another target (`src/lib.rs`, `src/main.rs`), the
/// library; among other targets of one directory, none of them. A file below no package
/// gets `outside_packages`.
///
/// Each directory's manifest is read once, however many files are asked about and from
/// however many threads.
class EditionResolver {
 public:
  explicit EditionResolver(morvel_macros::proc_macro::Edition outside_packages);
  EditionResolver(const EditionResolver&) = delete;
  EditionResolver& operator=(const EditionResolver&) = delete;

  /// The edition of the file at `path`, or the manifest error that keeps it from being
  /// known. The error lives as long as the resolver, the same one for every file it
  /// concerns, so that it can be reported once. Any thread may ask, and several at once.
  morvel_macros::Expected<morvel_macros::proc_macro::Edition, const ManifestError*> edition_of(
      const std::string& path);

 private:
  using Edition = morvel_macros::proc_macro::Edition;
  template <typename T>
  using Result = morvel_macros::Expected<T, const ManifestError*>;

  // The resolver's lock, held by the thread that finds what files have in common; let go
  // while a directory is looked at and its manifest read, so that other threads find what
  // they need meanwhile.
  using Lock = std::unique_lock<std::mutex>;

  /// A target's root file (absolute), its own edition if it has one, and whether it is the
  /// library.
  struct TargetRoot {
    std::filesystem::path file;
    std::optional<Edition> edition;
    bool lib;
    /// The directory whose files are the target's modules, if any, the number of parts of
    /// `file`, and whether `src/bin` below the module directory is left out.
    std::optional<std::filesystem::path> modules;
    std::size_t depth = 0;
    bool without_bin = false;
  };

  /// A package's directory and the roots of its targets, the ones cargo finds by their files
  /// included, when some have editions of their own (none otherwise).
  struct Targets {
    std::filesystem::path package;
    std::vector<TargetRoot> roots;
  };

  struct Directory {
    /// Its absolute and normal path, in UTF-8: the key it is kept by.
    std::string_view path;
    /// Whether its manifest was looked for and read (`loaded` under the resolver's lock,
    /// `read` under `reading`, held by the one thread that reads it while others wait).
    bool loaded = false;
    bool read = false;
    std::mutex reading;
    /// The manifest in it, when it has one that reads, with its path and text.
    std::optional<Manifest> manifest;
    std::string manifest_path;
    std::string text;
    std::optional<ManifestError> error;
    /// The directory of the package that owns the files in it (null for none), once known.
    std::optional<Result<Directory*>> owner;
    /// The package's edition, once known, when the directory holds a package's manifest;
    /// and whether a thread is finding it.
    std::optional<Result<Edition>> edition;
    bool finding_edition = false;
    /// The package's targets, once asked, when the directory holds a package's manifest.
    std::optional<Targets> targets;
  };

  /// A directory's absolute path, normal as `lexically_normal` makes it, in UTF-8; and the
  /// length of its root (`/`, `C:\`), where the walk upwards ends.
  struct Absolute {
    std::string path;
    std::size_t root = 0;
  };

  // What the files of one directory, as the caller names it, have in common: their
  // package's edition, and its targets when some have editions of their own.
  struct Files {
    Result<Edition> package_edition;
    const Targets* targets = nullptr;
  };

  // The functions given the lock may let it go for a while; `absolute_of` is called with it
  // held, `load` without it.
  const std::pair<const std::string, Files>& files_named(std::string_view named);
  Files files_in(Lock& lock, const std::string& named);
  const std::optional<Absolute>& absolute_of(const std::string& named);
  Directory& directory(Lock& lock, std::string_view path);
  static void load(Directory& directory);
  Result<const Manifest*> manifest_in(Lock& lock, std::string_view path);
  Result<Directory*> owner_of(Lock& lock, const Absolute& absolute);
  Result<Edition> package_edition(Lock& lock, Directory& package, std::size_t root);
  Result<Edition> inherited_edition(Lock& lock, const Directory& package, std::size_t root);
  Result<const Manifest*> workspace_root(Lock& lock, const Directory& package, std::size_t root);
  static Targets targets_of(const Directory& package);
  static std::vector<TargetRoot> target_roots(const Manifest& manifest,
                                              const std::filesystem::path& package);
  static Edition target_edition(const Targets& targets, Edition package_edition,
                                const std::filesystem::path& file);

  Edition outside_packages_;
  /// Tells this resolver from any other, made before or after it, in a thread's memory of
  /// the last directory it asked about.
  const std::uint64_t id_;
  /// Held while what the files of a directory have in common is looked up or found: files
  /// of the directory a thread asked about last take no lock.
  std::mutex mutex_;
  /// Told when a package's edition is found.
  std::condition_variable changed_;
  /// By the directory's absolute and normal path, in UTF-8.
  std::unordered_map<std::string, Directory> directories_;
  /// By the directory part of the paths asked about (empty, or ending with a separator):
  /// its absolute path, none when the system cannot tell it; and what its files have in
  /// common, so that a file costs one lookup.
  std::unordered_map<std::string, std::optional<Absolute>> absolutes_;
  std::unordered_map<std::string, Files> files_;
  /// Errors about a manifest found while resolving another one's inheritance.
  std::vector<std::unique_ptr<ManifestError>> inheritance_errors_;
};

}  // namespace morvel_expand
