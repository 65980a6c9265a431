#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvel_expand {

/// What a piece of a rendered diagnostic is, which decides its colour.
enum class Style : unsigned char {
  Plain,               ///< source text, file names, `: ` after a footer's level
  Level,               ///< `error` in the title
  Title,               ///< `: <message>` after the level
  Gutter,              ///< line numbers, `|`, `-->`, `= `, `...`
  PrimaryUnderline,    ///< `^`, and the bars of a multi-line primary span
  SecondaryUnderline,  ///< `-`, and the bars of a multi-line secondary span
  PrimaryLabel,        ///< the label beside a primary underline
  SecondaryLabel,      ///< the label beside a secondary underline
  FooterLevel,         ///< `help` in `= help: ...`
  HelpLevel,           ///< `help` over a suggestion's snippet
  Addition,            ///< text a suggestion adds, and its `+`
  Removal,             ///< text a suggestion removes, and its `-`
};

/// The columns a character takes on a terminal: 2 for wide East Asian characters, 0 for
/// combining marks, 1 for the rest.
std::size_t char_width(char32_t c);

/// The columns `text` (UTF-8) takes as `StyledBuffer::puts` writes it: a tab counts as four,
/// a control character as one.
std::size_t display_width(std::string_view text);

/// A grid of styled characters, written at any row and column, that grows as needed; how
/// rustc lays out a snippet before printing it.
class StyledBuffer {
 public:
  /// Writes one character (a UTF-8 sequence) at `row`, `col`, over whatever was there.
  void putc(std::size_t row, std::size_t col, std::string_view ch, Style style);
  /// Writes `text` from `row`, `col` on, each character taking its display width, as rustc
  /// writes source lines: a tab as four spaces, a C0 control or DEL as its control picture
  /// (`␍`, `␛`), a control of text direction as `�`, the zero-width joiner as nothing.
  void puts(std::size_t row, std::size_t col, std::string_view text, Style style);
  /// Adds an empty row at the end; returns its index.
  std::size_t push_row();
  std::size_t rows() const { return rows_.size(); }

  /// The rows, each ending in a line feed. With `colour`, every run of styled characters is
  /// wrapped in the ANSI codes of its style and a reset, as rustc writes them.
  std::string render(bool colour) const;

 private:
  struct Cell {
    /// The character; empty for the second column of a wide character.
    std::string text = " ";
    Style style = Style::Plain;
  };

  Cell& at(std::size_t row, std::size_t col);

  std::vector<std::vector<Cell>> rows_;
};

}  // namespace morvel_expand
