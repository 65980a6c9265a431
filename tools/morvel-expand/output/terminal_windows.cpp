// The terminal on Windows: a stream is a terminal when it is a console. The C runtime writes
// its streams in text mode, which would turn every `\n` into `\r\n`, so both are switched to
// binary; and what goes to a console is written as UTF-16, which it shows whatever its code
// page, where the C runtime's bytes would be read in that code page (and, by some runtimes,
// one byte at a time). What changes on the console is put back at exit.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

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

// The length of the part of `text` that ends with a whole UTF-8 sequence: a sequence cut
// at the end waits for the rest of it.
std::size_t complete_length(const std::string& text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? text.size() - back : text.size();
  }
  return text.size();
}

// An unbuffered stream buffer that writes UTF-8 to a console as UTF-16; bytes that are not
// UTF-8 show as U+FFFD.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;
  ~ConsoleBuffer() override { write(pending_.size()); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    write(complete_length(pending_));
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    write(complete_length(pending_));
    return count;
  }

 private:
  // Writes the first `length` bytes of what is pending.
  void write(std::size_t length) {
    if (length == 0) return;
    const int size = static_cast<int>(length);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, pending_.data(), size, wide.data(), size)));
    pending_.erase(0, length);
    for (std::size_t written = 0; written < wide.size();) {
      DWORD count = 0;
      if (!WriteConsoleW(console_, wide.data() + written, static_cast<DWORD>(wide.size() - written),
                         &count, nullptr) ||
          count == 0) {
        return;
      }
      written += count;
    }
  }

  HANDLE console_;
  std::string pending_;
};

// `stream` written through a ConsoleBuffer for as long as this lives; the stream's own
// buffer is given back before this goes, so that nothing writes to a buffer that is gone.
class ConsoleStream {
 public:
  ConsoleStream(std::ostream& stream, HANDLE console)
      : stream_(stream), buffer_(console), original_(stream.rdbuf(&buffer_)) {}
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;
  ~ConsoleStream() { stream_.rdbuf(original_); }

 private:
  std::ostream& stream_;
  ConsoleBuffer buffer_;
  std::streambuf* original_;
};

// The console that colour was turned on for (none when unchanged), and its mode before.
HANDLE coloured_console = nullptr;
DWORD original_mode = 0;

void restore_console() {
  if (coloured_console != nullptr) SetConsoleMode(coloured_console, original_mode);
}

}  // namespace

void prepare_standard_output() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (is_terminal(StandardStream::Output)) {
    static ConsoleStream output(std::cout, handle(StandardStream::Output));
  }
  if (is_terminal(StandardStream::Error)) {
    static ConsoleStream error(std::cerr, handle(StandardStream::Error));
  }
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
  std::atexit(restore_console);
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
