#include "tools/morvel-expand/output/terminal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <io.h>

#include "tools/morvel-expand/output/windows_api.hpp"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace morvel_expand {
namespace {

std::FILE* file(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input:
      return stdin;
    case StandardStream::Output:
      return stdout;
    case StandardStream::Error:
      return stderr;
  }
  return nullptr;
}

#ifdef _WIN32
int descriptor(StandardStream stream) { return _fileno(file(stream)); }
#else
int descriptor(StandardStream stream) { return fileno(file(stream)); }
#endif

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool is_terminal(StandardStream stream) {
#ifdef _WIN32
  return _isatty(descriptor(stream)) != 0;
#else
  return isatty(descriptor(stream)) == 1;
#endif
}

bool is_colour_terminal(StandardStream stream) {
  // The conventions every colouring tool follows: https://no-color.org, and `TERM=dumb` for a
  // terminal that shows escape sequences as text.
  if (is_set("NO_COLOR")) return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  return is_terminal(stream);
}

std::optional<std::size_t> terminal_width() {
  for (StandardStream stream :
       {StandardStream::Output, StandardStream::Input, StandardStream::Error}) {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor(stream))),
                                   &info) != 0) {
      const int columns = info.srWindow.Right - info.srWindow.Left + 1;
      if (columns > 0) return static_cast<std::size_t>(columns);
    }
#else
    winsize size{};
    if (ioctl(descriptor(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
  }
  return std::nullopt;
}

}  // namespace morvel_expand
