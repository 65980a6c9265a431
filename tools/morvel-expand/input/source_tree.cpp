#include "tools/morvel-expand/input/source_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

// What the walk needs of a directory's entry, taken out once as the listing gives it: the
// entries are sorted by name, which compares names many times, and most are files.
struct Entry {
  std::string name;
  // A directory to walk into: not a symbolic link to one.
  bool walked;
};

class Walk {
 public:
  Walk(const std::function<void(std::string)>& file, const std::function<void(std::string)>& error)
      : file_(file), error_(error) {}

  void list(const fs::path& directory) {
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) {
      error_("couldn't read `" + directory.string() + "`: " + error.message());
      return;
    }
    std::vector<Entry> sorted;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
      if (error) break;
      // The entry's type as the listing gave it, where the system gives one.
      std::error_code status_error;
      const fs::directory_entry& entry = *entries;
      const bool is_directory = entry.is_directory(status_error);
      std::string name = entry.path().filename().string();
      if (is_directory) {
        if (entry.is_symlink(status_error) || name == "target" || name.starts_with('.')) continue;
      } else if (name.size() <= 3 || !name.ends_with(".rs")) {
        // `.rs` alone is a hidden file's name, not an extension.
        continue;
      }
      sorted.push_back({std::move(name), is_directory});
    }
    if (error) error_("couldn't read `" + directory.string() + "`: " + error.message());
    std::ranges::sort(sorted, {}, &Entry::name);
    for (const auto& [name, walked] : sorted) {
      if (walked) {
        list(directory / name);
      } else {
        file_((directory / name).string());
      }
    }
  }

 private:
  const std::function<void(std::string)>& file_;
  const std::function<void(std::string)>& error_;
};

}  // namespace

void walk_rust_files(const std::string& root, const std::function<void(std::string)>& file,
                     const std::function<void(std::string)>& error) {
  Walk(file, error).list(fs::path(root));
}

}  // namespace morvel_expand
