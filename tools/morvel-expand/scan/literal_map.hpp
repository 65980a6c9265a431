#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// Where the bytes that a string literal denotes are written in its text.
struct LiteralMap {
  /// For each denoted byte, the bytes of the text that write it: a plain character (all of
  /// its UTF-8 bytes), a whole escape (`\n`, `\x5b`, `\u{5b}`), or the two bytes of a CRLF
  /// read as one line feed. A line continuation writes no byte.
  std::vector<morvel_macros::proc_macro::ByteRange> sources;
  /// The closing quote: what a position past the last byte stands for.
  morvel_macros::proc_macro::ByteRange closing_quote;
};

/// The map of a string, byte string, raw string or raw byte string literal's text, offsets
/// into `text`; nothing for any other text.
std::optional<LiteralMap> map_literal(std::string_view text);

}  // namespace morvel_expand
