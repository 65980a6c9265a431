#include "tools/morvel-expand/input/source_tree.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;

// What the walk needs of a directory's entry, taken out once as the listing gives it: the
// entries are sorted by name, which compares names many times, and most are files.
struct Entry {
  /// In UTF-8: sorted by its bytes, the same order on every system.
  std::string name;
  // A directory to walk into: not a symbolic link to one.
  bool walked;
};

class Walk {
 public:
  Walk(char separator, const std::function<void(std::string)>& file,
       const std::function<void(std::string)>& error)
      : separator_(separator), file_(file), error_(error) {}

  // `name` is the directory as printed: the root's name as the user wrote it followed by the
  // names below, each after the separator.
  void list(const fs::path& directory, const std::string& name) {
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error) {
      error_("couldn't read `" + name + "`: " + error.message());
      return;
    }
    std::vector<Entry> sorted;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
      if (error) break;
      // The entry's type as the listing gave it, where the system gives one.
      std::error_code status_error;
      const fs::directory_entry& entry = *entries;
      const bool is_directory = entry.is_directory(status_error);
      std::string entry_name = utf8_from_path(entry.path().filename());
      if (is_directory) {
        if (entry.is_symlink(status_error) || entry_name == "target" ||
            entry_name.starts_with('.')) {
          continue;
        }
      } else if (entry_name.size() <= 3 || !entry_name.ends_with(".rs")) {
        // `.rs` alone is a hidden file's name, not an extension.
        continue;
      }
      sorted.push_back({std::move(entry_name), is_directory});
    }
    if (error) error_("couldn't read `" + name + "`: " + error.message());
    std::ranges::sort(sorted, {}, &Entry::name);
    // No separator after one the root ends with, nor after a Windows drive (`C:`, the
    // current directory of drive C).
    const std::string prefix = directory.has_filename() ? name + separator_ : name;
    for (const auto& [entry_name, walked] : sorted) {
      if (walked) {
        list(directory / path_from_utf8(entry_name), prefix + entry_name);
      } else {
        file_(prefix + entry_name);
      }
    }
  }

 private:
  char separator_;
  const std::function<void(std::string)>& file_;
  const std::function<void(std::string)>& error_;
};

}  // namespace

void walk_rust_files(const std::string& root, const std::function<void(std::string)>& file,
                     const std::function<void(std::string)>& error) {
  // Windows takes `/` and `\` alike: the names below a root are joined with `\` only where
  // the root was written with it, so that a path written as on POSIX systems reads the same.
  const bool backslashes =
      fs::path::preferred_separator == '\\' && root.find('\\') != std::string::npos;
  Walk(backslashes ? '\\' : '/', file, error).list(path_from_utf8(root), root);
}

}  // namespace morvel_expand
