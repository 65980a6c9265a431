#include "tools/morvel-expand/output/terminal.hpp"

#include <cstdlib>
#include <string_view>

namespace morvel_expand {
namespace {

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool is_colour_terminal(StandardStream stream) {
  // The conventions every colouring tool follows: https://no-color.org, and `TERM=dumb` for a
  // terminal that shows escape sequences as text.
  if (is_set("NO_COLOR")) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  return is_terminal(stream);
}

}  // namespace morvel_expand
