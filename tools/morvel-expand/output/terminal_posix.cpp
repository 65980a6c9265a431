// The terminal on POSIX systems: a stream is a terminal when isatty says so, and takes the
// tool's bytes, escapes included, as they are.
#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>

#include "tools/morvel-expand/output/terminal.hpp"

namespace morvel_expand {
namespace {

int descriptor(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input:
      return STDIN_FILENO;
    case StandardStream::Output:
      return STDOUT_FILENO;
    case StandardStream::Error:
      return STDERR_FILENO;
  }
  return -1;
}

}  // namespace

void prepare_standard_output() {}

bool is_terminal(StandardStream stream) { return isatty(descriptor(stream)) == 1; }

bool enable_colour_escapes(StandardStream) { return true; }

std::optional<std::size_t> terminal_width() {
  for (StandardStream stream :
       {StandardStream::Output, StandardStream::Input, StandardStream::Error}) {
    winsize size{};
    if (ioctl(descriptor(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  }
  return std::nullopt;
}

}  // namespace morvel_expand
#endif
