// File access on POSIX systems: a name is its bytes, and a stream's bytes are never changed.
#ifndef _WIN32
#include "tools/morvel-expand/input/file_access.hpp"

#include <sys/stat.h>

namespace morvel_expand {

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::optional<std::size_t> regular_file_size(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::size_t>(status.st_size);
}

void read_standard_input_as_bytes() {}

}  // namespace morvel_expand
#endif
