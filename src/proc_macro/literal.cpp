#include <charconv>
#include <cstdio>
#include <type_traits>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros::proc_macro {

namespace {

// Every unsigned type is written as 64 bits and every signed one as signed 64 bits: a
// `to_chars` of each type of its own would compile once more.
template <typename Wide>
std::string_view decimal_text(Wide value, char (&buffer)[24]) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, end);
}

void append_hex_escape(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// The escapes both kinds of string literal share; false when `byte` needs none of them.
bool append_common_escape(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '"': out += "\\\""; return true;
    case '\\': out += "\\\\"; return true;
    case '\n': out += "\\n"; return true;
    case '\r': out += "\\r"; return true;
    case '\t': out += "\\t"; return true;
    case '\0': out += "\\0"; return true;
    default: return false;
  }
}

}  // namespace

Literal Literal::string(std::string_view value) {
  std::string text = "\"";
  text.reserve(value.size() + 2);
  for (char c : value) {
    auto byte = static_cast<std::uint8_t>(c);
    if (append_common_escape(text, byte)) continue;
    // Other control characters are escaped so the literal stays readable; every byte of
    // 0x80 and above belongs to a UTF-8 sequence and is kept as it is.
    if (byte < 0x20 || byte == 0x7F) {
      char buffer[12];
      std::snprintf(buffer, sizeof buffer, "\\u{%x}", byte);
      text += buffer;
    } else {
      text += c;
    }
  }
  text += '"';
  return Literal(text, Form::String);
}

Literal Literal::byte_string(Slice<std::uint8_t> bytes) {
  std::string text = "b\"";
  text.reserve(bytes.size() + 3);
  for (std::uint8_t byte : bytes) {
    if (append_common_escape(text, byte)) continue;
    if (byte < 0x20 || byte >= 0x7F) {
      append_hex_escape(text, byte);
    } else {
      text += static_cast<char>(byte);
    }
  }
  text += '"';
  return Literal(text, Form::ByteString);
}

template <typename Integer>
Literal Literal::unsuffixed(Integer value) {
  char buffer[24];
  if constexpr (std::is_signed_v<Integer>) {
    return Literal(decimal_text(static_cast<std::int64_t>(value), buffer), Form::Integer);
  } else {
    return Literal(decimal_text(static_cast<std::uint64_t>(value), buffer), Form::Integer);
  }
}

Literal Literal::u8_unsuffixed(std::uint8_t value) { return unsuffixed(value); }
Literal Literal::u16_unsuffixed(std::uint16_t value) { return unsuffixed(value); }
Literal Literal::u32_unsuffixed(std::uint32_t value) { return unsuffixed(value); }
Literal Literal::usize_unsuffixed(std::size_t value) { return unsuffixed(value); }
Literal Literal::i8_unsuffixed(std::int8_t value) { return unsuffixed(value); }
Literal Literal::i32_unsuffixed(std::int32_t value) { return unsuffixed(value); }

}  // namespace morvel_macros::proc_macro
