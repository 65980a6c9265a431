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
#include "tools/morvel-expand/diagnostics/report.hpp"
#include "tools/morvel-expand/expand/expand_file.hpp"
#include "tools/morvel-expand/input/arguments.hpp"
#include "tools/morvel-expand/input/cargo_subcommand.hpp"
#include "tools/morvel-expand/input/command_line.hpp"
#include "tools/morvel-expand/input/edition_resolver.hpp"
#include "tools/morvel-expand/input/package_macros.hpp"
#include "tools/morvel-expand/input/read_input.hpp"
#include "tools/morvel-expand/input/source_tree.hpp"
#include "tools/morvel-expand/input/utf8_path.hpp"
#include "tools/morvel-expand/output/expansion_writer.hpp"
#include "tools/morvel-expand/output/ordered_jobs.hpp"
#include "tools/morvel-expand/output/rustfmt.hpp"
#include "tools/morvel-expand/output/terminal.hpp"

namespace {

using morvel_expand::Diagnostic;
using morvel_expand::ManifestError;
using morvel_expand::MessageFormat;
using morvel_expand::Report;
using morvel_expand::ReportStyle;
using morvel_expand::SourceFile;
using morvel_expand::StandardStream;
using morvel_macros::proc_macro::Edition;

// Exit statuses.
constexpr int kExpanded = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// What a terminal user who named no input sees instead of a wait on the keyboard.
constexpr std::string_view kNoInput =
    "Give the files to expand, a directory with --check, `-e EXPR`, or `-` to read standard\n"
    "input; `morvel-expand --help` lists every option.\n";

// What one input gives: its diagnostics and, unless checking, its expanded text and its name;
// or the manifest that keeps its edition from being known, reported before the first input it
// keeps from being checked. The error lives in a resolver, which lives as long as the run.
struct InputOutput {
  std::string name;
  Report report;
  std::optional<std::string> text;
  const ManifestError* manifest = nullptr;
};

// The output of an input that is only an error with no place in a source.
InputOutput only(Report report) {
  InputOutput output;
  output.report = std::move(report);
  return output;
}

// Writes the reports of the inputs to standard error, in order, and keeps the exit status.
class Reporter {
 public:
  explicit Reporter(ReportStyle style) : style_(style) {}

  void write(const Report& report) {
    if (!report.text.empty()) std::cerr << report.text;
    errors_ += report.errors;
    codes_.insert(report.codes.begin(), report.codes.end());
    status_ = std::max(status_, report.status);
  }

  // The closing count, as rustc ends a failed compilation.
  int finish() {
    if (errors_ > 0) {
      const std::string count = std::to_string(errors_);
      Report report;
      report.add(
          style_,
          {"aborting due to " + (errors_ == 1 ? "1 previous error" : count + " previous errors"),
           {},
           {}},
          nullptr, kFailed);
      std::cerr << report.text;
      status_ = std::max(status_, report.status);
      note_error_codes();
    }
    return status_;
  }

 private:
  ReportStyle style_;
  int status_ = kExpanded;
  std::size_t errors_ = 0;
  std::set<std::string_view> codes_;

