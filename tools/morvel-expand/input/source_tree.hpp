#pragma once

#include <string>
#include <vector>

namespace morvel_expand {

/// The Rust files under a directory, and what could not be read on the way.
struct SourceTree {
  /// Every `*.rs` file below the directory, in depth-first order with the entries of each
  /// directory sorted by the bytes of their UTF-8 names; each path is the directory's path
  /// as given, then the names below it, each after a `/` (on Windows a `\` when the
  /// directory's path has one).
  std::vector<std::string> files;
  /// `couldn't read ...` messages for directories that could not be listed.
  std::vector<std::string> errors;
};

/// Walks the directory `root`, skipping every directory named `target` and every hidden
/// directory (whose name starts with `.`) below it, and symbolic links to directories.
SourceTree find_rust_files(const std::string& root);

}  // namespace morvel_expand
