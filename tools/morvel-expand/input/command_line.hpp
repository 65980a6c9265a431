#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/proc_macro/edition.hpp"
#include "src/proc_macro/expected.hpp"

namespace morvel_expand {

/// The line that `--help` and a bad command line show.
inline constexpr std::string_view kUsage = "usage: morvel-expand [OPTIONS] [-e EXPR | PATH...]";

/// `morvel-expand --version`.
inline constexpr std::string_view kVersion = "morvel-expand 0.1.0";

/// The edition of what has no manifest to give one: standard input, `-e` and a file below
/// no package. 2021 is the edition the tool has always read such text in, and its lexer
/// rules are those of every edition since, except for the `#` forms that 2024 reserves: a
/// snippet that passes is good 2021 and, but for those, 2024 code, while 2015's looser rules
/// would pass reserved prefixes that no edition since accepts.
inline constexpr morvel_macros::proc_macro::Edition kEditionWithoutManifest =
    morvel_macros::proc_macro::Edition::Rust2021;

/// How diagnostics are written to standard error.
enum class MessageFormat {
  Human,  ///< as rustc prints them
  Json,   ///< one rustc JSON diagnostic per line
};

/// When the human diagnostics are coloured.
enum class Colour {
  Auto,  ///< when standard error is a terminal that takes colour
  Always,
  Never,
};

/// What the command line asks for.
struct Options {
  /// Report failures only; print no expanded source. Directories may be given.
  bool check = false;
  /// `-e`: expand this text instead of files.
  std::optional<std::string> expression;
  /// The files (or, with `--check`, directories) to expand, in order; none means standard
  /// input (`-` names it too).
  std::vector<std::string> paths;
  /// Format the expanded source with `rustfmt` when it is on `PATH`; `--no-format` turns
  /// that off.
  bool format = true;
  MessageFormat message_format = MessageFormat::Human;
  /// `--edition`: the edition of every input, instead of the one its package gives it.
  std::optional<morvel_macros::proc_macro::Edition> edition;
  Colour colour = Colour::Auto;
  /// `-j N`: how many files `--check` checks at a time; none given means one per core.
  std::optional<std::size_t> jobs;
  /// `--help`: print the help and stop.
  bool help = false;
  /// `--version`: print the version and stop.
  bool version = false;
};

/// Reads the arguments after the program name; a usage error is the problem in words.
morvel_macros::Expected<Options, std::string> parse_command_line(
    std::span<const std::string_view> args);

/// What `--help` prints: every option, with an example of each.
std::string help_text();

}  // namespace morvel_expand
