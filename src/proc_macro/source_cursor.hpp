#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "src/proc_macro/optional.hpp"

namespace morvel_macros::proc_macro::detail {

/// Valid UTF-8 source text, read one character at a time.
class SourceCursor {
 public:
  /// What `peek` gives past the end; no character has this value.
  static constexpr char32_t kEnd = 0x110000;

  /// `text` must be valid UTF-8 (see `find_invalid_utf8`); `pos` must begin a character.
  explicit SourceCursor(std::string_view text, std::size_t pos = 0) : text_(text), pos_(pos) {}

  std::string_view text() const { return text_; }
  std::size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= text_.size(); }

  /// The character `ahead` characters after the current one, or `kEnd`.
  char32_t peek(std::size_t ahead = 0) const;
  /// Moves past the current character and returns it; `kEnd` at the end.
  char32_t bump();
  /// Moves past the characters for which `pred` holds.
  template <typename Pred>
  void bump_while(Pred pred) {
    while (!at_end() && pred(peek())) bump();
  }
  /// Moves past `ch` when it is the current character.
  bool eat(char32_t ch);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

/// The byte index of the first byte of `text` that does not begin a well-formed UTF-8
/// sequence (overlong forms and surrogates are ill-formed), if any.
Optional<std::size_t> find_invalid_utf8(std::string_view text);

/// A character as the compiler names it in a message: printable ASCII as itself, anything
/// else as its escape (`\n`, `\u{feff}`).
std::string describe_char(char32_t c);

}  // namespace morvel_macros::proc_macro::detail
