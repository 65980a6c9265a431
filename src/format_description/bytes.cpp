#include "src/format_description/bytes.hpp"

#include <algorithm>

namespace morvel_macros::format_description {
namespace {

std::uint8_t to_ascii_lower(std::uint8_t b) { return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b; }

}  // namespace

bool equals(Bytes bytes, std::string_view text) {
  return std::ranges::equal(bytes, text, {}, {},
                            [](char c) { return static_cast<std::uint8_t>(c); });
}

bool eq_ignore_ascii_case(Bytes bytes, std::string_view text) {
  return std::ranges::equal(bytes, text, {}, to_ascii_lower,
                            [](char c) { return to_ascii_lower(static_cast<std::uint8_t>(c)); });
}

}  // namespace morvel_macros::format_description
