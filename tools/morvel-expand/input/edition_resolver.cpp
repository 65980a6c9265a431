#include "tools/morvel-expand/input/edition_resolver.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <system_error>

#include "tools/morvel-expand/input/read_input.hpp"
#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;
using morvel_macros::Unexpected;
using morvel_macros::proc_macro::Edition;
using Kind = ManifestTarget::Kind;

constexpr std::string_view kManifestName = "Cargo.toml";
#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

bool is_below(const fs::path& file, const fs::path& directory) {
  const auto [end, _] = std::mismatch(directory.begin(), directory.end(), file.begin(), file.end());
  return end == directory.end();
}

std::size_t depth(const fs::path& path) {
  return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A target's possible root files, relative to the package: its `path`, or the files cargo
// looks for by its kind and name.
std::vector<fs::path> root_files(const ManifestTarget& target, const Manifest& manifest) {
  if (target.path) return {path_from_utf8(*target.path)};
  if (target.kind == Kind::Lib) return {"src/lib.rs"};
  if (!target.name) return {};
  const fs::path file = path_from_utf8(*target.name + ".rs");
  const fs::path folder = path_from_utf8(*target.name);
  switch (target.kind) {
    case Kind::Bin: {
      std::vector<fs::path> roots = {fs::path("src/bin") / file,
                                     fs::path("src/bin") / folder / "main.rs"};
      if (*target.name == manifest.package_name) roots.emplace_back("src/main.rs");
      return roots;
    }
    case Kind::Example:
      return {fs::path("examples") / file, fs::path("examples") / folder / "main.rs"};
    case Kind::Test:
      return {fs::path("tests") / file, fs::path("tests") / folder / "main.rs"};
    case Kind::Bench:
      return {fs::path("benches") / file, fs::path("benches") / folder / "main.rs"};
    case Kind::Lib:
      break;
  }
  return {};
}

// The number of resolvers made so far, which names each.
std::atomic<std::uint64_t> resolvers_made{0};

}  // namespace

EditionResolver::EditionResolver(Edition outside_packages)
    : outside_packages_(outside_packages), id_(++resolvers_made) {}

EditionResolver::Directory& EditionResolver::directory(Lock& lock, const fs::path& path) {
  auto [entry, inserted] = directories_.try_emplace(path.native());
  Directory& directory = entry->second;
  if (!inserted) {
    changed_.wait(lock, [&] { return directory.loaded; });
    return directory;
  }
  // Nothing else touches the entry until it is loaded, and entries stay where they are as
  // others are added.
  lock.unlock();
  load(directory, path);
  lock.lock();
  directory.loaded = true;
  changed_.notify_all();
  return directory;
}

void EditionResolver::load(Directory& directory, const fs::path& path) {
  const fs::path manifest = path / kManifestName;
  if (!is_file(manifest)) return;
  directory.manifest_path = utf8_from_path(manifest);
  const std::string& shown = directory.manifest_path;
  auto text = read_file(shown);
  if (!text) {
    directory.error =
        ManifestError{shown, "", "failed to read `" + shown + "`", {}, {text.error()}};
    return;
  }
  directory.text = *std::move(text);
  auto parsed = parse_manifest(directory.text);
  if (!parsed) {
    directory.error = ManifestError{shown,
                                    directory.text,
                                    "failed to parse manifest at `" + shown + "`",
                                    parsed.error().range,
                                    {parsed.error().message}};
    return;
  }
  directory.manifest = *std::move(parsed);
}

EditionResolver::Result<const Manifest*> EditionResolver::manifest_in(Lock& lock,
                                                                     const fs::path& path) {
  const Directory& found = directory(lock, path);
  if (found.error) return Unexpected(&*found.error);
  return found.manifest ? &*found.manifest : nullptr;
}

