#include "src/helpers/string.hpp"

#include "src/internal_error.hpp"
#include "src/proc_macro/optional.hpp"

namespace morvel_macros::string {
namespace {

constexpr std::string_view kInvalidEscape = "invalid escape in string literal";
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
Optional<std::uint8_t> hex_digit(std::uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return kNone;
}

// The escapes that string and byte string literals share, by the letter after the
// backslash: the byte it stands for, or nothing.
Optional<std::uint8_t> simple_escape(std::uint8_t e) {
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
      return kNone;
  }
}

enum class Kind { String, ByteString };

// Drops what a line continuation skips after its backslash and line feed: spaces, tabs, line
// feeds and carriage returns, as the compiler does. Other white space (a no-break space, a
// form feed) is kept, and the compiler warns about it.
std::string_view skip_continuation(std::string_view s) {
  const std::size_t end = s.find_first_not_of(" \t\n\r");
  return drop(s, end);
}

// The two cooked kinds differ in two places: `\u` exists only in strings, and `\x` stands
// for a character (at most 0x7F in a compiler-accepted string) or for any byte. An escape the
// compiler rejects, though it still hands the literal over, gives nothing.
template <Kind kind>
Optional<Bytes> parse_cooked(std::string_view s) {
  Bytes out;
  while (true) {
    if (s.empty()) unreachable(kUnterminated);
    const std::uint8_t b = byte(s, 0);
    if (b == '\r' && byte(s, 1) == '\n') {
      // A carriage return and the line feed after it are one line feed.
      out.push_back('\n');
      s = drop(s, 2);
    } else if (b == '"') {
      return out;
    } else if (b != '\\') {
      // Copying byte by byte copies whole UTF-8 characters: a continuation byte never
      // equals one of the ASCII bytes tested above. A lone carriage return, which the
      // compiler has rejected, is copied as written.
      out.push_back(b);
      s = drop(s, 1);
    } else {
      const std::uint8_t e = byte(s, 1);
      s = drop(s, 2);
      if (e == '\n' || e == '\r') {
        s = skip_continuation(s);
      } else if (auto simple = simple_escape(e)) {
        out.push_back(*simple);
      } else if (e == 'u' && kind == Kind::String) {
        const Optional<Escape<char32_t>> escape = backslash_u(s);
        if (!escape) return kNone;
        append_utf8(out, escape->value);
        s = escape->rest;
      } else if (e == 'x') {
        const Optional<Escape<std::uint8_t>> escape = backslash_x(s);
        if (!escape) return kNone;
        if constexpr (kind == Kind::String) {
          if (escape->value > 0x7F) return kNone;
          append_utf8(out, escape->value);
        } else {
          out.push_back(escape->value);
        }
        s = escape->rest;
      } else {
        return kNone;
      }
    }
  }
}

// A decoded string literal, or the error for one whose escapes the compiler has rejected.
Result<StringLiteral> decoded(Span span, Optional<Bytes> bytes) {
  if (!bytes) return Unexpected(Message{std::string(kInvalidEscape), span, span});
  return StringLiteral{span, std::move(*bytes)};
}

}  // namespace

Result<StringLiteral> parse(const proc_macro::Literal& literal) {
  const Span span = literal.span();
  const std::string_view text = literal.text();
  if (text.starts_with('"')) return decoded(span, parse_lit_str_cooked(text.substr(1)));
  if (text.starts_with("b\"")) return decoded(span, parse_lit_byte_str_cooked(text.substr(2)));
  if (text.starts_with('r')) return StringLiteral{span, parse_lit_str_raw(text.substr(1))};
  if (text.starts_with("br")) return StringLiteral{span, parse_lit_str_raw(text.substr(2))};
  return Unexpected(ExpectedString{span, span});
}

Optional<Bytes> parse_lit_str_cooked(std::string_view s) {
  return parse_cooked<Kind::String>(s);
}

Optional<Bytes> parse_lit_byte_str_cooked(std::string_view s) {
  return parse_cooked<Kind::ByteString>(s);
}

Bytes parse_lit_str_raw(std::string_view s) {
  const std::size_t hashes = s.find_first_not_of('#');
  const std::size_t start = hashes == std::string_view::npos ? s.size() : hashes + 1;
  const std::size_t end = s.rfind('"');
  if (end == std::string_view::npos || end < start) {
    throw InternalError("had a string without trailing \"");
  }
  return Bytes(s.begin() + start, s.begin() + end);
}

Optional<Escape<std::uint8_t>> backslash_x(std::string_view s) {
  const auto high = hex_digit(byte(s, 0));
  const auto low = hex_digit(byte(s, 1));
  if (!high || !low) return kNone;
  return Escape<std::uint8_t>{static_cast<std::uint8_t>(*high * 16 + *low), drop(s, 2)};
}

Optional<Escape<char32_t>> backslash_u(std::string_view s) {
  if (byte(s, 0) != '{') return kNone;
  std::uint32_t value = 0;
  int digits = 0;
  for (std::size_t i = 1;; ++i) {
    const std::uint8_t b = byte(s, i);
    if (auto digit = hex_digit(b)) {
      // More than six digits the compiler rejects; stopping there keeps the value in range.
      if (++digits > 6) return kNone;
      value = value * 16 + *digit;
    } else if (b == '_' && digits > 0) {
      continue;
    } else if (b == '}' && digits > 0) {
      if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kNone;
      return Escape<char32_t>{static_cast<char32_t>(value), s.substr(i + 1)};
    } else {
      return kNone;
    }
  }
}

}  // namespace morvel_macros::string
