#include "tools/morvel-expand/diagnostics/render.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <tuple>

#include "tools/morvel-expand/diagnostics/margin.hpp"
#include "tools/morvel-expand/diagnostics/styled_buffer.hpp"
#include "tools/morvel-expand/diagnostics/suggestion.hpp"

// The layout follows rustc's emitter: spans become annotations of the lines they touch, each
// line's annotations are placed on rows under it (labels that would collide hang lower), and
// a span over several lines becomes a start, an end and bars in a margin left of the code.
namespace morvel_expand {
namespace {

enum class Kind { Single, MultilineStart, MultilineEnd, MultilineLine };

// One line's share of a span, in display columns of that line: [start_col, end_col).
struct Annotation {
  std::size_t start_col;
  std::size_t end_col;
  bool primary;
  std::optional<std::string> label;
  Kind kind;
  std::size_t depth = 0;

  bool has_label() const { return label && !label->empty(); }
  // Starts and ends of multi-line spans need a row of their own for their bar.
  bool takes_space() const { return kind == Kind::MultilineStart || kind == Kind::MultilineEnd; }
  std::size_t len() const {
    return end_col > start_col ? end_col - start_col : start_col - end_col;
  }
};

struct Multiline {
  std::size_t line_start;
  std::size_t line_end;
  std::size_t start_col;
  std::size_t end_col;
  bool primary;
  std::optional<std::string> label;
  std::size_t depth = 1;

