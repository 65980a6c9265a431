#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace morvel_expand {

/// The executable named `name` (`name.exe` on Windows) in the first directory of the `PATH`
/// environment variable that holds one; none when no directory does. Only absolute
/// directories are searched, so that what runs never depends on the current directory.
std::optional<std::filesystem::path> find_program(std::string_view name);

}  // namespace morvel_expand
