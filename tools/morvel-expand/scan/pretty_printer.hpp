#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvel_expand {

/// The line breaking of rustc's pretty printer (Oppen's algorithm, as rustc's token streams
/// are written by `to_string`): words, breaks and boxes in, text that breaks lines at 78
/// columns out. A break in a box that fits on the line is its blank spaces; in a box that
/// does not, a consistent box breaks every break, an inconsistent one only those whose text
/// up to the next break does not fit.
class PrettyPrinter {
 public:
  void word(std::string_view text);
  /// A break of one space.
  void space() { break_offset(1, 0); }
  /// A break that always breaks.
  void hardbreak() { break_offset(kInfinity, 0); }
  /// A break of `blank` spaces, indented by `offset` more than its box when it breaks.
  void break_offset(std::ptrdiff_t blank, std::ptrdiff_t offset);
  /// Opens a box whose broken lines are indented `indent` more than the enclosing one's.
  void ibox(std::ptrdiff_t indent) { begin(indent, false); }
  void cbox(std::ptrdiff_t indent) { begin(indent, true); }
  void end();

  std::string finish() &&;

 private:
  static constexpr std::ptrdiff_t kInfinity = 0xFFFF;

  enum class Kind { Word, Break, Begin, End };
  struct Token {
    Kind kind;
    std::string text;
    std::ptrdiff_t blank = 0;   // a break's spaces
    std::ptrdiff_t offset = 0;  // a break's or a box's indentation
    bool consistent = false;    // a box's
    std::ptrdiff_t size = 0;    // filled in by `finish`
  };

  void begin(std::ptrdiff_t indent, bool consistent);
  void measure();

  std::vector<Token> tokens_;
};

}  // namespace morvel_expand
