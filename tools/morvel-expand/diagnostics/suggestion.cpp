/*
 * Turns a suggested edit into output in one of two forms: a label on the source it would change,
 * or a drawing of the edited line. One entry point decides whether a diagnostic's lone suggestion
 * is short enough for a label and yields nothing otherwise; the other appends rows to the caller's
 * buffer. The drawing first strips from the edits the text they keep, sorts them by place, builds
 * the new line from left to right while noting display columns, then writes plain lines and lays
 * the coloured pieces over them.
 */
#include "tools/morvel-expand/diagnostics/suggestion.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

// The White_Space characters past ASCII, in UTF-8, which rustc trims too.
constexpr std::array<std::string_view, 19> kOtherWhitespace = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

// The bytes of the white space that `text` starts with (or, with `at_end`, ends with).
std::size_t space_length(std::string_view text, bool at_end) {
  // `front` and `back` need a character, and the 0 is also what ends the loops in `trim` once
  // nothing is left.
  if (text.empty()) return 0;
  if (kWhitespace.find(at_end ? text.back() : text.front()) != kWhitespace.npos) return 1;
  for (const std::string_view space : kOtherWhitespace) {
    if (at_end ? text.ends_with(space) : text.starts_with(space)) return space.size();
  }
  return 0;
}

// The result is still a view into `text`; `draw_suggestion` relies on that when it subtracts data
// pointers to see how much was cut in front.
std::string_view trim(std::string_view text) {
  while (const std::size_t n = space_length(text, false)) text.remove_prefix(n);
  while (const std::size_t n = space_length(text, true)) text.remove_suffix(n);
  return text;
}

// The bytes of the UTF-8 character that starts with `lead`.
std::size_t sequence_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// How a suggested text holds the text it replaces whole, with something added in the middle
// (`AACC` made `AABBCC`): the length of the common start, the added text and the length of the
// common end.
struct Sandwich {
  std::size_t prefix;
  std::string_view added;
  std::size_t suffix;
};

// Takes the longest common start first, then asks whether the rest of `original` ends the rest of
// `suggested`, so the two kept pieces cannot overlap. `ab` made `aab` gives prefix 1, added `a`,
// suffix 1; an empty `original` makes all of `suggested` the added text.
std::optional<Sandwich> as_sandwich(std::string_view original, std::string_view suggested) {
  std::size_t prefix = 0;
  while (prefix < original.size() && prefix < suggested.size()) {
    // Whole characters are compared: `é` and `è` share their first byte, and a prefix that stopped
    // between bytes would cut a character in two.
    const std::size_t length = sequence_length(original[prefix]);
    if (original.substr(prefix, length) != suggested.substr(prefix, length)) break;
    prefix += length;
  }
  original.remove_prefix(prefix);
  suggested.remove_prefix(prefix);
  if (!suggested.ends_with(original)) return std::nullopt;
  return Sandwich{prefix, suggested.substr(0, suggested.size() - original.size()), original.size()};
}

// One range of the source and its new text, the text it keeps left out as rustc leaves it out.
struct Part {
  ByteRange range;
  std::string text;
  std::string_view original;

  bool replaces_content() const { return !trim(original).empty(); }
  bool is_addition() const { return !text.empty() && !replaces_content(); }
  // Blank text over real content removes it; other text does so unless it still holds the old
  // content whole. Trimming matters for ` foo` made `foo bar`: with its space the old text is not
  // found, without it `foo` is, so nothing counts as removed.
  bool removes_text() const {
    if (trim(text).empty()) return replaces_content();
    return replaces_content() && !as_sandwich(trim(original), trim(text));
  }
};

// The `original` views point into the text of `file`, which must outlive the parts. Replacing
// bytes 10 to 14, `AACC`, with `AABBCC` becomes inserting `BB` at 12, with an empty `original`.
std::vector<Part> parts_of(const Suggestion& suggestion, const SourceFile& file) {
  std::vector<Part> parts;
  for (const auto& [range, text] : suggestion.parts) {
    Part part{range, text, {}};
    const std::string_view original =
        std::string_view(file.text()).substr(range.begin, range.end - range.begin);
    if (!text.empty()) {
      if (const auto sandwich = as_sandwich(original, text)) {
        part.range = {range.begin + sandwich->prefix, range.end - sandwich->suffix};
        part.text = std::string(sandwich->added);
      }
    }
    part.original =
        std::string_view(file.text()).substr(part.range.begin, part.range.end - part.range.begin);
    parts.push_back(std::move(part));
  }
  // `draw_suggestion` builds the new line in one pass and needs this order; insertions at the same
  // place keep the order the suggestion gave them.
  std::ranges::stable_sort(parts, {}, [](const Part& part) { return part.range.begin; });
  return parts;
}

}  // namespace