  bool same_span(const Multiline& other) const {
    return line_start == other.line_start && line_end == other.line_end &&
           start_col == other.start_col && end_col == other.end_col;
  }
};

struct AnnotatedLine {
  std::size_t number;
  std::vector<Annotation> annotations;
};

// The bytes of the UTF-8 character at `i`.
std::size_t char_length(std::string_view text, std::size_t i) {
  std::size_t length = 1;
  while (i + length < text.size() &&
         (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

// Sorts `items` by `key`, equal ones kept in their order, as rustc's sorts keep them.
template <typename T, typename Key>
void stable_sort_by(std::vector<T>& items, Key key) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::sort(order, {}, [&](std::size_t i) { return std::pair(key(items[i]), i); });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (std::size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

// The largest size: keys of the form `kMax - x` sort by `x` in reverse.
constexpr std::size_t kMax = static_cast<std::size_t>(-1);

Style underline_style(bool primary) {
  return primary ? Style::PrimaryUnderline : Style::SecondaryUnderline;
}

// Whether two annotations, the second widened by `padding` columns, share a column.
bool overlaps(const Annotation& a1, const Annotation& a2, std::size_t padding) {
  auto contains = [](std::size_t begin, std::size_t end, std::size_t x) {
    return begin <= x && x < end;
  };
  return contains(a2.start_col, a2.end_col + padding, a1.start_col) ||
         contains(a1.start_col, a1.end_col + padding, a2.start_col);
}

// Whether a line carries something, for deciding how much of a long span to show: not
// blank, not a plain comment, not a lone delimiter.
bool has_content(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == line.npos) return false;
  const auto last = line.find_last_not_of(" \t");
  const std::string_view text = line.substr(first, last - first + 1);
  if (text.starts_with("//") && !text.starts_with("///") && !text.starts_with("//!")) return false;
  constexpr std::array<std::string_view, 6> kDelimiters = {"{", "}", "(", ")", "[", "]"};
  return std::ranges::find(kDelimiters, text) == kDelimiters.end();
}

class Layout {
 public:
  Layout(const Diagnostic& diagnostic, const SourceFile& file) : file_(file) {
    std::vector<Multiline> multilines;
    for (const SpanLabel& span : diagnostic.spans) {
      const Position lo = file.position(span.range.begin);
      const Position hi = file.position(std::max(span.range.end, span.range.begin));
      const std::size_t lo_col = display_column(lo.line, span.range.begin);
      // Only the end of a multi-line span counts the line end it covers as a column.
      std::size_t hi_col =
          display_column(hi.line, std::max(span.range.end, span.range.begin), lo.line != hi.line);
      if (lo.line == hi.line) {
        if (hi_col == lo_col) ++hi_col;
        add(lo.line, {lo_col, hi_col, span.primary, span.label, Kind::Single});
      } else {
        multilines.push_back({lo.line, hi.line, lo_col, hi_col, span.primary, span.label});
      }
    }
    add_multilines(std::move(multilines));
  }

  // Draws the snippet under the rows already in `buffer`, line numbers `width` wide.
  void draw(StyledBuffer& buffer, std::size_t width,
            std::optional<std::size_t> terminal_width) const;

  std::size_t max_line_number() const { return lines_.empty() ? 0 : lines_.back().number; }

 private:
  // The display column of `offset` on `line`; a place past the line's text is at its end,
  // or, with `past_end`, one column further, on the line end.
  std::size_t display_column(std::size_t line, std::size_t offset, bool past_end = false) const {
    const std::string_view text = file_.line_text(line);
    const std::size_t begin = file_.text_begin(line);
    const std::size_t within = offset > begin ? offset - begin : 0;
    if (within > text.size()) return display_width(text) + (past_end ? 1 : 0);
    return display_width(text.substr(0, within));
  }

  void add(std::size_t line, Annotation annotation) {
    auto at = std::ranges::lower_bound(lines_, line, {}, &AnnotatedLine::number);
    if (at == lines_.end() || at->number != line) at = lines_.insert(at, {line, {}});
    at->annotations.push_back(std::move(annotation));
  }

  void add_multilines(std::vector<Multiline> multilines);

  // Draws one source line and its annotations; returns the depths of the multi-line spans
  // that start or end on it.
  std::vector<std::pair<std::size_t, Style>> draw_line(StyledBuffer& buffer,
                                                       const AnnotatedLine& line,
                                                       std::size_t width_offset,
                                                       std::size_t code_offset,
                                                       const Margin& margin) const;

  // Draws line `number` with its number and as much of its text as the margin shows.
  void draw_source(StyledBuffer& buffer, std::size_t row, std::size_t number,
                   std::size_t width_offset, std::size_t code_offset, const Margin& margin) const;

  Margin margin(std::size_t code_offset, std::optional<std::size_t> terminal_width) const;

  const SourceFile& file_;
  std::vector<AnnotatedLine> lines_;
  std::size_t multiline_depth_ = 0;
};

void Layout::draw_source(StyledBuffer& buffer, std::size_t row, std::size_t number,
                         std::size_t width_offset, std::size_t code_offset,
                         const Margin& margin) const {
  const std::string number_text = std::to_string(number);
  buffer.puts(row, width_offset - 3 - number_text.size(), number_text, Style::Gutter);
  buffer.putc(row, width_offset - 2, "|", Style::Gutter);
  // rustc compares the margin, counted in bytes, with character indexes here.
  const std::string_view text = file_.line_text(number);
  const std::size_t left = margin.left(text.size());
  const std::size_t right = margin.right(text.size());
  std::string code;
  bool cut_right = false;
  std::size_t index = 0;
  for (std::size_t i = 0; i < text.size(); ++index) {
    const std::size_t length = char_length(text, i);
    if (index >= right) {
      cut_right = true;
      break;
    }
    if (index >= left) code += text.substr(i, length);
    i += length;
  }
  buffer.puts(row, code_offset, code, Style::Plain);
  if (margin.was_cut_left()) buffer.puts(row, code_offset, "...", Style::Gutter);
  if (cut_right) {
    const std::size_t taken = display_width(code);
    buffer.puts(row, code_offset + (taken > 3 ? taken - 3 : 0), "...", Style::Gutter);
  }
}

Margin Layout::margin(std::size_t code_offset, std::optional<std::size_t> terminal_width) const {
  std::size_t whitespace = kMax;
  std::size_t span_left = kMax;
  std::size_t span_right = 0;
  std::size_t label_right = 0;
  std::size_t max_line_len = 0;
  for (const AnnotatedLine& line : lines_) {
    const std::string_view text = file_.line_text(line.number);
    const std::size_t indent = text.find_first_not_of(" \t\n\v\f\r");
    if (indent != text.npos) whitespace = std::min(whitespace, indent);
    max_line_len = std::max(max_line_len, text.size());
    for (const Annotation& a : line.annotations) {
      span_left = std::min({span_left, a.start_col, a.end_col});
      span_right = std::max({span_right, a.start_col, a.end_col});
      label_right = std::max(label_right, a.end_col + (a.label ? a.label->size() + 1 : 0));
    }
  }
  if (whitespace == kMax) whitespace = 0;
  if (span_left == kMax) span_left = 0;
  const std::size_t width = terminal_width.value_or(kDefaultColumnWidth);
  const std::size_t column_width = width > code_offset ? width - code_offset : 0;
  return Margin(whitespace, span_left, span_right, label_right, column_width, max_line_len);
}

void Layout::add_multilines(std::vector<Multiline> multilines) {
  // Overlapping multi-line spans get different depths in the margin, outer ones further left.
  stable_sort_by(multilines,
                 [](const Multiline& m) { return std::pair(m.line_start, kMax - m.line_end); });
  for (std::size_t i = 0; i < multilines.size(); ++i) {
    for (std::size_t j = 0; j < multilines.size(); ++j) {
      const Multiline& ann = multilines[i];
      Multiline& a = multilines[j];
      const bool overlap = ann.line_start <= a.line_end && a.line_start <= ann.line_end;
      if (!ann.same_span(a) && overlap) {
        ++a.depth;
      } else {
        break;
      }
    }
  }
  for (const Multiline& m : multilines) {
    multiline_depth_ = std::max(multiline_depth_, m.depth);
    add(m.line_start,
        {m.start_col, m.start_col + 1, m.primary, std::nullopt, Kind::MultilineStart, m.depth});
    // Up to four lines after the start are shown, less the blank ones at their end, and the
    // line before the end.
    const std::size_t middle = std::min(m.line_start + 4, m.line_end);
    std::size_t until = m.line_start;
    for (std::size_t line = middle; line-- > m.line_start;) {
      if (has_content(file_.line_text(line))) {
        until = line + 1;
        break;
      }
    }
    for (std::size_t line = m.line_start + 1; line < until; ++line) {
      add(line, {0, 0, m.primary, std::nullopt, Kind::MultilineLine, m.depth});
    }
    const std::size_t before_end = m.line_end - 1;
    if (middle < before_end && has_content(file_.line_text(before_end))) {
      add(before_end, {0, 0, m.primary, std::nullopt, Kind::MultilineLine, m.depth});
    }
    add(m.line_end, {m.end_col > 0 ? m.end_col - 1 : 0, m.end_col, m.primary, m.label,
                     Kind::MultilineEnd, m.depth});
  }
}

std::vector<std::pair<std::size_t, Style>> Layout::draw_line(StyledBuffer& buffer,
                                                             const AnnotatedLine& line,
                                                             std::size_t width_offset,
                                                             std::size_t code_offset,
                                                             const Margin& margin) const {
  const std::size_t line_offset = buffer.push_row();
  draw_source(buffer, line_offset, line.number, width_offset, code_offset, margin);
  const std::string_view text = file_.line_text(line.number);
  // The columns left out at the start of the line, by display width.
  std::size_t left = 0;
  {
    std::size_t index = 0;
    const std::size_t cut = margin.left(text.size());
    for (std::size_t i = 0; i < text.size() && index < cut; ++index) {
      const std::size_t length = char_length(text, i);
      left += display_width(text.substr(i, length));
      i += length;
    }
  }
  // A code column as a buffer column.
  auto at = [&](std::size_t col) {
    return code_offset + col > left ? code_offset + col - left : 0;
  };

  std::vector<std::pair<std::size_t, Style>> depths;
  for (const Annotation& a : line.annotations) {
    if (a.kind == Kind::MultilineStart || a.kind == Kind::MultilineEnd) {
      depths.emplace_back(a.depth, underline_style(a.primary));
    }
  }

  // A line where multi-line spans only start, with nothing but whitespace before them, gets
  // a `/` in the margin instead of a row of its own.
  const bool short_start = std::ranges::all_of(line.annotations, [&](const Annotation& a) {
    if (a.kind == Kind::MultilineLine) return true;
    if (a.kind != Kind::MultilineStart) return false;
    return display_width(text.substr(0, text.find_first_not_of(" \t") == text.npos
                                            ? text.size()
                                            : text.find_first_not_of(" \t"))) >= a.start_col;
  });
  if (short_start) {
    for (const Annotation& a : line.annotations) {
      if (a.kind == Kind::MultilineStart) {
        buffer.putc(line_offset, width_offset + a.depth - 1, "/", underline_style(a.primary));
      }
    }
    return depths;
  }
  if (std::ranges::all_of(line.annotations,
                          [](const Annotation& a) { return a.kind == Kind::MultilineLine; })) {
    return depths;
  }

  // Rightmost annotations first; each label stays on the underline row when nothing to its
  // right is in the way, and hangs one row lower otherwise.
  std::vector<Annotation> annotations = line.annotations;
  stable_sort_by(annotations, [](const Annotation& a) { return kMax - a.start_col; });
  std::vector<std::pair<std::size_t, const Annotation*>> positions;
  std::size_t p = 0;
  std::size_t line_len = 0;
  for (std::size_t i = 0; i < annotations.size(); ++i) {
    const Annotation& annotation = annotations[i];
    for (std::size_t j = i + 1; j < annotations.size(); ++j) {
      const Annotation& next = annotations[j];
      if (overlaps(next, annotation, 0) && annotation.has_label() && p == 0) {
        // An unlabelled annotation of exactly the same columns merges with this one.
        if (next.start_col == annotation.start_col && next.end_col == annotation.end_col &&
            !next.has_label()) {
          continue;
        }
        ++p;
        break;
      }
    }
    positions.emplace_back(p, &annotation);
    for (std::size_t j = i + 1; j < annotations.size(); ++j) {
      const Annotation& next = annotations[j];
      const std::size_t padding = next.label ? next.label->size() + 2 : 0;
      const bool overlap = overlaps(next, annotation, padding);
      if ((overlap && annotation.has_label() && next.has_label()) ||
          (annotation.takes_space() && next.has_label()) ||
          (annotation.has_label() && next.takes_space()) ||
          (annotation.takes_space() && next.takes_space()) ||
          (overlap && next.end_col <= annotation.end_col && next.has_label() && p == 0)) {
        ++p;
        break;
      }
    }
    line_len = std::max(line_len, p);
  }
  if (line_len != 0) ++line_len;

  for (std::size_t pos = 0; pos <= line_len; ++pos) {
    buffer.putc(line_offset + pos + 1, width_offset - 2, "|", Style::Gutter);
  }

  // Bars down to hanging labels, and the horizontal lines of multi-line starts and ends.
  for (const auto& [position, annotation] : positions) {
    const Style style = underline_style(annotation->primary);
    const std::size_t pos = position + 1;
    if (pos > 1 && (annotation->has_label() || annotation->takes_space())) {
      for (std::size_t row = line_offset + 1; row <= line_offset + pos; ++row) {
        buffer.putc(row, at(annotation->start_col), "|", style);
      }
    }
    if (annotation->kind == Kind::MultilineStart) {
      buffer.putc(line_offset + pos, width_offset + annotation->depth - 1, " ", style);
      for (std::size_t col = width_offset + annotation->depth; col < at(annotation->start_col);
           ++col) {
        buffer.putc(line_offset + pos, col, "_", style);
      }
      // The span goes on below its horizontal line.
      for (std::size_t row = line_offset + pos + 1; row <= line_offset + line_len + 1; ++row) {
        buffer.putc(row, width_offset + annotation->depth - 1, "|", style);
      }
    } else if (annotation->kind == Kind::MultilineEnd) {
      for (std::size_t row = line_offset; row <= line_offset + pos; ++row) {
        buffer.putc(row, width_offset + annotation->depth - 1, "|", style);
      }
      for (std::size_t col = width_offset + annotation->depth; col < at(annotation->end_col);
           ++col) {
        buffer.putc(line_offset + pos, col, "_", style);
      }
    }
  }

  for (const auto& [position, annotation] : positions) {
    if (!annotation->label) continue;
    const Style style = annotation->primary ? Style::PrimaryLabel : Style::SecondaryLabel;
    const std::size_t row = position == 0 ? 1 : position + 2;
    const std::size_t col = position == 0 ? annotation->end_col + (annotation->end_col == 0 ? 2 : 1)
                                          : annotation->start_col;
    buffer.puts(line_offset + row, code_offset + (col > left ? col - left : 0), *annotation->label,
                style);
  }

  // Longer underlines first, so that shorter ones show on top of them; primary ones last
  // among equals.
  std::vector<std::pair<std::size_t, const Annotation*>> underlines = positions;
  stable_sort_by(underlines, [](const auto& entry) {
    return std::pair(kMax - entry.second->len(), entry.second->primary);
  });
  for (const auto& [position, annotation] : underlines) {
    const Style style = underline_style(annotation->primary);
    const std::string_view mark = annotation->primary ? "^" : "-";
    for (std::size_t col = annotation->start_col; col < annotation->end_col; ++col) {
      buffer.putc(line_offset + 1, at(col), mark, style);
    }
  }
  return depths;
}

void Layout::draw(StyledBuffer& buffer, std::size_t width,
                  std::optional<std::size_t> terminal_width) const {
  const std::size_t width_offset = width + 3;
  const std::size_t code_offset =
      multiline_depth_ == 0 ? width_offset : width_offset + multiline_depth_ + 1;
  const Margin margin = this->margin(code_offset, terminal_width);
  std::map<std::size_t, Style> multilines;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::size_t first_row = buffer.rows();
    std::vector<std::pair<std::size_t, Style>> to_add;
    for (const auto& [depth, style] :
         draw_line(buffer, lines_[i], width_offset, code_offset, margin)) {
      if (multilines.erase(depth) == 0) to_add.emplace_back(depth, style);
    }
    // The bars of the spans that run through this line.
    for (const auto& [depth, style] : multilines) {
      for (std::size_t row = first_row; row < buffer.rows(); ++row) {
        buffer.putc(row, width_offset + depth - 1, "|", style);
      }
    }
    if (i + 1 < lines_.size()) {
      const std::size_t gap = lines_[i + 1].number - lines_[i].number;
      if (gap >= 2) {
        const std::size_t row = buffer.push_row();
        if (gap > 2) {
          buffer.puts(row, 0, "...", Style::Gutter);
        } else {
          draw_source(buffer, row, lines_[i].number + 1, width_offset, code_offset, margin);
        }
        for (const auto& [depth, style] : multilines) {
          buffer.putc(row, width_offset + depth - 1, "|", style);
        }
        for (const Annotation& a : lines_[i].annotations) {
          if (a.kind == Kind::MultilineStart) {
            buffer.putc(row, width_offset + a.depth - 1, "|", underline_style(a.primary));
          }
        }
      }
    }
    for (const auto& [depth, style] : to_add) multilines.emplace(depth, style);
  }
}

void draw_footer(StyledBuffer& buffer, const Diagnostic& diagnostic, std::size_t width) {
  std::vector<SubDiagnostic> children = diagnostic.children;
  if (diagnostic.originating_macro) {
    children.push_back({Level::Note, "this error originates in the macro `" +
                                         *diagnostic.originating_macro +
                                         "` (in Nightly builds, run with -Z macro-backtrace for "
                                         "more info)"});
  }
  if (children.empty() && diagnostic.suggestions.empty()) return;
  buffer.putc(buffer.push_row(), width + 1, "|", Style::Gutter);
  for (const SubDiagnostic& child : children) {
    const std::size_t row = buffer.push_row();
    buffer.puts(row, width + 1, "= ", Style::Gutter);
    const std::string_view level = level_name(child.level);
    buffer.puts(row, width + 3, level, Style::FooterLevel);
    buffer.puts(row, width + 3 + level.size(), ": " + child.message, Style::Plain);
  }
}

}  // namespace

std::string render(const Diagnostic& given, const SourceFile* file, bool colour,
                   std::optional<std::size_t> terminal_width) {
  if (given.level == Level::FailureNote) return given.message + "\n";
  // A short suggestion is shown as a label beside the underline.
  std::optional<Diagnostic> with_label;
  if (auto label = inline_suggestion(given)) {
    with_label = given;
    // It labels the place it changes, where that is marked already without a label.
    auto& spans = with_label->spans;
    const auto same = std::ranges::find_if(
        spans, [&](const SpanLabel& span) { return span.range == label->range && !span.label; });
    if (same != spans.end()) {
      same->label = std::move(label->label);
    } else {
      spans.push_back(*std::move(label));
    }
    with_label->suggestions.clear();
  }
  const Diagnostic& diagnostic = with_label ? *with_label : given;
  StyledBuffer buffer;
  const std::size_t title = buffer.push_row();
  std::string level(level_name(diagnostic.level));
  if (!diagnostic.code.empty()) level += "[" + std::string(diagnostic.code) + "]";
  buffer.puts(title, 0, level, Style::Level);
  // The later lines of a message (a long group that it quotes breaks) stand under the first
  // line's text, as rustc aligns them.
  std::string_view message = diagnostic.message;
  std::size_t line_end = std::min(message.find('\n'), message.size());
  buffer.puts(title, level.size(), ": " + std::string(message.substr(0, line_end)), Style::Title);
  while (line_end < message.size()) {
    message.remove_prefix(line_end + 1);
    line_end = std::min(message.find('\n'), message.size());
    buffer.puts(buffer.push_row(), level.size() + 2, message.substr(0, line_end), Style::Title);
  }

  std::size_t width = 0;
  if (file != nullptr && !diagnostic.spans.empty()) {
    const Layout layout(diagnostic, *file);
    width = std::to_string(layout.max_line_number()).size();
    // rustc reports a message at the first of its primary places in the file.
    std::optional<std::size_t> first;
    for (const SpanLabel& span : diagnostic.spans) {
      if (span.primary) first = std::min(first.value_or(span.range.begin), span.range.begin);
    }
    const Position at = file->position(first.value_or(diagnostic.spans[0].range.begin));
    const std::size_t arrow = buffer.push_row();
    buffer.puts(arrow, width, "--> ", Style::Gutter);
    buffer.puts(arrow, width + 4,
                file->name() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column),
                Style::Plain);
    buffer.putc(buffer.push_row(), width + 1, "|", Style::Gutter);
    layout.draw(buffer, width, terminal_width);
  }
  draw_footer(buffer, diagnostic, width);
  if (file != nullptr) {
    for (const Suggestion& suggestion : diagnostic.suggestions) {
      draw_suggestion(buffer, suggestion, *file, width);
    }
  }
  return buffer.render(colour) + "\n";
}

}  // namespace morvel_expand
