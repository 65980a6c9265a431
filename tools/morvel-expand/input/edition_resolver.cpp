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

// Windows takes `\` and `/` alike.
bool is_separator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// Where the last separator in `path` is, or `npos`: a test of each character from the end,
// where `find_last_of` would search the separators for each.
std::size_t last_separator(std::string_view path) {
  for (std::size_t at = path.size(); at > 0; --at) {
    if (is_separator(path[at - 1])) return at - 1;
  }
  return path.npos;
}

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

// The parent of the absolute directory `path` whose root is `root` long: a part of it.
std::string_view parent_of(std::string_view path, std::size_t root) {
  const std::size_t separator = last_separator(path);
  return path.substr(0, std::max(separator == path.npos ? 0 : separator, root));
}

// `name` in the directory `path`, as `/` joins them.
std::string joined(std::string_view path, std::string_view name) {
  std::string joined(path);
  if (!joined.empty() && !is_separator(joined.back())) {
    joined += static_cast<char>(fs::path::preferred_separator);
  }
  return joined += name;
}

// The number of resolvers made so far, which names each.
std::atomic<std::uint64_t> resolvers_made{0};

}  // namespace

EditionResolver::EditionResolver(Edition outside_packages)
    : outside_packages_(outside_packages), id_(++resolvers_made) {}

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

EditionResolver::Files EditionResolver::files_in(Lock& lock, const std::string& named) {
  const std::optional<Absolute>& absolute = absolute_of(named);
  if (!absolute) return {outside_packages_};
  auto owner = owner_of(lock, *absolute);
  if (!owner) return {Unexpected(owner.error())};
  if (*owner == nullptr) return {outside_packages_};
  Directory& package = **owner;
  auto edition = package_edition(lock, package, absolute->root);
  if (!package.targets) package.targets = targets_of(package);
  return {edition, package.targets->roots.empty() ? nullptr : &*package.targets};
}

// A directory below one already met is that one's path with its name joined: the system is
// asked only for the others, the roots of what is checked.
const std::optional<EditionResolver::Absolute>& EditionResolver::absolute_of(
    const std::string& named) {
  if (auto found = absolutes_.find(named); found != absolutes_.end()) return found->second;
  std::optional<Absolute> absolute;
  const std::string_view inner =
      std::string_view(named).substr(0, named.empty() ? 0 : named.size() - 1);
  const std::size_t separator = last_separator(inner);
  const std::string_view name = separator == inner.npos ? inner : inner.substr(separator + 1);
  // Not `.`, `..`, nor a name that could be a drive's.
  const bool plain = !name.empty() && name != "." && name != ".." && name.find(':') == name.npos;
  if (plain) {
    const std::string above(inner.substr(0, separator == inner.npos ? 0 : separator + 1));
    if (const std::optional<Absolute>& parent = absolute_of(above)) {
      absolute = Absolute{joined(parent->path, name), parent->root};
    }
  } else {
    std::error_code error;
    fs::path path = fs::absolute(named.empty() ? fs::path(".") : path_from_utf8(named), error);
    if (!error) {
      path = path.lexically_normal();
      // `a/b/` normalises to `a/b/`, with an empty last part.
      if (!path.has_filename()) path = path.parent_path();
      absolute = Absolute{utf8_from_path(path), utf8_from_path(path.root_path()).size()};
    }
  }
  return absolutes_.emplace(named, std::move(absolute)).first->second;
}

EditionResolver::Directory& EditionResolver::directory(Lock& lock, std::string_view path) {
  auto [entry, inserted] = directories_.try_emplace(std::string(path));
  Directory& directory = entry->second;
  if (inserted) directory.path = entry->first;
  if (directory.loaded) return directory;
  // Entries stay where they are as others are added. A thread that asks about a directory
  // while another reads its manifest waits for that one alone.
  lock.unlock();
  {
    const std::lock_guard reading(directory.reading);
    if (!directory.read) load(directory);
    directory.read = true;
  }
  lock.lock();
  directory.loaded = true;
  return directory;
}

void EditionResolver::load(Directory& directory) {
  std::string manifest = joined(directory.path, kManifestName);
  if (!is_file(path_from_utf8(manifest))) return;
  directory.manifest_path = std::move(manifest);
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
                                                                      std::string_view path) {
  const Directory& found = directory(lock, path);
  if (found.error) return Unexpected(&*found.error);
  return found.manifest ? &*found.manifest : nullptr;
}

