// morvel-expand: expands the literal and format-description macros of Rust source files
// with the same core the compiler runs, and reports their errors as rustc does.

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "src/proc_macro/expected.hpp"
#include "tools/morvel-expand/command_line.hpp"
#include "tools/morvel-expand/expand_file.hpp"
#include "tools/morvel-expand/json_diagnostic.hpp"
#include "tools/morvel-expand/render.hpp"
#include "tools/morvel-expand/source_tree.hpp"

namespace {

using morvel_expand::Diagnostic;
using morvel_expand::MessageFormat;
using morvel_expand::SourceFile;
using morvel_macros::Expected;
using morvel_macros::Unexpected;

// Exit statuses.
constexpr int kExpanded = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

Expected<std::string, std::string> read_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Unexpected(std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) return Unexpected(std::strerror(error));
  return text;
}

std::string read_stdin() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

// The width of the terminal that standard output, input or error is, asked in that order
// as rustc asks; none when none is a terminal.
std::optional<std::size_t> terminal_width() {
  for (int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  }
  return std::nullopt;
}

// Writes diagnostics to standard error in the chosen format and keeps the exit status.
class Reporter {
 public:
  Reporter(MessageFormat format, bool colour)
      : format_(format), colour_(colour), width_(terminal_width()) {}

  void report(const Diagnostic& diagnostic, const SourceFile* file, int status_if_failed) {
    if (format_ == MessageFormat::Json) {
      std::cerr << to_json(diagnostic, file, render(diagnostic, file, false, width_)) << '\n';
    } else {
      std::cerr << render(diagnostic, file, colour_, width_);
    }
    ++errors_;
    status_ = std::max(status_, status_if_failed);
  }

  // The closing count, as rustc ends a failed compilation.
  int finish() {
    if (errors_ > 0) {
      const std::string count = std::to_string(errors_);
      report({"aborting due to " + (errors_ == 1 ? "1 previous error" : count + " previous errors"),
              {},
              {}},
             nullptr, kFailed);
    }
    return status_;
  }

 private:
  MessageFormat format_;
  bool colour_;
  std::optional<std::size_t> width_;
  int status_ = kExpanded;
  std::size_t errors_ = 0;
};

bool stderr_is_terminal() { return isatty(fileno(stderr)) == 1; }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto options = morvel_expand::parse_command_line(args);
  if (!options) {
    std::cerr << "error: " << options.error() << "\n\n" << morvel_expand::kUsage << "\n";
    return kBadUsage;
  }
  if (options->help) {
    std::cout << morvel_expand::help_text();
    return kExpanded;
  }
  if (options->version) {
    std::cout << morvel_expand::kVersion << "\n";
    return kExpanded;
  }

  const bool colour = options->colour == morvel_expand::Colour::Always ||
                      (options->colour == morvel_expand::Colour::Auto && stderr_is_terminal());
  Reporter reporter(options->message_format, colour);
  auto expand = [&](const SourceFile& file) {
    const auto expansion = morvel_expand::expand_file(file, !options->check);
    for (const Diagnostic& diagnostic : expansion.diagnostics) {
      reporter.report(diagnostic, &file, kFailed);
    }
    if (!expansion.text) return;
    std::cout << *expansion.text;
    // An expression from the command line has no line end of its own.
    if (options->expression && !expansion.text->ends_with('\n')) std::cout << '\n';
  };
  auto expand_path = [&](const std::string& path) {
    auto text = read_file(path);
    if (!text) {
      reporter.report({"couldn't read `" + path + "`: " + text.error(), {}, {}}, nullptr,
                      kBadUsage);
      return;
    }
    expand(SourceFile(path, *std::move(text)));
  };

  std::vector<std::string> paths = options->paths;
  if (paths.empty() && !options->expression) paths.emplace_back("-");
  if (options->expression) expand(SourceFile("<expr>", *options->expression));
  for (const std::string& path : paths) {
    std::error_code error;
    if (path == "-") {
      expand(SourceFile("<stdin>", read_stdin()));
    } else if (options->check && std::filesystem::is_directory(path, error)) {
      const morvel_expand::SourceTree tree = morvel_expand::find_rust_files(path);
      for (const std::string& message : tree.errors) {
        reporter.report({message, {}, {}}, nullptr, kBadUsage);
      }
      for (const std::string& file : tree.files) expand_path(file);
    } else {
      expand_path(path);
    }
  }
  return reporter.finish();
}