EditionResolver::Result<std::optional<fs::path>> EditionResolver::owner_of(Lock& lock,
                                                                          const fs::path& path) {
  // The walk upwards stops at the first directory whose owner is known, so that each
  // directory is looked at once however many files are asked about.
  std::vector<fs::path> walked;
  Result<std::optional<fs::path>> owner = std::optional<fs::path>();
  for (fs::path at = path;; at = at.parent_path()) {
    Directory& entry = directory(lock, at);
    if (entry.owner) {
      owner = *entry.owner;
      break;
    }
    walked.push_back(at);
    if (entry.error) {
      owner = Unexpected(&*entry.error);
      break;
    }
    if (entry.manifest && entry.manifest->package) {
      owner = std::optional<fs::path>(at);
      break;
    }
    if (at == at.parent_path()) break;
  }
  for (const fs::path& at : walked) directories_[at.native()].owner = owner;
  return owner;
}

// The workspace root of the package in `package`, as cargo finds it: the manifest that
// `package.workspace` points to, or the package's own manifest when it has a `[workspace]`,
// or the nearest manifest above it with one; null when there is none.
EditionResolver::Result<const Manifest*> EditionResolver::workspace_root(Lock& lock,
                                                                        const fs::path& package) {
  const Manifest& manifest = *directory(lock, package).manifest;
  if (manifest.workspace_path) {
    return manifest_in(lock, (package / *manifest.workspace_path).lexically_normal());
  }
  for (fs::path at = package;; at = at.parent_path()) {
    auto found = manifest_in(lock, at);
    if (!found) return found;
    if (*found != nullptr && (*found)->workspace) return found;
    if (at == at.parent_path()) return nullptr;
  }
}

EditionResolver::Result<Edition> EditionResolver::inherited_edition(Lock& lock,
                                                                   const fs::path& package) {
  auto root = workspace_root(lock, package);
  if (!root) return Unexpected(root.error());
  if (*root != nullptr && (*root)->workspace_edition) return *(*root)->workspace_edition;
  const Directory& member = directory(lock, package);
  inheritance_errors_.push_back(std::make_unique<ManifestError>(ManifestError{
      member.manifest_path,
      member.text,
      "failed to parse manifest at `" + member.manifest_path + "`",
      member.manifest->inherit_range,
      {"error inheriting `edition` from workspace root manifest's `workspace.package.edition`",
       *root == nullptr ? "failed to find a workspace root"
                        : "`workspace.package.edition` was not defined"}}));
  return Unexpected(inheritance_errors_.back().get());
}

EditionResolver::Result<Edition> EditionResolver::package_edition(Lock& lock,
                                                                 const fs::path& package) {
  Directory& entry = directory(lock, package);
  // Found once, as an error found is the one reported for every file of the package.
  changed_.wait(lock, [&] { return !entry.finding_edition; });
  if (!entry.edition) {
    const Manifest& manifest = *entry.manifest;
    if (manifest.edition_from_workspace) {
      entry.finding_edition = true;
      entry.edition = inherited_edition(lock, package);
      entry.finding_edition = false;
      changed_.notify_all();
    } else {
      entry.edition = manifest.edition.value_or(Edition::Rust2015);
    }
  }
  return *entry.edition;
}

EditionResolver::Files EditionResolver::files_in(Lock& lock, const std::string& named) {
  std::error_code error;
  fs::path absolute = fs::absolute(named.empty() ? fs::path(".") : path_from_utf8(named), error);
  if (error) return {outside_packages_, {}, {}};
  absolute = absolute.lexically_normal();
  // `a/b/` normalises to `a/b/`, with an empty last part.
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  auto owner = owner_of(lock, absolute);
  if (!owner) return {Unexpected(owner.error()), {}, {}};
  if (!*owner) return {outside_packages_, {}, {}};
  const Manifest& manifest = *directory(lock, **owner).manifest;
  const bool own_editions = std::ranges::any_of(
      manifest.targets, [](const ManifestTarget& target) { return target.edition.has_value(); });
  std::vector<TargetRoot> roots;
  if (own_editions) roots = target_roots(manifest, **owner);
  return {package_edition(lock, **owner), std::move(roots), **owner};
}