EditionResolver::Result<EditionResolver::Directory*> EditionResolver::owner_of(
    Lock& lock, const Absolute& absolute) {
  // The walk upwards stops at the first directory whose owner is known, so that each
  // directory is looked at once however many files are asked about.
  std::vector<Directory*> walked;
  Result<Directory*> owner = nullptr;
  for (std::string_view at = absolute.path;; at = parent_of(at, absolute.root)) {
    Directory& entry = directory(lock, at);
    if (entry.owner) {
      owner = *entry.owner;
      break;
    }
    walked.push_back(&entry);
    if (entry.error) {
      owner = Unexpected(&*entry.error);
      break;
    }
    if (entry.manifest && entry.manifest->package) {
      owner = &entry;
      break;
    }
    if (at.size() <= absolute.root) break;
  }
  for (Directory* entry : walked) entry->owner = owner;
  return owner;
}

// The workspace root of `package`, as cargo finds it: the manifest that `package.workspace`
// points to, or the package's own manifest when it has a `[workspace]`, or the nearest
// manifest above it with one; null when there is none.
EditionResolver::Result<const Manifest*> EditionResolver::workspace_root(Lock& lock,
                                                                         const Directory& package,
                                                                         std::size_t root) {
  const Manifest& manifest = *package.manifest;
  if (manifest.workspace_path) {
    const fs::path path = path_from_utf8(package.path) / *manifest.workspace_path;
    return manifest_in(lock, utf8_from_path(path.lexically_normal()));
  }
  for (std::string_view at = package.path;; at = parent_of(at, root)) {
    auto found = manifest_in(lock, at);
    if (!found) return found;
    if (*found != nullptr && (*found)->workspace) return found;
    if (at.size() <= root) return nullptr;
  }
}

EditionResolver::Result<Edition> EditionResolver::inherited_edition(Lock& lock,
                                                                    const Directory& package,
                                                                    std::size_t root) {
  auto workspace = workspace_root(lock, package, root);
  if (!workspace) return Unexpected(workspace.error());
  if (*workspace != nullptr && (*workspace)->workspace_edition) {
    return *(*workspace)->workspace_edition;
  }
  inheritance_errors_.push_back(std::make_unique<ManifestError>(ManifestError{
      package.manifest_path,
      package.text,
      "failed to parse manifest at `" + package.manifest_path + "`",
      package.manifest->inherit_range,
      {"error inheriting `edition` from workspace root manifest's `workspace.package.edition`",
       *workspace == nullptr ? "failed to find a workspace root"
                             : "`workspace.package.edition` was not defined"}}));
  return Unexpected(inheritance_errors_.back().get());
}

EditionResolver::Result<Edition> EditionResolver::package_edition(Lock& lock, Directory& package,
                                                                  std::size_t root) {
  // Found once, as an error found is the one reported for every file of the package.
  changed_.wait(lock, [&] { return !package.finding_edition; });
  if (!package.edition) {
    const Manifest& manifest = *package.manifest;
    if (manifest.edition_from_workspace) {
      package.finding_edition = true;
      package.edition = inherited_edition(lock, package, root);
      package.finding_edition = false;
      changed_.notify_all();
    } else {
      package.edition = manifest.edition.value_or(Edition::Rust2015);
    }
  }
  return *package.edition;
}

EditionResolver::Targets EditionResolver::targets_of(const Directory& package) {
  const Manifest& manifest = *package.manifest;
  Targets targets{path_from_utf8(package.path), {}};
  if (std::ranges::any_of(manifest.targets, [](const ManifestTarget& target) {
        return target.edition.has_value();
      })) {
    targets.roots = target_roots(manifest, targets.package);
  }
  return targets;
}

// The root files of the targets of the package in `package`, the ones cargo finds by their
// files included; asked once for a package.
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
    if (std::ranges::none_of(
            kShared, [&](std::string_view shared) { return directory == package / shared; })) {
      root.modules = directory;
      root.without_bin = directory == package / "src";
    }
  }
  return roots;
}

// The edition of `file` among the targets of its package.
Edition EditionResolver::target_edition(const Targets& targets, Edition package_edition,
                                        const fs::path& file) {
  const std::vector<TargetRoot>& roots = targets.roots;
  const bool in_bin = is_below(file, targets.package / "src/bin");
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

morvel_macros::Expected<Edition, const ManifestError*> EditionResolver::edition_of(
    const std::string& path) {
  const std::size_t separator = last_separator(path);
  const std::size_t length = separator == path.npos ? 0 : separator + 1;
  const Files& files = files_named(std::string_view(path).substr(0, length)).second;
  if (!files.package_edition || files.targets == nullptr) return files.package_edition;
  std::error_code error;
  const fs::path file = fs::absolute(path_from_utf8(path), error).lexically_normal();
  if (error) return files.package_edition;
  return target_edition(*files.targets, *files.package_edition, file);
}

}  // namespace morvel_expand
