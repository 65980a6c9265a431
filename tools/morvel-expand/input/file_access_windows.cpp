// File access on Windows: a file is opened by its UTF-16 name, which every name has (the
// narrow `fopen` takes only names of the ANSI code page), and standard input is switched
// out of the C runtime's text mode.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "tools/morvel-expand/input/file_access.hpp"
#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {

std::FILE* open_for_reading(const std::string& path) {
  return _wfopen(path_from_utf8(path).c_str(), L"rb");
}

std::optional<std::size_t> regular_file_size(std::FILE* file) {
  struct _stat64 status {};
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(status.st_size);
}

void read_standard_input_as_bytes() { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace morvel_expand
#endif
