#include "tools/morvel-expand/input/read_input.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/morvel-expand/input/file_access.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::Expected;
using morvel_macros::Unexpected;

// Reads `file` to its end; an error is the system's words for it.
Expected<std::string, std::string> read_all(std::FILE* file) {
  std::string text;
  char buffer[1 << 16];
  std::size_t count = 0;
  errno = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  if (std::ferror(file) != 0) return Unexpected(std::strerror(errno));
  return text;
}

}  // namespace

Expected<std::string, std::string> read_file(const std::string& path) {
  std::FILE* file = open_for_reading(path);
  if (file == nullptr) return Unexpected(std::strerror(errno));
  auto text = read_all(file);
  std::fclose(file);
  return text;
}

Expected<std::string, std::string> read_standard_input() {
  read_standard_input_as_bytes();
  return read_all(stdin);
}

}  // namespace morvel_expand