std::optional<SpanLabel> inline_suggestion(const Diagnostic& diagnostic) {
  if (diagnostic.suggestions.size() != 1) return std::nullopt;
  const Suggestion& suggestion = diagnostic.suggestions.front();
  if (suggestion.verbose || suggestion.parts.size() != 1) return std::nullopt;
  const auto& [range, text] = suggestion.parts.front();
  std::size_t words = 0;
  for (std::size_t i = 0; i < suggestion.message.size(); ++i) {
    const bool space = kWhitespace.find(suggestion.message[i]) != kWhitespace.npos;
    const bool after_space =
        i == 0 || kWhitespace.find(suggestion.message[i - 1]) != kWhitespace.npos;
    // Counts the first character of each word, so a run of spaces does not add words.
    words += !space && after_space;
  }
  // rustc keeps long messages and texts of several lines under the snippet.
  if (words >= 10 || text.find('\n') != text.npos) return std::nullopt;
  const std::string_view shown = trim(text);
  std::string label = "help: " + suggestion.message;
  if (!shown.empty()) label += ": `" + std::string(shown) + "`";
  // Overlapping a primary span is not enough: the ranges must be equal for the label to be
  // primary.
  const bool primary = std::ranges::any_of(
      diagnostic.spans, [&](const SpanLabel& span) { return span.primary && span.range == range; });
  return SpanLabel{range, primary, std::move(label)};
}

void draw_suggestion(StyledBuffer& buffer, const Suggestion& suggestion, const SourceFile& file,
                     std::size_t width) {
  const std::size_t title = buffer.push_row();
  buffer.puts(title, 0, "help", Style::HelpLevel);
  buffer.puts(title, 4, ": " + suggestion.message, Style::Plain);
  buffer.putc(buffer.push_row(), width + 1, "|", Style::Gutter);

  const std::vector<Part> parts = parts_of(suggestion, file);
  if (parts.empty()) return;
  const std::size_t line = file.position(parts.front().range.begin).line;
  const bool one_line = std::ranges::all_of(parts, [&](const Part& part) {
    return file.position(part.range.begin).line == line &&
           file.position(part.range.end).line == line && part.text.find('\n') == std::string::npos;
  });
  if (!one_line) return;

  const std::string_view old_line = file.line_text(line);
  const std::size_t line_begin = file.text_begin(line);
  // Turns a byte offset into a display column, as a tab takes four. An offset within the line end
  // lies past `old_line`, hence the clamp.
  auto column = [&](std::size_t offset) {
    return display_width(old_line.substr(0, std::min(offset - line_begin, old_line.size())));
  };
  // The new line, and where each part's text stands in it, in display columns.
  std::string new_line;
  std::vector<std::size_t> new_columns;
  std::size_t copied = line_begin;
  // Copies the untouched source between the parts, which must not overlap. Inserting `b, ` at byte
  // 4 of `foo(a)` notes column 4 and gives `foo(b, a)`.
  for (const Part& part : parts) {
    new_line += file.text().substr(copied, part.range.begin - copied);
    new_columns.push_back(display_width(new_line));
    new_line += part.text;
    copied = part.range.end;
  }
  new_line += old_line.substr(std::min(copied - line_begin, old_line.size()));

  const std::string number = std::to_string(line);
  const std::size_t code = width + 3;
  // One part that removes text is enough to show the whole suggestion as an old and a new row,
  // parts that merely add included.
  if (std::ranges::any_of(parts, &Part::removes_text)) {
    const std::size_t removed = buffer.push_row();
    buffer.puts(removed, width - number.size(), number, Style::Gutter);
    buffer.puts(removed, width + 1, "- ", Style::Removal);
    buffer.puts(removed, code, old_line, Style::Plain);
    const std::size_t added = buffer.push_row();
    buffer.puts(added, width - number.size(), number, Style::Gutter);
    buffer.puts(added, width + 1, "+ ", Style::Addition);
    buffer.puts(added, code, new_line, Style::Plain);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // Written after the plain lines, since `puts` replaces both the characters and the style of
      // the cells it covers.
      buffer.puts(removed, code + column(parts[i].range.begin), parts[i].original, Style::Removal);
      buffer.puts(added, code + new_columns[i], parts[i].text, Style::Addition);
    }
    buffer.putc(buffer.push_row(), width + 1, "|", Style::Gutter);
    return;
  }
  const std::size_t changed = buffer.push_row();
  buffer.puts(changed, width - number.size(), number, Style::Gutter);
  buffer.puts(changed, width + 1, "| ", Style::Gutter);
  buffer.puts(changed, code, new_line, Style::Plain);
  // A change that is the whole line's text gets no marks.
  if (parts.size() == 1 && trim(parts.front().text) == trim(new_line)) return;
  const std::size_t marks = buffer.push_row();
  buffer.putc(marks, width + 1, "|", Style::Gutter);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    buffer.puts(changed, code + new_columns[i], part.text, Style::Addition);
    // A part that repeats its source was cut down to nothing by `parts_of`, so both sides are
    // empty here.
    if (part.text == part.original) continue;
    // Spaces around an added text are not marked, unless they are all it adds.
    const std::string_view marked = trim(part.text).empty() ? part.text : trim(part.text);
    const std::size_t lead = static_cast<std::size_t>(marked.data() - part.text.data());
    const std::size_t from = new_columns[i] + display_width(part.text.substr(0, lead));
    // `~` marks text that takes the place of content yet still holds it, as `foo bar` does for `
    // foo`. For the inserted `b, ` the marks are `++`, under columns 4 and 5 of the code.
    const std::string_view mark = part.is_addition() ? "+" : "~";
    for (std::size_t col = 0; col < display_width(marked); ++col) {
      buffer.putc(marks, code + from + col, mark, Style::Addition);
    }
  }
}

}  // namespace morvel_expand
