#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace morvel_macros::format_description {

/// A range of a description's bytes, borrowed from the decoded string literal. The bytes are
/// any bytes: a byte string literal need not hold UTF-8.
using Bytes = std::span<const std::uint8_t>;

inline std::uint8_t to_ascii_lower(std::uint8_t b) {
  return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
}

/// Whether `bytes` are exactly `text`.
inline bool equals(Bytes bytes, std::string_view text) {
  return bytes.size() == text.size() &&
         (text.empty() || std::memcmp(bytes.data(), text.data(), text.size()) == 0);
}

/// Whether `bytes` are `text` when ASCII letters are compared without case; every other byte
/// must be equal. `text` holds no uppercase letter, as none of the description's words do.
inline bool eq_ignore_ascii_case(Bytes bytes, std::string_view text) {
  if (bytes.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_ascii_lower(bytes[i]) != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

}  // namespace morvel_macros::format_description
