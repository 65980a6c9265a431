#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/error.hpp"
#include "src/proc_macro/optional.hpp"

// Decoding of string literals from their source text, as the compiler decodes them. The
// compiler has lexed every literal that reaches here, so only what tells the kinds apart is
// checked. The compiler still hands over a literal whose escapes it has rejected with an
// error of its own (`\q`, `\xZZ`, `\u{110000}`): such a literal decodes to nothing, and
// `parse` fails with "invalid escape in string literal". A text that the compiler cannot
// hand over at all (a missing closing quote) throws `InternalError`.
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
/// (a character, a C string, a number) fails with "expected string literal" at the literal,
/// and one with an escape the compiler rejects with "invalid escape in string literal".
Result<StringLiteral> parse(const proc_macro::Literal& literal);

/// A string literal's text after its opening `"`: escapes decoded, `\r\n` read as `\n`, line
/// continuations dropped with the spaces, tabs and line breaks after them; whatever follows
/// the closing quote (a suffix) is ignored. Nothing for an escape the compiler rejects.
Optional<Bytes> parse_lit_str_cooked(std::string_view s);

/// A byte string literal's text after its opening `b"`, decoded like a string literal but
/// byte by byte, with `\x` standing for any byte.
Optional<Bytes> parse_lit_byte_str_cooked(std::string_view s);

/// A raw (byte) string literal's text after its `r` or `br`: the bytes between the quote
/// after the opening `#` marks and the last quote, unchanged.
Bytes parse_lit_str_raw(std::string_view s);

/// A decoded escape and the text that follows it.
template <typename Value>
struct Escape {
  Value value;
  std::string_view rest;
};

/// The two hexadecimal digits of a `\x` escape, given the text after the `x`; nothing if
/// they are not there.
Optional<Escape<std::uint8_t>> backslash_x(std::string_view s);

/// The `{...}` of a `\u` escape (one to six hexadecimal digits, `_` allowed after the first,
/// naming a Unicode scalar value), given the text after the `u`; nothing if it is not one.
Optional<Escape<char32_t>> backslash_u(std::string_view s);

}  // namespace morvel_macros::string
