#include "tools/morvel-expand/input/source_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

// A directory's entry, with its name taken out once: sorting compares names many times.
struct Entry {
  std::string name;
  fs::directory_entry entry;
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
      sorted.push_back({entries->path().filename().string(), *entries});
    }
    if (error) error_("couldn't read `" + directory.string() + "`: " + error.message());
    std::ranges::sort(sorted, {}, &Entry::name);
    for (const auto& [name, entry] : sorted) {
      // The entry's type as the listing gave it, where the system gives one.
      std::error_code status_error;
      if (entry.is_directory(status_error)) {
        if (!entry.is_symlink(status_error) && name != "target" && !name.starts_with('.')) {
          list(entry.path());
        }
      } else if (name.size() > 3 && name.ends_with(".rs")) {
        // `.rs` alone is a hidden file's name, not an extension.
        file_(entry.path().string());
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
