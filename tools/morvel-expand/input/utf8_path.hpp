#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvel_expand {

/// The path named by `name`, a UTF-8 string as the tool holds every name. On Windows, whose
/// paths are UTF-16, the narrow constructor would read the name in the ANSI code page (or,
/// with some libraries, in UTF-8); this always reads UTF-8. On POSIX systems the bytes are
/// the path's, whatever they are.
std::filesystem::path path_from_utf8(std::string_view name);

/// `path` as a UTF-8 string, the inverse of path_from_utf8.
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace morvel_expand
