#pragma once

#include <ostream>
#include <string_view>

namespace morvel_expand {

/// Writes expanded sources one after another. With several inputs each is preceded by a
/// `// NAME` comment line, the ones after the first also by a blank line, so that the whole
/// output still reads as Rust and says where each input begins.
class ExpansionWriter {
 public:
  ExpansionWriter(std::ostream& out, bool name_each) : out_(out), name_each_(name_each) {}

  void write(std::string_view name, std::string_view text);

 private:
  std::ostream& out_;
  bool name_each_;
  bool first_ = true;
  // Whether what was written last ends a line, so a comment can start the next one.
  bool at_line_start_ = true;
};

}  // namespace morvel_expand
