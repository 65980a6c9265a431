// morvel-expand: expands the literal and format-description macros of Rust source files
// with the same core the compiler runs, and reports their errors as rustc does.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <expected>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/morvel-expand/command_line.hpp"
#include "tools/morvel-expand/expand_file.hpp"
#include "tools/morvel-expand/render.hpp"

namespace {

using morvel_expand::Diagnostic;
using morvel_expand::SourceFile;

// Exit statuses.
constexpr int kExpanded = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

std::expected<std::string, std::string> read_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::unexpected(std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) return std::unexpected(std::strerror(error));
  return text;
}

std::string read_stdin() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

struct Run {
  int status = kExpanded;
  std::size_t errors = 0;

  void report(const Diagnostic& diagnostic, const SourceFile* file, int status_if_failed) {
    std::cerr << (file != nullptr ? render(diagnostic, *file) : render(diagnostic));
    ++errors;
    status = std::max(status, status_if_failed);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto options = morvel_expand::parse_command_line(args);
  if (!options) {
    std::cerr << "error: " << options.error() << "\n\n" << morvel_expand::kUsage << "\n";
    return kBadUsage;
  }
  if (options->help) {
    std::cout << morvel_expand::kUsage << "\n";
    return kExpanded;
  }

  std::vector<std::string> names = options->files;
  if (names.empty() && !options->expression) names.emplace_back("-");

  Run run;
  auto expand = [&](SourceFile file) {
    const auto expansion = morvel_expand::expand_file(file);
    for (const Diagnostic& diagnostic : expansion.diagnostics) {
      run.report(diagnostic, &file, kFailed);
    }
    if (options->check || !expansion.text) return;
    std::cout << *expansion.text;
    // An expression from the command line has no line end of its own.
    if (options->expression && !expansion.text->ends_with('\n')) std::cout << '\n';
  };

  if (options->expression) expand(SourceFile("<expr>", *options->expression));
  for (const std::string& name : names) {
    if (name == "-") {
      expand(SourceFile("<stdin>", read_stdin()));
      continue;
    }
    auto text = read_file(name);
    if (!text) {
      run.report({"couldn't read `" + name + "`: " + text.error(), std::nullopt, {}}, nullptr,
                 kBadUsage);
      continue;
    }
    expand(SourceFile(name, *std::move(text)));
  }

  if (run.errors > 0) {
    const std::string count = std::to_string(run.errors);
    run.report(
        {"aborting due to " + (run.errors == 1 ? "1 previous error" : count + " previous errors"),
         std::nullopt,
         {}},
        nullptr, kFailed);
  }
  return run.status;
}
