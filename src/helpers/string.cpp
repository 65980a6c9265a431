#include "src/helpers/string.hpp"

#include <optional>

#include "src/internal_error.hpp"

namespace morvel_macros::string {
namespace {

constexpr std::string_view kInvalidEscape =
    "internal error: entered unreachable code: internal error: invalid escape";
constexpr std::string_view kInvalidHexEscape =
    "internal error: entered unreachable code: internal error: invalid hex escape";
constexpr std::string_view kInvalidUnicodeEscape =
    "internal error: entered unreachable code: internal error: invalid unicode escape";
constexpr std::string_view kUnterminated =
    "internal error: entered unreachable code: internal error: unterminated string literal";

[[noreturn]] void unreachable(std::string_view text) { throw InternalError(std::string(text)); }

// The byte at `i`, or 0 past the end: look-ahead never needs a bounds check of its own.
std::uint8_t byte(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

std::string_view drop(std::string_view s, std::size_t n) {
  return s.substr(n < s.size() ? n : s.size());
}

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

struct Decoded {
  char32_t value;
  std::size_t length;
};

// The UTF-8 character at the front of a non-empty `s`. Literal texts are valid UTF-8; a
// stray byte would read as the character of its own value.
Decoded decode_utf8(std::string_view s) {
  const std::uint8_t lead = byte(s, 0);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length == 1 || length > s.size()) return {lead, 1};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(s, i) & 0x3F);
  return {value, length};
}

void append_utf8(Bytes& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<std::uint8_t>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  }
}

// The value of a hexadecimal digit, or nothing.
std::optional<std::uint8_t> hex_digit(std::uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return std::nullopt;
}

// The escapes that string and byte string literals share, by the letter after the
// backslash: the byte it stands for, or nothing.
std::optional<std::uint8_t> simple_escape(std::uint8_t e) {
  switch (e) {
    case '"':
      return '"';
    case '\'':
      return '\'';
    case '0':
      return 0;
    case '\\':
      return '\\';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return std::nullopt;
  }
}

enum class Kind { String, ByteString };

// Drops the White_Space at the front of `s`: characters of a string, bytes (read as
// character codes) of a byte string.
template <Kind kind>
std::string_view skip_white_space(std::string_view s) {
  while (!s.empty()) {
    const Decoded c = kind == Kind::String ? decode_utf8(s) : Decoded{byte(s, 0), 1};
    if (!is_white_space(c.value)) break;
    s = drop(s, c.length);
  }
  return s;
}

// The two cooked kinds differ in three places: a line continuation skips White_Space
// characters or bytes, `\u` exists only in strings, and `\x` stands for a character (at
// most 0x7F in a compiler-accepted string) or for any byte.
template <Kind kind>
Bytes parse_cooked(std::string_view s) {
  Bytes out;
  while (true) {
    if (s.empty()) unreachable(kUnterminated);
    const std::uint8_t b = byte(s, 0);
    if (b == '\r') {
      // A carriage return and the line feed after it are one line feed.
      out.push_back('\n');
      s = drop(s, 2);
    } else if (b == '"') {
      return out;
    } else if (b != '\\') {
      // Copying byte by byte copies whole UTF-8 characters: a continuation byte never
      // equals one of the ASCII bytes tested above.
      out.push_back(b);
      s = drop(s, 1);
    } else {
      const std::uint8_t e = byte(s, 1);
      s = drop(s, 2);
      if (e == '\n' || e == '\r') {
        s = skip_white_space<kind>(s);
      } else if (auto simple = simple_escape(e)) {
        out.push_back(*simple);
      } else if (e == 'u' && kind == Kind::String) {
        const Escape<char32_t> escape = backslash_u(s);
        append_utf8(out, escape.value);
        s = escape.rest;
      } else if (e == 'x') {
        const Escape<std::uint8_t> escape = backslash_x(s);
        if constexpr (kind == Kind::String) {
          append_utf8(out, escape.value);
        } else {
          out.push_back(escape.value);
        }
        s = escape.rest;
      } else {
        unreachable(kInvalidEscape);
      }
    }
  }
}

}  // namespace

Result<StringLiteral> parse(const proc_macro::Literal& literal) {
  const Span span = literal.span();
  const std::string_view text = literal.text();
  if (text.starts_with('"')) return StringLiteral{span, parse_lit_str_cooked(text.substr(1))};
  if (text.starts_with("b\"")) {
    return StringLiteral{span, parse_lit_byte_str_cooked(text.substr(2))};
  }
  if (text.starts_with('r')) return StringLiteral{span, parse_lit_str_raw(text.substr(1))};
  if (text.starts_with("br")) return StringLiteral{span, parse_lit_str_raw(text.substr(2))};
  return Unexpected(ExpectedString{span, span});
}

Bytes parse_lit_str_cooked(std::string_view s) { return parse_cooked<Kind::String>(s); }

Bytes parse_lit_byte_str_cooked(std::string_view s) { return parse_cooked<Kind::ByteString>(s); }

Bytes parse_lit_str_raw(std::string_view s) {
  const std::size_t hashes = s.find_first_not_of('#');
  const std::size_t start = hashes == std::string_view::npos ? s.size() : hashes + 1;
  const std::size_t end = s.rfind('"');
  if (end == std::string_view::npos || end < start) {
    throw InternalError("had a string without trailing \"");
  }
  return Bytes(s.begin() + start, s.begin() + end);
}

Escape<std::uint8_t> backslash_x(std::string_view s) {
  const auto high = hex_digit(byte(s, 0));
  const auto low = hex_digit(byte(s, 1));
  if (!high || !low) unreachable(kInvalidHexEscape);
  return {static_cast<std::uint8_t>(*high * 16 + *low), drop(s, 2)};
}

Escape<char32_t> backslash_u(std::string_view s) {
  if (byte(s, 0) != '{') unreachable(kInvalidUnicodeEscape);
  // Wraps past eight digits; the compiler accepts at most six.
  std::uint32_t value = 0;
  int digits = 0;
  for (std::size_t i = 1;; ++i) {
    const std::uint8_t b = byte(s, i);
    if (auto digit = hex_digit(b)) {
      value = value * 16 + *digit;
      ++digits;
    } else if (b == '_' && digits > 0) {
      continue;
    } else if (b == '}' && digits > 0) {
      if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        throw InternalError("invalid unicode escape passed by compiler");
      }
      return {static_cast<char32_t>(value), s.substr(i + 1)};
    } else {
      unreachable(kInvalidUnicodeEscape);
    }
  }
}

}  // namespace morvel_macros::string