// The root files of the targets of the package in `package`, the ones cargo finds by their
// files included; asked once for the files of a directory.
std::vector<EditionResolver::TargetRoot> EditionResolver::target_roots(const Manifest& manifest,
                                                                       const fs::path& package) {
  std::vector<TargetRoot> roots;
  bool lib_declared = false;
  for (const ManifestTarget& target : manifest.targets) {
    lib_declared = lib_declared || target.kind == Kind::Lib;
    for (const fs::path& root : root_files(target, manifest)) {
      roots.push_back(
          {(package / root).lexically_normal(), target.edition, target.kind == Kind::Lib, {}});
    }
  }
  // The library and binary that cargo finds by their files take the package's edition.
  if (!lib_declared && is_file(package / "src/lib.rs"))
    roots.push_back({package / "src/lib.rs", {}, true, {}});
  const fs::path main = package / "src/main.rs";
  if (std::ranges::none_of(roots, [&](const TargetRoot& root) { return root.file == main; }) &&
      is_file(main)) {
    roots.push_back({main, {}, false, {}});
  }
  // A root directly in a directory of cargo's that holds the roots of many targets has no
  // module directory; `src` holds the modules of its targets but for `src/bin`.
  static constexpr std::array<std::string_view, 4> kShared = {"src/bin", "examples", "tests",
                                                              "benches"};
  for (TargetRoot& root : roots) {
    root.depth = depth(root.file);
    const fs::path directory = root.file.parent_path();
    if (std::ranges::none_of(kShared, [&](std::string_view shared) {
          return directory == package / shared;
        })) {
      root.modules = directory;
      root.without_bin = directory == package / "src";
    }
  }
  return roots;
}

// The edition of `file` among the targets of its package.
Edition EditionResolver::target_edition(const Files& files, const fs::path& file) {
  const Edition package_edition = *files.package_edition;
  const std::vector<TargetRoot>& roots = files.roots;
  const bool in_bin = is_below(file, files.package / "src/bin");
  auto in_module_directory = [&](const TargetRoot& root) {
    return root.modules && is_below(file, *root.modules) && !(root.without_bin && in_bin);
  };
  for (const TargetRoot& root : roots) {
    if (root.file == file) return root.edition.value_or(package_edition);
  }
  // The targets whose module directory holds the file most closely: the library among them,
  // or else the one edition they all have.
  std::size_t closest = 0;
  for (const TargetRoot& root : roots) {
    if (in_module_directory(root)) closest = std::max(closest, root.depth);
  }
  std::vector<const TargetRoot*> holders;
  for (const TargetRoot& root : roots) {
    if (root.depth == closest && in_module_directory(root)) {
      if (root.lib) return root.edition.value_or(package_edition);
      holders.push_back(&root);
    }
  }
  const bool one_edition = std::ranges::all_of(
      holders, [&](const TargetRoot* root) { return root->edition == holders.front()->edition; });
  if (holders.empty() || !one_edition) return package_edition;
  return holders.front()->edition.value_or(package_edition);
}

const std::pair<const std::string, EditionResolver::Files>& EditionResolver::files_named(
    std::string_view named) {
  // A worker checks files of one directory after another, mostly: the thread remembers the
  // last directory it asked about, in plain values (a `thread_local` with a destructor ends
  // with its thread, which MinGW's runtime does not survive). The entry stays where it is
  // while the resolver lives, as the map's entries do however many are added.
  thread_local std::uint64_t last_resolver = 0;
  thread_local const std::pair<const std::string, Files>* last = nullptr;
  if (last_resolver == id_ && last->first == named) return *last;
  Lock lock(mutex_);
  std::string directory(named);
  auto found = files_.find(directory);
  // Another thread may find the same meanwhile, while the lock is let go: the first found
  // is kept, the same as any other.
  if (found == files_.end()) found = files_.emplace(directory, files_in(lock, directory)).first;
  last_resolver = id_;
  last = &*found;
  return *found;
}

morvel_macros::Expected<Edition, const ManifestError*> EditionResolver::edition_of(
    const std::string& path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  const std::size_t length = separator == path.npos ? 0 : separator + 1;
  const Files& files = files_named(std::string_view(path).substr(0, length)).second;
  if (!files.package_edition || files.roots.empty()) return files.package_edition;
  std::error_code error;
  const fs::path file = fs::absolute(path_from_utf8(path), error).lexically_normal();
  if (error) return files.package_edition;
  return target_edition(files, file);
}

}  // namespace morvel_expand
