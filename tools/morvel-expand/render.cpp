/*
 * Turns a diagnostic into plain text: the message, then, if it has a range, the place and the
 * source line with carets beneath, then the help. Both forms of `render` share `footer`. `width`
 * and `expand_tabs` must count a tab alike, or the carets drift from the text.
 */
#include "tools/morvel-expand/render.hpp"

#include <algorithm>

namespace morvel_expand {
namespace {

// rustc shows a tab as four columns.
constexpr std::size_t kTabWidth = 4;

// UTF-8 continuation bytes are 10xxxxxx, so a two-byte `é` counts once.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The columns that `text` takes on screen.
std::size_t width(std::string_view text) {
  std::size_t columns = 0;
  for (char c : text) {
    if (c == '\t') {
      columns += kTabWidth;
    } else if (starts_character(c)) {
      ++columns;
    }
  }
  return columns;
}

std::string expand_tabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      out.append(kTabWidth, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

std::string footer(const Diagnostic& diagnostic, const std::string& gutter) {
  std::string out;
  if (!diagnostic.help.empty()) out += gutter + " |\n";
  for (const std::string& help : diagnostic.help) out += gutter + " = help: " + help + "\n";
  return out;
}

}  // namespace

// Without a range, `file` is not read.
std::string render(const Diagnostic& diagnostic, const SourceFile& file) {
  if (!diagnostic.range) return render(diagnostic);
  const auto [begin, end] = *diagnostic.range;
  const Position at = file.position(begin);
  const std::string number = std::to_string(at.line);
  const std::string gutter(number.size(), ' ');

  const std::string_view line = file.line_text(at.line);
  const std::size_t line_begin = file.line_begin(at.line);
  // Both offsets are clipped to the line, so a range over several lines is underlined on its first
  // only. With a 10-byte line at 100, the range 104 to 130 gives 4 and 10.
  const std::size_t from = std::min(begin - line_begin, line.size());
  // Taking the larger of `end` and `begin` keeps `to - from` from wrapping below zero.
  const std::size_t to = std::min(std::max(end, begin) - line_begin, line.size());
  const std::size_t indent = width(line.substr(0, from));
  // An empty range, or one that begins at the line end, still gets one caret.
  const std::size_t carets = std::max<std::size_t>(width(line.substr(from, to - from)), 1);

  const std::string text = expand_tabs(line);
  std::string out = "error: " + diagnostic.message + "\n";
  out += gutter + "--> " + file.name() + ":" + number + ":" + std::to_string(at.column) + "\n";
  out += gutter + " |\n";
  out += number + " |" + (text.empty() ? "" : " " + text) + "\n";
  out += gutter + " | " + std::string(indent, ' ') + std::string(carets, '^') + "\n";
  out += footer(diagnostic, gutter);
  return out + "\n";
}

std::string render(const Diagnostic& diagnostic) {
  return "error: " + diagnostic.message + "\n" + footer(diagnostic, "") + "\n";
}

}  // namespace morvel_expand
