#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace morvel_expand {

/// The library's macro names that each package defines with `macro_rules!`, read once per
/// package and shared by every file of it, from any thread.
class PackageMacros {
 public:
  /// The names defined in the files of the package that holds the file at `path` (the
  /// nearest directory upwards with a `Cargo.toml`, and every Rust file below it that
  /// `--check` would read); none for a file outside any package.
  std::vector<std::string> defined_around(const std::string& path);

 private:
  std::mutex mutex_;
  /// By the package directory's absolute path.
  std::map<std::string, std::vector<std::string>> by_package_;
};

}  // namespace morvel_expand
