#include "tools/morvel-expand/diagnostics/margin.hpp"

#include <algorithm>

namespace morvel_expand {
namespace {

std::size_t saturating_sub(std::size_t a, std::size_t b) { return a > b ? a - b : 0; }

// Room left for the `...` marks on either side.
constexpr std::size_t kPadding = 6;

}  // namespace

Margin::Margin(std::size_t whitespace_left, std::size_t span_left, std::size_t span_right,
               std::size_t label_right, std::size_t column_width, std::size_t max_line_len)
    : column_width_(column_width) {
  whitespace_left = saturating_sub(whitespace_left, kPadding);
  span_left = saturating_sub(span_left, kPadding);
  span_right += kPadding;
  label_right += kPadding;
  // Much indentation is of no use: keep some of it.
  computed_left_ = whitespace_left > 20 ? whitespace_left - 16 : 0;
  computed_right_ = std::max(max_line_len, computed_left_);
  if (computed_right_ - computed_left_ <= column_width_) return;
  // Trimming only whitespace isn't enough: fit the labelled spans, then the spans, with
  // part of the room on their left; failing that, just the spans.
  if (saturating_sub(label_right, whitespace_left) <= column_width_) {
    computed_left_ = whitespace_left;
  } else if (saturating_sub(label_right, span_left) <= column_width_) {
    const std::size_t padding_left = (column_width_ - (label_right - span_left)) / 2;
    computed_left_ = saturating_sub(span_left, padding_left);
  } else if (saturating_sub(span_right, span_left) <= column_width_) {
    const std::size_t padding_left = (column_width_ - (span_right - span_left)) / 5 * 2;
    computed_left_ = saturating_sub(span_left, padding_left);
  } else {
    computed_left_ = span_left;
    computed_right_ = span_right;
    return;
  }
  computed_right_ = computed_left_ + column_width_;
}

std::size_t Margin::left(std::size_t line_len) const { return std::min(computed_left_, line_len); }

std::size_t Margin::right(std::size_t line_len) const {
  if (saturating_sub(line_len, computed_left_) <= column_width_) return line_len;
  return std::min(line_len, computed_right_);
}

}  // namespace morvel_expand
