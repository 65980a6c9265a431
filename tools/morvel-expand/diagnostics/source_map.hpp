#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvel_expand {

/// A line and column, both from 1; the column counts characters, not bytes.
struct Position {
  std::size_t line;
  std::size_t column;
};

/// A named source text and where its lines begin. The lines are found the first time a
/// position is asked for, so one object is for one thread at a time.
class SourceFile {
 public:
  SourceFile(std::string name, std::string text);

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }

  /// Where the byte at `offset` is (`offset` may be the end of the text).
  Position position(std::size_t offset) const;
  /// The byte offset at which line `line` begins.
  std::size_t line_begin(std::size_t line) const;
  /// The text of line `line` without its line end (`\n` or `\r\n`), nor, on line 1, a byte
  /// order mark; columns count from its start.
  std::string_view line_text(std::size_t line) const;
  /// The byte offset at which `line_text(line)` begins: the line's first byte, but past a
  /// byte order mark on line 1.
  std::size_t text_begin(std::size_t line) const;

 private:
  std::string name_;
  std::string text_;
  // Where the lines begin: a file checked without an error never needs them.
  const std::vector<std::size_t>& line_begins() const;
  mutable std::vector<std::size_t> line_begins_;
};

}  // namespace morvel_expand
