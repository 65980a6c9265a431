/*
 * Finds the package around a source file by climbing to the nearest manifest, then gathers the
 * macro names its Rust files define, keeping the list per package directory so that later files of
 * the package reuse it.
 */
#include "tools/morvel-expand/input/package_macros.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "tools/morvel-expand/input/read_input.hpp"
#include "tools/morvel-expand/input/source_tree.hpp"
#include "tools/morvel-expand/scan/macro_names.hpp"

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> package_directory(const std::string& path) {
  std::error_code error;
  fs::path directory = fs::absolute(path, error).parent_path();
  if (error) return std::nullopt;
  // The path is absolute, so the climb ends at the root, whose parent is itself.
  for (;; directory = directory.parent_path()) {
    if (fs::is_regular_file(directory / "Cargo.toml", error)) return directory;
    if (directory == directory.parent_path()) return std::nullopt;
  }
}

// A file that cannot be read defines nothing here; `--check` reports it where it reads it.
std::vector<std::string> defined_in(const fs::path& package) {
  std::vector<std::string> names;
  for (const std::string& file : find_rust_files(package.string()).files) {
    const auto text = read_file(file);
    if (!text) continue;
    for (std::string& name : defined_by_macro_rules(*text)) {
      if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace

std::vector<std::string> PackageMacros::defined_around(const std::string& path) {
  const std::optional<fs::path> package = package_directory(path);
  if (!package) return {};
  // Held while the package is read: a second thread asking for it waits, then finds the entry. A
  // list can be empty after reading, so `added` decides whether to read, not emptiness.
  const std::lock_guard lock(mutex_);
  auto [entry, added] = by_package_.try_emplace(package->string());
  if (added) entry->second = defined_in(*package);
  return entry->second;
}

}  // namespace morvel_expand
