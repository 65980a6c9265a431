#include "tools/morvel-expand/diagnostics/styled_buffer.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace morvel_expand {
namespace {

// rustc shows a tab as four columns.
constexpr std::size_t kTabWidth = 4;

struct Decoded {
  char32_t ch;
  std::size_t length;
};

// One UTF-8 sequence from the front of `text`; a byte that does not begin a well-formed one
// stands for itself.
Decoded decode(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80    ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 1;
  if (length == 1 || length > text.size()) return {lead, 1};
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) return {lead, 1};
    ch = (ch << 6) | (next & 0x3F);
  }
  return {ch, length};
}

// The ranges of characters that take two columns (East Asian Wide and Fullwidth) and of
// those that take none (combining marks, zero-width characters).
constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide = {{
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
}};
constexpr std::array<std::pair<char32_t, char32_t>, 6> kZeroWidth = {{
    {0x0300, 0x036F},
    {0x200B, 0x200F},
    {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
    {0xE0100, 0xE01EF},
}};

template <std::size_t N>
bool in(const std::array<std::pair<char32_t, char32_t>, N>& ranges, char32_t c) {
  for (const auto& [first, last] : ranges) {
    if (c >= first && c <= last) return true;
  }
  return false;
}

// What rustc writes for a character in a snippet where it does not write the character itself
// (a tab aside): a C0 control or DEL as its control picture (`␍`, `␛`), a control of text
// direction as `�`, the zero-width joiner as nothing; none for the other characters.
std::optional<std::string> shown_as(char32_t c) {
  if (c < 0x20) return std::string{'\xE2', '\x90', static_cast<char>(0x80 + c)};
  if (c == 0x7F) return "\u2421";
  if (c == 0x200D) return "";
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return "\uFFFD";
  return std::nullopt;
}

std::string_view codes(Style style) {
  switch (style) {
    case Style::Plain:
      return "";
    case Style::Level:
    case Style::PrimaryUnderline:
    case Style::PrimaryLabel:
      return "\x1b[1m\x1b[91m";
    case Style::Gutter:
    case Style::SecondaryUnderline:
    case Style::SecondaryLabel:
      return "\x1b[1m\x1b[94m";
    case Style::Title:
    case Style::FooterLevel:
      return "\x1b[1m";
    case Style::HelpLevel:
      return "\x1b[1m\x1b[96m";
    case Style::Addition:
      return "\x1b[92m";
    case Style::Removal:
      return "\x1b[91m";
  }
  return "";
}

}  // namespace

std::size_t char_width(char32_t c) {
  if (in(kZeroWidth, c)) return 0;
  if (c >= 0x20000 && c <= 0x3FFFD) return 2;
  return in(kWide, c) ? 2 : 1;
}

std::size_t display_width(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    const Decoded d = decode(text);
    if (d.ch == '\t') {
      columns += kTabWidth;
    } else if (const auto shown = shown_as(d.ch)) {
      columns += shown->empty() ? 0 : 1;
    } else {
      columns += char_width(d.ch);
    }
    text.remove_prefix(d.length);
  }
  return columns;
}

StyledBuffer::Cell& StyledBuffer::at(std::size_t row, std::size_t col) {
  if (rows_.size() <= row) rows_.resize(row + 1);
  std::vector<Cell>& cells = rows_[row];
  if (cells.size() <= col) cells.resize(col + 1);
  return cells[col];
}

void StyledBuffer::putc(std::size_t row, std::size_t col, std::string_view ch, Style style) {
  at(row, col) = {std::string(ch), style};
}

void StyledBuffer::puts(std::size_t row, std::size_t col, std::string_view text, Style style) {
  while (!text.empty()) {
    const Decoded d = decode(text);
    if (d.ch == '\t') {
      for (std::size_t k = 0; k < kTabWidth; ++k) putc(row, col++, " ", style);
    } else if (const auto shown = shown_as(d.ch)) {
      if (!shown->empty()) putc(row, col++, *shown, style);
    } else {
      const std::size_t width = char_width(d.ch);
      if (width == 0 && col > 0) {
        // A combining mark joins the character before it.
        at(row, col - 1).text += text.substr(0, d.length);
      } else {
        putc(row, col, text.substr(0, d.length), style);
        // A wide character covers the next column too.
        if (width == 2) putc(row, col + 1, "", style);
        col += width == 2 ? 2 : 1;
      }
    }
    text.remove_prefix(d.length);
  }
}

std::size_t StyledBuffer::push_row() {
  rows_.emplace_back();
  return rows_.size() - 1;
}

std::string StyledBuffer::render(bool colour) const {
  std::string out;
  for (const std::vector<Cell>& cells : rows_) {
    for (std::size_t i = 0; i < cells.size();) {
      const Style style = cells[i].style;
      std::string run;
      for (; i < cells.size() && cells[i].style == style; ++i) run += cells[i].text;
      if (colour && style != Style::Plain) {
        out += codes(style);
        out += run;
        out += "\x1b[0m";
      } else {
        out += run;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace morvel_expand
