#include "tools/morvel-expand/input/read_input.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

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
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Unexpected(std::strerror(errno));
  auto text = read_all(file);
  std::fclose(file);
  return text;
}

Expected<std::string, std::string> read_standard_input() {
#ifdef _WIN32
  // The bytes as they are, as a file is read: no CRLF translation, no end at Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  return read_all(stdin);
}

}  // namespace morvel_expand
