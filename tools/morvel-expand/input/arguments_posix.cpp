// utf8_arguments on POSIX systems: `main`'s own arguments.
#ifndef _WIN32
#include "tools/morvel-expand/input/arguments.hpp"

namespace morvel_expand {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace morvel_expand
#endif
