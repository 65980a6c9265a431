#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "src/proc_macro/literal_lexer.hpp"

namespace morvel_macros::proc_macro::detail {
namespace {

constexpr std::size_t kMaxRawHashes = 255;
// What the compiler calls a suggestion that can be applied as it is.
constexpr std::string_view kMachineApplicable = "MachineApplicable";
constexpr std::string_view kNulInCString = "null characters in C string literals are not supported";

bool is_hex_digit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::uint32_t hex_value(char32_t c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// What each quoted form admits, and where the literal being checked is, for the changes the
// compiler suggests with its errors.
struct Rules {
  bool single_quoted;  // one character between `'` quotes
  bool bytes;          // ASCII characters only, `\x` up to 0xFF, no `\u`
  bool c_string;       // `\x` up to 0xFF, `\u`, but no NUL
  std::string_view unterminated;
  std::string_view unterminated_code;
  std::string_view text = {};
  std::size_t begin = 0;  // of the prefix
  std::size_t content_begin = 0;
  std::size_t content_end = 0;  // the closing quote

  // A string or a character literal, which a raw string could stand for.
  bool plain() const { return !bytes && !c_string; }
  std::string_view content() const {
    return text.substr(content_begin, content_end - content_begin);
  }
};

// The error with a change the compiler suggests.
[[gnu::noinline]] Unexpected<LexError> suggesting(
    Unexpected<LexError> failure, std::string message,
    std::vector<std::pair<ByteRange, std::string>> parts,
    std::string_view applicability = "MaybeIncorrect") {
  LexError error = std::move(failure).error();
  error.suggestions.push_back({std::move(message), std::move(parts), true, applicability});
  return Unexpected(std::move(error));
}

Rules rules_of(QuotedKind kind) {
  switch (kind) {
    case QuotedKind::Char:
      return {true, false, false, "unterminated character literal", "E0762"};
    case QuotedKind::Byte:
      return {true, true, false, "unterminated byte constant", "E0763"};
    case QuotedKind::Str:
      return {false, false, false, "unterminated double quote string", "E0765"};
    case QuotedKind::ByteStr:
      return {false, true, false, "unterminated double quote byte string", "E0766"};
    case QuotedKind::CStr:
      return {false, false, true, "unterminated C string", "E0767"};
  }
  return {false, false, false, "", ""};
}

// Finds the closing `'`, the cursor past the opening one. Like the compiler, it gives up at
// a `/` or a line end, so that an unclosed quote does not swallow the rest of the file.
bool scan_single_quoted(SourceCursor& cursor) {
  if (cursor.peek(1) == '\'' && cursor.peek() != '\\') {
    cursor.bump();
    cursor.bump();
    return true;
  }
  for (;;) {
    const char32_t c = cursor.peek();
    if (c == '\'') {
      cursor.bump();
      return true;
    }
    if (cursor.at_end() || c == '/' || (c == '\n' && cursor.peek(1) != '\'')) return false;
    cursor.bump();
    if (c == '\\') cursor.bump();
  }
}

// Finds the closing `"`, the cursor past the opening one.
bool scan_double_quoted(SourceCursor& cursor) {
  for (;;) {
    const char32_t c = cursor.bump();
    if (c == SourceCursor::kEnd) return false;
    if (c == '"') return true;
    if (c == '\\' && (cursor.peek() == '\\' || cursor.peek() == '"')) cursor.bump();
  }
}

// unicode_escape := "{" hex_digit { hex_digit | "_" } "}", at most six digits, the cursor
// past the `\u`.
Expected<void, LexError> check_unicode_escape(SourceCursor& cursor, const Rules& rules,
                                              std::size_t escape_begin) {
  if (!cursor.eat('{')) {
    // The compiler marks the character read in place of the brace, too. When hex digits
    // follow, it only suggests the braces (which the tool does not show).
    const char32_t next = cursor.bump();
    if (is_hex_digit(next)) {
      SourceCursor digits(cursor.text(), escape_begin + 2);
      for (int i = 0; i < 6 && is_hex_digit(digits.peek()); ++i) digits.bump();
      const std::string_view hex =
          cursor.text().substr(escape_begin + 2, digits.pos() - escape_begin - 2);
      return suggesting(lex_error("incorrect unicode escape sequence", escape_begin, cursor.pos()),
                        "format of unicode escape sequences uses braces",
                        {{{escape_begin, digits.pos()}, "\\u{" + std::string(hex) + "}"}});
    }
    return labelled_error("incorrect unicode escape sequence", escape_begin, cursor.pos(),
                          "incorrect unicode escape sequence",
                          {"format of unicode escape sequences is `\\u{...}`"});
  }
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (;;) {
    const std::size_t at = cursor.pos();
    const char32_t c = cursor.bump();
    if (c == SourceCursor::kEnd) {
      return suggesting(labelled_error("unterminated unicode escape", escape_begin, cursor.pos(),
                                       "missing a closing `}`"),
                        "terminate the unicode escape", {{{cursor.pos(), cursor.pos()}, "}"}});
    }
    if (c == '_' && digits == 0) {
      return labelled_error("invalid start of unicode escape: `_`", at, cursor.pos(),
                            "invalid start of unicode escape");
    }
    if (c == '_') continue;
    if (c == '}') {
      if (digits == 0) {
        return labelled_error("empty unicode escape", escape_begin, cursor.pos(),
                              "this escape must have at least 1 hex digit");
      }
      if (digits > 6) {
        return labelled_error("overlong unicode escape", escape_begin, cursor.pos(),
                              "must have at most 6 hex digits");
      }
      if (rules.bytes) {
        return labelled_error(
            "unicode escape in byte string", escape_begin, cursor.pos(),
            "unicode escape in byte string",
            {"unicode escape sequences cannot be used as a byte or in a byte string"});
      }
      if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return labelled_error("invalid unicode character escape", escape_begin, cursor.pos(),
                              "invalid escape",
                              {value > 0x10FFFF ? "unicode escape must be at most 10FFFF"
                                                : "unicode escape must not be a surrogate"});
      }
      if (rules.c_string && value == 0) {
        return lex_error(std::string(kNulInCString), escape_begin, cursor.pos());
      }
      return {};
    }
    if (!is_hex_digit(c)) {
      return labelled_error("invalid character in unicode escape: `" + describe_char(c) + "`", at,
                            cursor.pos(), "invalid character in unicode escape");
    }
    // Past six digits the escape is already overlong; the value no longer matters.
    if (++digits <= 6) value = value * 16 + hex_value(c);
  }
}

// A `\x` escape past ASCII where only ASCII is allowed, with the literals it may have meant.
// When the escape is all the literal holds, the compiler names the literals it may have meant.
[[gnu::noinline]] Unexpected<LexError> out_of_range_hex(const SourceCursor& cursor,
                                                        std::size_t escape_begin,
                                                        std::uint32_t value, const Rules& rules) {
  constexpr std::string_view kRange = "must be a character in the range [\\x00-\\x7f]";
  if (escape_begin != rules.content_begin || cursor.pos() != rules.content_end) {
    return labelled_error("out of range hex escape", escape_begin, cursor.pos(),
                          std::string(kRange));
  }
  const std::string digits(cursor.text().substr(cursor.pos() - 2, 2));
  char upper[4];
  const auto [end, ec] = std::to_chars(upper, upper + sizeof upper, value, 16);
  std::string unicode(upper, end);
  std::ranges::transform(unicode, unicode.begin(), [](char h) { return h >= 'a' ? h - 32 : h; });
  return labelled_error("out of range hex escape", escape_begin, cursor.pos(), std::string(kRange),
                        {"if you want to write a byte literal, use `b'\\x" + digits + "'`",
                         "if you want to write a Unicode character, use `'\\u{" + unicode + "}'`"});
}

// hex_escape := hex_digit hex_digit, the cursor past the `\x`.
Expected<void, LexError> check_hex_escape(SourceCursor& cursor, const Rules& rules,
                                          std::size_t escape_begin) {
  std::uint32_t value = 0;
  for (int i = 0; i < 2; ++i) {
    const std::size_t at = cursor.pos();
    const char32_t c = cursor.bump();
    if (c == SourceCursor::kEnd) {
      return lex_error("numeric character escape is too short", escape_begin, cursor.pos());
    }
    if (!is_hex_digit(c)) {
      return labelled_error(
          "invalid character in numeric character escape: `" + describe_char(c) + "`", at,
          cursor.pos(), "invalid character in numeric character escape");
    }
    value = value * 16 + hex_value(c);
  }
  if (value > 0x7F && !rules.bytes && !rules.c_string) {
    return out_of_range_hex(cursor, escape_begin, value, rules);
  }
  if (value == 0 && rules.c_string) {
    return lex_error(std::string(kNulInCString), escape_begin, cursor.pos());
  }
  return {};
}

// An escape of no meaning, marked at its character as the compiler marks it.
[[gnu::noinline]] Unexpected<LexError> unknown_escape(char32_t c, std::size_t end,
                                                      const Rules& rules) {
  const std::string what = rules.bytes ? "unknown byte escape" : "unknown character escape";
  std::string help =
      "for more information, visit "
      "<https://doc.rust-lang.org/reference/tokens.html#literals>";
  const bool plain_string = !rules.single_quoted && !rules.bytes && !rules.c_string;
  if (c == '{' || (c == '}' && plain_string)) {
    help = "if used in a formatting string, curly braces are escaped with `{{` and `}}`";
  } else if (c == '\r') {
    help =
        "this is an isolated carriage return; consider checking your editor and version "
        "control settings";
  }
  const std::size_t begin = end - (c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4);
  auto error = labelled_error(what + ": `" + describe_char(c) + "`", begin, end, what, {help});
  if (!rules.plain() || !help.starts_with("for more")) return error;
  return suggesting(
      std::move(error),
      "if you meant to write a literal backslash (perhaps escaping in a regular "
      "expression), consider a raw string literal",
      {{{rules.begin, rules.content_end + 1}, "r\"" + std::string(rules.content()) + "\""}});
}

// escape := "\" ( "n" | "r" | "t" | "\" | "0" | "'" | '"' | "x" hex_escape | "u" unicode_escape ),
// the cursor past the backslash.
Expected<void, LexError> check_escape(SourceCursor& cursor, const Rules& rules,
                                      std::size_t escape_begin) {
  const char32_t c = cursor.bump();
  switch (c) {
    case 'n':
    case 'r':
    case 't':
    case '\\':
    case '\'':
    case '"':
      return {};
    case '0':
      if (rules.c_string) return lex_error(std::string(kNulInCString), escape_begin, cursor.pos());
      return {};
    case 'x':
      return check_hex_escape(cursor, rules, escape_begin);
    case 'u':
      return check_unicode_escape(cursor, rules, escape_begin);
    case SourceCursor::kEnd:
      return lex_error("invalid trailing slash in literal", escape_begin, cursor.pos());
    default:
      return unknown_escape(c, cursor.pos(), rules);
  }
}

bool is_line_end(const SourceCursor& cursor) {
  return cursor.peek() == '\n' || (cursor.peek() == '\r' && cursor.peek(1) == '\n');
}

// A carriage return is only allowed as the first half of a CRLF line end.
bool is_bare_cr(char32_t c, const SourceCursor& after) { return c == '\r' && after.peek() != '\n'; }

// A character that a character or byte literal must hold as an escape.
[[gnu::noinline]] Unexpected<LexError> unescaped_character(char32_t c, std::size_t at,
                                                           std::size_t end, const Rules& rules) {
  auto error = lex_error(std::string(rules.bytes ? "byte" : "character") +
                             " constant must be escaped: `" + describe_char(c) + "`",
                         at, end);
  // A line feed's suggestion would span two lines, which the tool does not show.
  if (c == '\n') return error;
  return suggesting(std::move(error), "escape the character",
                    {{{at, end}, c == '\'' ? "\\'" : describe_char(c)}}, kMachineApplicable);
}

// A non-ASCII character in a byte or byte string literal, with the escapes the compiler
// suggests for it.
[[gnu::noinline]] Unexpected<LexError> non_ascii_byte(char32_t c, std::size_t at, std::size_t end,
                                                      const Rules& rules) {
  LexError error =
      labelled_error(rules.single_quoted ? "non-ASCII character in byte literal"
                                         : "non-ASCII character in byte string literal",
                     at, end, "must be ASCII")
          .error();
  const std::string_view character = rules.text.substr(at, end - at);
  auto hex = [](unsigned value) {
    const char* digits = "0123456789ABCDEF";
    return std::string("\\x") + digits[value >> 4] + digits[value & 15];
  };
  if (c <= 0xFF) {
    error.suggestions.push_back({"if you meant to use the unicode code point for '" +
                                     std::string(character) + "', use a \\xHH escape",
                                 {{{at, end}, hex(c)}}});
  } else if (rules.single_quoted) {
    // A byte has no room for more than U+00FF, and the compiler says why.
    error.labels.push_back(
        {{at, end}, true, "this multibyte character does not fit into a single byte"});
  } else {
    std::string bytes;
    for (char byte : character) bytes += hex(static_cast<unsigned char>(byte));
    error.suggestions.push_back({"if you meant to use the UTF-8 encoding of '" +
                                     std::string(character) + "', use \\xHH escapes",
                                 {{{at, end}, bytes}}});
  }
  return Unexpected(std::move(error));
}

// Checks one character or escape of the literal's contents, the cursor at it.
Expected<void, LexError> check_unit(SourceCursor& cursor, const Rules& rules) {
  const std::size_t at = cursor.pos();
  const char32_t c = cursor.bump();
  if (c == '\\') {
    // A backslash at a line end in a string continues the line: the line end and the
    // indentation after it are not part of the string.
    if (!rules.single_quoted && is_line_end(cursor)) {
      cursor.bump_while([](char32_t w) { return w == ' ' || w == '\t' || w == '\n' || w == '\r'; });
      return {};
    }
    return check_escape(cursor, rules, at);
  }
  if (rules.single_quoted && (c == '\n' || c == '\t' || c == '\r' || c == '\'')) {
    return unescaped_character(c, at, cursor.pos(), rules);
  }
  if (is_bare_cr(c, cursor)) {
    return suggesting(
        lex_error("bare CR not allowed in string, use `\\r` instead", at, cursor.pos()),
        "escape the character", {{{at, cursor.pos()}, "\\r"}}, kMachineApplicable);
  }
  if (rules.bytes && c >= 0x80) return non_ascii_byte(c, at, cursor.pos(), rules);
  if (rules.c_string && c == 0) return lex_error(std::string(kNulInCString), at, cursor.pos());
  return {};
}

// A character literal of more than one character, for which the compiler suggests a string.
[[gnu::noinline]] Unexpected<LexError> too_many_characters(const Rules& rules, std::size_t end) {
  auto error = lex_error("character literal may only contain one codepoint", rules.begin, end);
  const std::string_view content = rules.content();
  // For one visible character among invisible ones, or a letter with combining marks, the
  // compiler suggests other changes, which the tool does not make.
  const bool non_ascii =
      std::ranges::any_of(content, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (non_ascii ||
      std::ranges::count_if(content, [](char c) { return c > ' ' && c < 0x7F; }) == 1) {
    return error;
  }
  const std::string prefix = rules.bytes ? "b" : "";
  const std::string message = std::string("if you meant to write a ") +
                              (rules.bytes ? "byte " : "") + "string literal, use double quotes";
  // Quotes inside are escaped, which takes the whole literal; else only the quotes change.
  std::string escaped;
  bool in_escape = false;
  for (char c : content) {
    if (c == '\\') {
      in_escape = !in_escape;
    } else {
      if (c == '"' && !in_escape) escaped += '\\';
      in_escape = false;
    }
    escaped += c;
  }
  if (escaped.size() != content.size()) {
    return suggesting(std::move(error), message,
                      {{{rules.begin, end}, prefix + "\"" + escaped + "\""}}, kMachineApplicable);
  }
  return suggesting(std::move(error), message,
                    {{{rules.begin, rules.content_begin}, prefix + "\""}, {{end - 1, end}, "\""}},
                    kMachineApplicable);
}

// Moves past the suffix of a quoted literal, which cannot be `_` alone (a number's `_` is
// one of its digits).
Expected<void, LexError> eat_quoted_suffix(SourceCursor& cursor) {
  const std::size_t at = cursor.pos();
  eat_literal_suffix(cursor);
  if (cursor.pos() == at + 1 && cursor.text()[at] == '_') {
    return lex_error("underscore literal suffix is not allowed", at, at + 1);
  }
  return {};
}

// A raw string with no end, marked where it begins, with the `"#` it needs and, if some quote
// in the rest of the text is followed by fewer `#` than that, the one followed by the most.
[[gnu::noinline]] Unexpected<LexError> unterminated_raw_string(std::string_view text,
                                                               std::size_t begin,
                                                               std::size_t opening_end,
                                                               std::size_t hashes) {
  LexError error{"unterminated raw string", {begin, begin}, "E0748"};
  error.labels.push_back({{begin, begin}, true, "unterminated raw string"});
  if (hashes == 0) return Unexpected(std::move(error));
  error.notes.push_back("this raw string should be terminated with `\"" + std::string(hashes, '#') +
                        "`");
  std::size_t most = 0;
  std::size_t at = 0;
  for (std::size_t quote = text.find('"', opening_end); quote != text.npos;
       quote = text.find('"', quote + 1)) {
    std::size_t found = 0;
    while (found < hashes && quote + 1 + found < text.size() && text[quote + 1 + found] == '#') {
      ++found;
    }
    if (found > most) {
      most = found;
      at = quote + 1;
    }
  }
  if (most > 0) {
    error.suggestions.push_back({"consider terminating the string here",
                                 {{{at, at + most}, std::string(hashes, '#')}},
                                 false});
  }
  return Unexpected(std::move(error));
}

}  // namespace

Expected<void, LexError> lex_quoted(SourceCursor& cursor, QuotedKind kind, std::size_t begin) {
  Rules rules = rules_of(kind);
  cursor.bump();
  const std::size_t content_begin = cursor.pos();
  if (!(rules.single_quoted ? scan_single_quoted(cursor) : scan_double_quoted(cursor))) {
    // An unclosed string runs to the end of the text, as the compiler shows it, from the
    // opening quote: a `b` or `c` prefix before it is not part of what the compiler marks.
    return lex_error(std::string(rules.unterminated), content_begin - 1,
                     rules.single_quoted ? cursor.pos() : cursor.text().size(),
                     rules.unterminated_code);
  }
  const std::size_t content_end = cursor.pos() - 1;
  rules.text = cursor.text();
  rules.begin = begin;
  rules.content_begin = content_begin;
  rules.content_end = content_end;

  SourceCursor content(cursor.text().substr(0, content_end), content_begin);
  if (rules.single_quoted) {
    // The compiler marks the empty place between the quotes.
    if (content.at_end()) {
      return labelled_error("empty character literal", content_begin, content_begin,
                            "empty character literal");
    }
    if (auto checked = check_unit(content, rules); !checked) return checked;
    if (!content.at_end()) return too_many_characters(rules, cursor.pos());
  } else {
    while (!content.at_end()) {
      if (auto checked = check_unit(content, rules); !checked) return checked;
    }
  }
  return eat_quoted_suffix(cursor);
}

// raw_string := { "#" } '"' { any } '"' { "#" }, as many `#` at the end as at the start.
Expected<void, LexError> lex_raw_string(SourceCursor& cursor, RawKind kind, std::size_t begin) {
  const std::size_t hashes_begin = cursor.pos();
  cursor.bump_while([](char32_t c) { return c == '#'; });
  const std::size_t hashes = cursor.pos() - hashes_begin;
  if (hashes > kMaxRawHashes) {
    return lex_error(
        "too many `#` symbols: raw strings may be delimited by up to 255 `#` "
        "symbols, but found " +
            std::to_string(hashes),
        begin, cursor.pos());
  }
  if (cursor.peek() != '"') {
    // The compiler names the end of the text as a NUL.
    const char32_t c = cursor.at_end() ? U'\0' : cursor.bump();
    return lex_error("found invalid character; only `#` is allowed in raw string delimitation: " +
                         describe_char(c),
                     begin, cursor.pos());
  }
  cursor.bump();
  const std::size_t opening_end = cursor.pos();
  const std::string closing = '"' + std::string(hashes, '#');
  const std::size_t closing_at = cursor.text().find(closing, opening_end);
  if (closing_at == std::string_view::npos)
    return unterminated_raw_string(cursor.text(), begin, opening_end, hashes);

  SourceCursor content(cursor.text().substr(0, closing_at), opening_end);
  while (!content.at_end()) {
    const std::size_t at = content.pos();
    const char32_t c = content.bump();
    if (is_bare_cr(c, content))
      return lex_error("bare CR not allowed in raw string", at, content.pos());
    if (kind == RawKind::ByteStr && c >= 0x80) {
      return labelled_error("non-ASCII character in raw byte string literal", at, content.pos(),
                            "must be ASCII");
    }
    if (kind == RawKind::CStr && c == 0) {
      return lex_error(std::string(kNulInCString), at, content.pos());
    }
  }
  cursor = SourceCursor(cursor.text(), closing_at + closing.size());
  return eat_quoted_suffix(cursor);
}

}  // namespace morvel_macros::proc_macro::detail
