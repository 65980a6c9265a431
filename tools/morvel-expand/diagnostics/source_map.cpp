#include "tools/morvel-expand/diagnostics/source_map.hpp"

#include <algorithm>

namespace morvel_expand {

SourceFile::SourceFile(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)) {}

const std::vector<std::size_t>& SourceFile::line_begins() const {
  if (!line_begins_.empty()) return line_begins_;
  line_begins_.push_back(0);
  // A line feed that ends the text begins no line of its own: rustc places the end of such a
  // text on the last line, after its line feed.
  for (std::size_t i = text_.find('\n'); i != text_.npos && i + 1 < text_.size();
       i = text_.find('\n', i + 1)) {
    line_begins_.push_back(i + 1);
  }
  return line_begins_;
}

std::size_t SourceFile::line_begin(std::size_t line) const { return line_begins()[line - 1]; }

Position SourceFile::position(std::size_t offset) const {
  const auto after = std::ranges::upper_bound(line_begins(), offset);
  const auto line = static_cast<std::size_t>(after - line_begins().begin());
  const std::size_t begin = std::min(text_begin(line), offset);
  const std::string_view before = std::string_view(text_).substr(begin, offset - begin);
  // UTF-8 continuation bytes do not start a character.
  const auto continuation = std::ranges::count_if(
      before, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
  // rustc reads a CRLF line end as a line feed alone, so its CR takes no column: that of the
  // line feed, and the end of a text whose last line feed ends it, are one nearer.
  const bool crlf_before = before.ends_with("\r\n") ||
                           (before.ends_with('\r') && offset < text_.size() && text_[offset] == '\n');
  return {line, before.size() - static_cast<std::size_t>(continuation) - (crlf_before ? 1 : 0) + 1};
}

std::size_t SourceFile::text_begin(std::size_t line) const {
  // A byte order mark is no part of the text: rustc drops it when it reads the file.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  return line == 1 && text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : line_begin(line);
}

std::string_view SourceFile::line_text(std::size_t line) const {
  const std::size_t begin = text_begin(line);
  const std::size_t end = line < line_begins().size() ? line_begins()[line] : text_.size();
  std::string_view text = std::string_view(text_).substr(begin, end - begin);
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return text;
}

}  // namespace morvel_expand
