// File access on POSIX systems: a name is its bytes, and a stream's bytes are never changed.
#ifndef _WIN32
#include "tools/morvel-expand/input/file_access.hpp"

namespace morvel_expand {

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

void read_standard_input_as_bytes() {}

}  // namespace morvel_expand
#endif
