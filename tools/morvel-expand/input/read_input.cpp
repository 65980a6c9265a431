#include "tools/morvel-expand/input/read_input.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/morvel-expand/input/file_access.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::Expected;
using morvel_macros::Unexpected;

// Reads `file` to its end; an error is the system's words for it. The bytes go straight into
// the text, sized by the file's length where the system knows it: a file of the tree is one
// read, with no copy through a buffer and no growing.
Expected<std::string, std::string> read_all(std::FILE* file) {
  // One byte more than the length, for the read that finds the end.
  const std::optional<std::size_t> known = regular_file_size(file);
  std::string text(known ? *known + 1 : std::size_t{1} << 16, '\0');
  std::size_t size = 0;
  errno = 0;
  for (;;) {
    size += std::fread(text.data() + size, 1, text.size() - size, file);
    if (size < text.size()) break;
    // Longer than it was when its length was asked, or of no known length.
    text.resize(text.size() * 2);
  }
  if (std::ferror(file) != 0) return Unexpected(std::strerror(errno));
  text.resize(size);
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