  // rustc's pointers to `rustc --explain` for the error codes it reported, after the count.
  void note_error_codes() const {
    if (codes_.empty()) return;
    auto note = [this](std::string message) {
      const Diagnostic diagnostic{std::move(message), {}, {}, morvel_expand::Level::FailureNote};
      const std::string rendered = render(diagnostic, nullptr, false, style_.width);
      std::cerr << (style_.json ? to_json(diagnostic, nullptr, rendered) + "\n" : rendered);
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

// An error with no place in a source: a path that cannot be read or used.
Report bad_path(const ReportStyle& style, std::string message) {
  Report report;
  report.add(style, {std::move(message), {}, {}}, nullptr, kBadUsage);
  return report;
}

// A manifest that keeps the edition of files from being known, at its place in it.
Report manifest_error(const ReportStyle& style, const ManifestError& error) {
  Diagnostic diagnostic{error.message, {}, {}};
  if (error.range) diagnostic.spans.push_back({*error.range, true, {}});
  for (const std::string& cause : error.causes) {
    diagnostic.children.push_back({morvel_expand::Level::Note, cause});
  }
  const SourceFile manifest(error.path, error.text);
  Report report;
  report.add(style, diagnostic, error.range ? &manifest : nullptr, kBadUsage);
  return report;
}

}  // namespace

int main(int argc, char** argv) {
  morvel_expand::prepare_standard_output();
  const std::vector<std::string> arguments = morvel_expand::utf8_arguments(argc, argv);
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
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

  const bool colour = (options->colour == morvel_expand::Colour::Always ||
                       (options->colour == morvel_expand::Colour::Auto &&
                        morvel_expand::is_colour_terminal(StandardStream::Error))) &&
                      morvel_expand::enable_colour_escapes(StandardStream::Error);
  // Read by every worker, changed by none.
  const ReportStyle style{options->message_format == MessageFormat::Json, colour,
                          morvel_expand::terminal_width()};
  Reporter reporter(style);
  const bool named_input = options->expression || !options->paths.empty();
  if (cargo_subcommand && !named_input) {
    const auto package = morvel_expand::find_package_directory();
    if (!package) {
      reporter.write(bad_path(style, package.error()));
      return reporter.finish();
    }
    options->check = true;
    options->paths.push_back(*package);
  } else if (!named_input && morvel_expand::is_terminal(StandardStream::Input)) {
    std::cerr << morvel_expand::kUsage << "\n\n" << kNoInput;
    return kBadUsage;
  }

  // Each input is a job that gives its output; workers run the jobs of `--check`, and the
  // outputs are written here in the inputs' order. Expansions run one at a time, as each
  // may start rustfmt.
  const std::size_t workers = options->check ? options->jobs.value_or(0) : 1;
  morvel_expand::ExpansionWriter writer(std::cout, options->paths.size() > 1);
  const auto edition = options->edition.value_or(morvel_expand::kEditionWithoutManifest);
  // Before the jobs, whose outputs point into the resolver; both shared by the workers.
  morvel_expand::EditionResolver editions(edition);
  morvel_expand::PackageMacros package_macros;
  // Written in the inputs' order, so that a manifest is reported at the same place whichever
  // worker met it first.
  std::set<std::string> reported_manifests;
  morvel_expand::OrderedJobs<InputOutput> jobs(workers, [&](InputOutput output) {
    if (output.manifest != nullptr && reported_manifests.insert(output.manifest->path).second) {
      reporter.write(manifest_error(style, *output.manifest));
    }
    reporter.write(output.report);
    if (output.text) writer.write(output.name, *output.text);
  });
  // `on_disk`: the file is read from its path, so that its package is the one around it.
  auto expand = [&](const SourceFile& file, Edition file_edition, bool on_disk) {
    InputOutput output;
    morvel_expand::DefinedElsewhere defined_elsewhere;
    if (on_disk) defined_elsewhere = [&] { return package_macros.defined_around(file.name()); };
    auto expansion =
        morvel_expand::expand_file(file, !options->check, file_edition, defined_elsewhere);
    for (const Diagnostic& diagnostic : expansion.diagnostics) {
      output.report.add(style, diagnostic, &file, kFailed);
    }
    if (!expansion.text) return output;
    std::string text = *std::move(expansion.text);
    if (options->format) text = morvel_expand::format_with_rustfmt(std::move(text), file_edition);
    // An expression from the command line has no line end of its own.
    if (options->expression && !text.ends_with('\n')) text += '\n';
    output.name = file.name();
    output.text = std::move(text);
    return output;
  };
  auto expand_path = [&](std::string path) {
    morvel_macros::Expected<Edition, const ManifestError*> file_edition = edition;
    if (!options->edition) file_edition = editions.edition_of(path);
    // Every file of the package is left unchecked; its manifest is reported once.
    if (!file_edition) {
      InputOutput output;
      output.manifest = file_edition.error();
      return output;
    }
    auto text = morvel_expand::read_file(path);
    if (!text) {
      return only(bad_path(style, "couldn't read `" + path + "`: " + text.error()));
    }
    return expand(SourceFile(std::move(path), *std::move(text)), *file_edition, true);
  };
  auto report_bad_path = [&](std::string message) {
    jobs.give([report = bad_path(style, std::move(message))] { return only(report); });
  };
  auto give_path = [&](std::string path) {
    jobs.give([&, path = std::move(path)]() mutable { return expand_path(std::move(path)); });
  };

  std::vector<std::string> paths = options->paths;
  if (paths.empty() && !options->expression) paths.emplace_back("-");
  if (options->expression) {
    jobs.give([&] { return expand(SourceFile("<expr>", *options->expression), edition, false); });
  }
  for (const std::string& path : paths) {
    std::error_code error;
    if (path == "-") {
      jobs.give([&] {
        auto text = morvel_expand::read_standard_input();
        if (!text) {
          return only(bad_path(style, "couldn't read `<stdin>`: " + text.error()));
        }
        return expand(SourceFile("<stdin>", *std::move(text)), edition, false);
      });
    } else if (!std::filesystem::is_directory(morvel_expand::path_from_utf8(path), error)) {
      give_path(path);
    } else if (!options->check) {
      report_bad_path("`" + path + "` is a directory; use `--check` to check every file below it");
    } else {
      morvel_expand::walk_rust_files(
          path,
          [&](std::string file) {
            // The files below the current directory are named from it, as cargo names them.
            if (path == "." && file.starts_with("./")) file.erase(0, 2);
            give_path(std::move(file));
          },
          report_bad_path);
    }
  }
  jobs.finish();
  return reporter.finish();
}
