/*
 * Converts between UTF-8 strings and paths through `std::u8string`, which `std::filesystem` takes
 * and gives as UTF-8 on every system.
 */
#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {

std::filesystem::path path_from_utf8(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace morvel_expand
