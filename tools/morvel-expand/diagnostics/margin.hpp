#pragma once

#include <cstddef>

namespace morvel_expand {

/// The columns a snippet shows when source lines would not fit: as rustc does it, deep
/// indentation is trimmed, and a line too wide for the column width is cut around the
/// spans, with `...` where text was left out. Columns are counted as rustc counts them here:
/// the leading whitespace and spans in characters, line lengths in bytes.
class Margin {
 public:
  /// `whitespace_left`: the least indentation of the shown lines; `span_left`, `span_right`:
  /// the leftmost and rightmost columns of the annotations; `label_right`: the rightmost
  /// column of a label beside its underline; `max_line_len`: the longest shown line.
  Margin(std::size_t whitespace_left, std::size_t span_left, std::size_t span_right,
         std::size_t label_right, std::size_t column_width, std::size_t max_line_len);

  /// Whether text is left out at the start of every line.
  bool was_cut_left() const { return computed_left_ > 0; }
  /// The first column shown of a line `line_len` long.
  std::size_t left(std::size_t line_len) const;
  /// One past the last column shown of a line `line_len` long.
  std::size_t right(std::size_t line_len) const;

 private:
  std::size_t column_width_;
  std::size_t computed_left_ = 0;
  std::size_t computed_right_ = 0;
};

/// The width rustc assumes when it cannot ask the terminal.
inline constexpr std::size_t kDefaultColumnWidth = 140;

}  // namespace morvel_expand
