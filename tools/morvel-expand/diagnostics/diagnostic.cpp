/*
 * Maps each message level to its printed word.
 */
#include "tools/morvel-expand/diagnostics/diagnostic.hpp"

namespace morvel_expand {

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error:
      return "error";
    case Level::Help:
      return "help";
    case Level::Note:
      return "note";
    case Level::FailureNote:
      return "failure-note";
  }
  // Reached only by a value that names no enumerator.
  return "error";
}

}  // namespace morvel_expand
