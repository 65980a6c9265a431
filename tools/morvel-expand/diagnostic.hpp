#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/proc_macro/source_lexer.hpp"

namespace morvel_expand {

/// One error as the tool reports it.
struct Diagnostic {
  /// The text after `error: `.
  std::string message;
  /// The bytes of the file that the carets underline; none for an error of no place.
  std::optional<morvel_macros::proc_macro::ByteRange> range;
  /// Footer lines, each shown as `= help: <text>`.
  std::vector<std::string> help;
};

}  // namespace morvel_expand
