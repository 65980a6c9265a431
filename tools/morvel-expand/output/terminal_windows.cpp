// The terminal on Windows: a stream is a terminal when it is a console. The C runtime writes
// its streams in text mode and a console decodes bytes in its own code page, so both are
// switched to what the tool writes, binary and UTF-8; what changes on the console is put
// back at exit.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "tools/morvel-expand/output/terminal.hpp"
#include "tools/morvel-expand/output/windows_api.hpp"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace morvel_expand {
namespace {

HANDLE handle(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input:
      return GetStdHandle(STD_INPUT_HANDLE);
    case StandardStream::Output:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case StandardStream::Error:
      return GetStdHandle(STD_ERROR_HANDLE);
  }
  return nullptr;
}

// The console's state before this process changed it: the output code page (0 when
// unchanged), and the mode of the console that colour was turned on for (none when unchanged).
UINT original_code_page = 0;
HANDLE coloured_console = nullptr;
DWORD original_mode = 0;

void restore_console() {
  // What the C runtime still holds is written in the code page it was meant for.
  std::fflush(stdout);
  std::fflush(stderr);
  if (original_code_page != 0) SetConsoleOutputCP(original_code_page);
  if (coloured_console != nullptr) SetConsoleMode(coloured_console, original_mode);
}

}  // namespace

void prepare_standard_output() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::atexit(restore_console);
  if (!is_terminal(StandardStream::Output) && !is_terminal(StandardStream::Error)) return;
  const UINT code_page = GetConsoleOutputCP();
  if (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) original_code_page = code_page;
}

bool is_terminal(StandardStream stream) {
  DWORD mode = 0;
  return GetConsoleMode(handle(stream), &mode) != 0;
}

bool enable_colour_escapes(StandardStream stream) {
  const HANDLE console = handle(stream);
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) return true;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  if (!SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  coloured_console = console;
  original_mode = mode;
  return true;
}

std::optional<std::size_t> terminal_width() {
  for (StandardStream stream :
       {StandardStream::Output, StandardStream::Input, StandardStream::Error}) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(handle(stream), &info) != 0) {
      const int columns = info.srWindow.Right - info.srWindow.Left + 1;
      if (columns > 0) return static_cast<std::size_t>(columns);
    }
  }
  return std::nullopt;
}

}  // namespace morvel_expand
#endif
