#include "tools/morvel-expand/input/source_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

// A directory of the walk: its path, and its name as printed, the root's name as the user
// wrote it followed by the names below, each after `separator`.
struct Directory {
  fs::path path;
  std::string name;
};

void walk(const Directory& directory, char separator, SourceTree& tree) {
  std::error_code error;
  fs::directory_iterator entries(directory.path, error);
  if (error) {
    tree.errors.push_back("couldn't read `" + directory.name + "`: " + error.message());
    return;
  }
  std::vector<fs::directory_entry> sorted;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    sorted.push_back(*entries);
  }
  if (error) {
    tree.errors.push_back("couldn't read `" + directory.name + "`: " + error.message());
  }
  // By the bytes of the UTF-8 names, the same order on every system.
  std::ranges::sort(
      sorted, {}, [](const fs::directory_entry& e) { return utf8_from_path(e.path().filename()); });
  // No separator after one the root ends with, nor after a Windows drive (`C:`, the
  // current directory of drive C).
  const std::string prefix =
      directory.path.has_filename() ? directory.name + separator : directory.name;
  for (const fs::directory_entry& entry : sorted) {
    const std::string name = utf8_from_path(entry.path().filename());
    std::error_code status_error;
    if (entry.is_directory(status_error) && !entry.is_symlink(status_error)) {
      if (name == "target" || name.starts_with('.')) continue;
      walk({entry.path(), prefix + name}, separator, tree);
    } else if (entry.path().extension() == ".rs" && !entry.is_directory(status_error)) {
      tree.files.push_back(prefix + name);
    }
  }
}

}  // namespace

SourceTree find_rust_files(const std::string& root) {
  SourceTree tree;
  // Windows takes `/` and `\` alike: the names below a root are joined with `\` only where
  // the root was written with it, so that a path written as on POSIX systems reads the same.
  const bool backslashes =
      fs::path::preferred_separator == '\\' && root.find('\\') != std::string::npos;
  const char separator = backslashes ? '\\' : '/';
  walk({path_from_utf8(root), root}, separator, tree);
  return tree;
}

}  // namespace morvel_expand
