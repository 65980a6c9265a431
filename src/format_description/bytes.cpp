/*
 * Compares description bytes with text, case included.
 */
#include "src/format_description/bytes.hpp"

#include <algorithm>

namespace morvel_macros::format_description {

bool equals(Bytes bytes, std::string_view text) {
  // Lengths must match too; the cast lets bytes above 127 match where `char` is signed.
  return std::equal(bytes.begin(), bytes.end(), text.begin(), text.end(),
                    [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

}  // namespace morvel_macros::format_description
