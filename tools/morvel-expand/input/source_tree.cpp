#include "tools/morvel-expand/input/source_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

void walk(const fs::path& directory, SourceTree& tree) {
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  if (error) {
    tree.errors.push_back("couldn't read `" + directory.string() + "`: " + error.message());
    return;
  }
  std::vector<fs::directory_entry> sorted;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    sorted.push_back(*entries);
  }
  if (error) {
    tree.errors.push_back("couldn't read `" + directory.string() + "`: " + error.message());
  }
  std::ranges::sort(sorted, {},
                    [](const fs::directory_entry& e) { return e.path().filename().string(); });
  for (const fs::directory_entry& entry : sorted) {
    const std::string name = entry.path().filename().string();
    std::error_code status_error;
    if (entry.is_directory(status_error) && !entry.is_symlink(status_error)) {
      if (name == "target" || name.starts_with('.')) continue;
      walk(entry.path(), tree);
    } else if (entry.path().extension() == ".rs" && !entry.is_directory(status_error)) {
      tree.files.push_back(entry.path().string());
    }
  }
}

}  // namespace

SourceTree find_rust_files(const std::string& root) {
  SourceTree tree;
  walk(fs::path(root), tree);
  return tree;
}

}  // namespace morvel_expand
