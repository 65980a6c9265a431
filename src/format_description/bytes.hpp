#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace morvel_macros::format_description {

/// A range of a description's bytes, borrowed from the decoded string literal. The bytes are
/// any bytes: a byte string literal need not hold UTF-8.
using Bytes = std::span<const std::uint8_t>;

/// Whether `bytes` are exactly `text`.
bool equals(Bytes bytes, std::string_view text);

/// Whether `bytes` are `text` when ASCII letters are compared without case; every other byte
/// must be equal.
bool eq_ignore_ascii_case(Bytes bytes, std::string_view text);

}  // namespace morvel_macros::format_description
