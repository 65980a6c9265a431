#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/source_cursor.hpp"
#include "src/proc_macro/source_lexer.hpp"

// The literal forms of the source lexer. Each reader moves the cursor past the literal and
// its suffix, or reports the first thing the compiler would reject in it; error ranges are
// byte indexes of the cursor's text.
namespace morvel_macros::proc_macro::detail {

/// The failure of the bytes `[begin, end)`, with the compiler's error code of the message if
/// it has one.
inline Unexpected<LexError> lex_error(std::string message, std::size_t begin, std::size_t end,
                                      std::string_view code = {}) {
  return Unexpected(LexError{std::move(message), {begin, end}, code});
}

/// The failure of the bytes `[begin, end)` as the compiler marks it: underlined, `label`
/// beside the underline and `helps` under the snippet.
[[gnu::noinline]] inline Unexpected<LexError> labelled_error(std::string message, std::size_t begin, std::size_t end,
                                           std::string label, std::vector<std::string> helps = {}) {
  LexError error{std::move(message), {begin, end}};
  error.labels.push_back({{begin, end}, true, std::move(label)});
  error.helps = std::move(helps);
  return Unexpected(std::move(error));
}

/// Reads a number literal: the cursor is at its first digit.
Expected<void, LexError> lex_number(SourceCursor& cursor);

/// The quoted literal forms, by prefix.
enum class QuotedKind {
  Char,     ///< `'a'`
  Byte,     ///< `b'a'`
  Str,      ///< `"a"`
  ByteStr,  ///< `b"a"`
  CStr,     ///< `c"a"`
};

/// Reads a quoted literal and checks its escapes: the cursor is at the opening quote,
/// `begin` is where the prefix starts.
Expected<void, LexError> lex_quoted(SourceCursor& cursor, QuotedKind kind, std::size_t begin);

/// The raw string literal forms, by prefix.
enum class RawKind {
  Str,      ///< `r#"a"#`
  ByteStr,  ///< `br#"a"#`
  CStr,     ///< `cr#"a"#`
};

/// Reads a raw string literal: the cursor is just after its `r`, `begin` is where the prefix
/// starts.
Expected<void, LexError> lex_raw_string(SourceCursor& cursor, RawKind kind, std::size_t begin);

/// Moves past a literal's suffix (an identifier directly after it), if there is one.
void eat_literal_suffix(SourceCursor& cursor);

}  // namespace morvel_macros::proc_macro::detail
