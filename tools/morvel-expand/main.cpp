// morvel-expand: expands the literal and format-description macros of Rust source files
// with the same core the compiler runs, and reports their errors as rustc does.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/morvel-expand/diagnostics/json_diagnostic.hpp"
#include "tools/morvel-expand/diagnostics/render.hpp"
#include "tools/morvel-expand/expand/expand_file.hpp"
#include "tools/morvel-expand/input/cargo_subcommand.hpp"
#include "tools/morvel-expand/input/command_line.hpp"
#include "tools/morvel-expand/input/read_input.hpp"
#include "tools/morvel-expand/input/source_tree.hpp"
#include "tools/morvel-expand/output/expansion_writer.hpp"
#include "tools/morvel-expand/output/rustfmt.hpp"
#include "tools/morvel-expand/output/terminal.hpp"

namespace {

using morvel_expand::Diagnostic;
using morvel_expand::MessageFormat;
using morvel_expand::SourceFile;
using morvel_expand::StandardStream;

// Exit statuses.
constexpr int kExpanded = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// What a terminal user who named no input sees instead of a wait on the keyboard.
constexpr std::string_view kNoInput =
    "Give the files to expand, a directory with --check, `-e EXPR`, or `-` to read standard\n"
    "input; `morvel-expand --help` lists every option.\n";

// Writes diagnostics to standard error in the chosen format and keeps the exit status.
class Reporter {
 public:
  Reporter(MessageFormat format, bool colour)
      : format_(format), colour_(colour), width_(morvel_expand::terminal_width()) {}

  void report(const Diagnostic& diagnostic, const SourceFile* file, int status_if_failed) {
    if (format_ == MessageFormat::Json) {
      std::cerr << to_json(diagnostic, file, render(diagnostic, file, false, width_)) << '\n';
    } else {
      std::cerr << render(diagnostic, file, colour_, width_);
    }
    ++errors_;
    if (!diagnostic.code.empty()) codes_.insert(diagnostic.code);
    status_ = std::max(status_, status_if_failed);
  }

  // An error with no place in a source: a path that cannot be read or used.
  void report_bad_path(std::string message) {
    report({std::move(message), {}, {}}, nullptr, kBadUsage);
  }

  // The closing count, as rustc ends a failed compilation.
  int finish() {
    if (errors_ > 0) {
      const std::string count = std::to_string(errors_);
      report({"aborting due to " + (errors_ == 1 ? "1 previous error" : count + " previous errors"),
              {},
              {}},
             nullptr, kFailed);
      note_error_codes();
    }
    return status_;
  }

 private:
  MessageFormat format_;
  bool colour_;
  std::optional<std::size_t> width_;
  int status_ = kExpanded;
  std::size_t errors_ = 0;
  std::set<std::string_view> codes_;

  // rustc's pointers to `rustc --explain` for the error codes it reported, after the count.
  void note_error_codes() const {
    if (codes_.empty()) return;
    auto note = [this](std::string message) {
      const Diagnostic diagnostic{std::move(message), {}, {}, morvel_expand::Level::FailureNote};
      const std::string rendered = render(diagnostic, nullptr, false, width_);
      std::cerr << (format_ == MessageFormat::Json ? to_json(diagnostic, nullptr, rendered) + "\n"
                                                   : rendered);
    };
    const std::string first(*codes_.begin());
    if (codes_.size() == 1) {
      note("For more information about this error, try `rustc --explain " + first + "`.");
      return;
    }
    // rustc lists nine codes at most.
    std::string listed;
    std::size_t count = 0;
    for (std::string_view code : codes_) {
      if (count++ == 9) break;
      listed += (listed.empty() ? "" : ", ") + std::string(code);
    }
    note("Some errors have detailed explanations: " + listed + (codes_.size() > 9 ? "..." : "."));
    note("For more information about an error, try `rustc --explain " + first + "`.");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  const bool cargo_subcommand = morvel_expand::is_cargo_subcommand(args);
  // The arguments after the program's name and, as `cargo morvel-expand`, the subcommand's.
  const std::size_t names = cargo_subcommand ? 2 : 1;
  auto options =
      morvel_expand::parse_command_line(std::span(args).subspan(std::min(names, args.size())));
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
                      (options->colour == morvel_expand::Colour::Auto &&
                       morvel_expand::is_colour_terminal(StandardStream::Error));
  Reporter reporter(options->message_format, colour);
  const bool named_input = options->expression || !options->paths.empty();
  if (cargo_subcommand && !named_input) {
    const auto package = morvel_expand::find_package_directory();
    if (!package) {
      reporter.report_bad_path(package.error());
      return reporter.finish();
    }
    options->check = true;
    options->paths.push_back(*package);
  } else if (!named_input && morvel_expand::is_terminal(StandardStream::Input)) {
    std::cerr << morvel_expand::kUsage << "\n\n" << kNoInput;
    return kBadUsage;
  }

  morvel_expand::ExpansionWriter writer(std::cout, options->paths.size() > 1);
  auto expand = [&](const SourceFile& file) {
    auto expansion = morvel_expand::expand_file(file, !options->check);
    for (const Diagnostic& diagnostic : expansion.diagnostics) {
      reporter.report(diagnostic, &file, kFailed);
    }
    if (!expansion.text) return;
    std::string text = *std::move(expansion.text);
    if (options->format) text = morvel_expand::format_with_rustfmt(std::move(text));
    // An expression from the command line has no line end of its own.
    if (options->expression && !text.ends_with('\n')) text += '\n';
    writer.write(file.name(), text);
  };
  auto expand_path = [&](const std::string& path) {
    auto text = morvel_expand::read_file(path);
    if (!text) {
      reporter.report_bad_path("couldn't read `" + path + "`: " + text.error());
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
      auto text = morvel_expand::read_standard_input();
      if (!text) {
        reporter.report_bad_path("couldn't read `<stdin>`: " + text.error());
        continue;
      }
      expand(SourceFile("<stdin>", *std::move(text)));
    } else if (!std::filesystem::is_directory(path, error)) {
      expand_path(path);
    } else if (!options->check) {
      reporter.report_bad_path("`" + path +
                               "` is a directory; use `--check` to check every file below it");
    } else {
      morvel_expand::SourceTree tree = morvel_expand::find_rust_files(path);
      for (const std::string& message : tree.errors) reporter.report_bad_path(message);
      for (std::string& file : tree.files) {
        // The files below the current directory are named from it, as cargo names them.
        if (path == "." && file.starts_with("./")) file.erase(0, 2);
        expand_path(file);
      }
    }
  }
  return reporter.finish();
}
