// File access on Windows: a file is opened by its UTF-16 name, which every name has (the
// narrow `fopen` takes only names of the ANSI code page), and standard input is switched
// out of the C runtime's text mode.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "tools/morvel-expand/input/file_access.hpp"
#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {

std::FILE* open_for_reading(const std::string& path) {
  return _wfopen(path_from_utf8(path).c_str(), L"rb");
}

void read_standard_input_as_bytes() { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace morvel_expand
#endif
