#pragma once

#include <functional>
#include <string>

namespace morvel_expand {

/// Walks the directory `root` depth first, the entries of each directory sorted by the bytes
/// of their UTF-8 names, skipping every directory named `target` and every hidden directory
/// (whose name starts with `.`) below it, and symbolic links to directories. `file` is called
/// with every `*.rs` file found, its path being `root` as given, then the names below it, each
/// after a `/` (on Windows a `\` when `root` has one), and `error` with a `couldn't read ...`
/// message for every directory that cannot be listed, each at its place in the walk. The calls
/// come as the walk goes, so that the files can be checked while the rest of the tree is
/// listed.
void walk_rust_files(const std::string& root, const std::function<void(std::string)>& file,
                     const std::function<void(std::string)>& error);

}  // namespace morvel_expand
