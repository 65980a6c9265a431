/*
 * Appends texts to a stream, with two flags kept between calls deciding which separators go before
 * each name line.
 */
#include "tools/morvel-expand/output/expansion_writer.hpp"

namespace morvel_expand {

void ExpansionWriter::write(std::string_view name, std::string_view text) {
  if (name_each_) {
    if (!at_line_start_) out_ << '\n';
    if (!first_) out_ << '\n';
    out_ << "// " << name << '\n';
  }
  out_ << text;
  first_ = false;
  // An empty text leaves the line state unchanged.
  if (!text.empty()) at_line_start_ = text.back() == '\n';
}

}  // namespace morvel_expand
