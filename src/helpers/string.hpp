#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/error.hpp"

// Decoding of string literals from their source text. The compiler has lexed every literal
// that reaches here, so only what tells the kinds apart is checked; a text that the compiler
// would have rejected (an undefined escape, a malformed `\x` or `\u`, a missing closing
// quote) throws `InternalError`.
namespace morvel_macros::string {

/// The bytes a string literal denotes: UTF-8 for string and raw string literals, the bytes
/// themselves for byte string and raw byte string literals.
using Bytes = std::vector<std::uint8_t>;

/// A decoded string literal and where it was written.
struct StringLiteral {
  Span span;
  Bytes bytes;
};

/// Decodes a string, raw string, byte string or raw byte string literal; any other literal
/// (a character, a C string, a number) fails with "expected string literal" at the literal.
Result<StringLiteral> parse(const proc_macro::Literal& literal);

/// A string literal's text after its opening `"`: escapes decoded, `\r\n` read as `\n`, line
/// continuations dropped; whatever follows the closing quote (a suffix) is ignored.
Bytes parse_lit_str_cooked(std::string_view s);

/// A byte string literal's text after its opening `b"`, decoded like a string literal but
/// byte by byte, with `\x` standing for any byte.
Bytes parse_lit_byte_str_cooked(std::string_view s);

/// A raw (byte) string literal's text after its `r` or `br`: the bytes between the quote
/// after the opening `#` marks and the last quote, unchanged.
Bytes parse_lit_str_raw(std::string_view s);

/// A decoded escape and the text that follows it.
template <typename Value>
struct Escape {
  Value value;
  std::string_view rest;
};

/// The two hexadecimal digits of a `\x` escape, given the text after the `x`.
Escape<std::uint8_t> backslash_x(std::string_view s);

/// The `{...}` of a `\u` escape (hexadecimal digits, `_` allowed after the first), given
/// the text after the `u`.
Escape<char32_t> backslash_u(std::string_view s);

}  // namespace morvel_macros::string
