/*
 * Turns the argument list into an `Options` value, or into the text of the first usage error met,
 * and holds the help text. The parser makes one pass from left to right with a single index, which
 * the helper for option values moves on when a value stands in an argument of its own. What
 * concerns one option is checked where it is read; the clash between `-e` and files is checked
 * after the pass, since they may come in either order.
 */
#include "tools/morvel-expand/input/command_line.hpp"

#include <charconv>

namespace morvel_expand {
namespace {

using morvel_macros::Expected;
using morvel_macros::Unexpected;

// The value of `--name=value` or `--name value`; `i` moves past a separate value.
Expected<std::string_view, std::string> option_value(std::span<const std::string_view> args,
                                                     std::size_t& i, std::string_view name) {
  const std::string_view arg = args[i];
  // A longer argument is taken to be the `=` form without a look at the character after the name,
  // so callers must have matched it with `is_option` first. `--jobs=4` is longer than the 6
  // characters of `--jobs`, and `substr(7)` gives `4`. `--jobs=` gives an empty value, which the
  // caller has to reject.
  if (arg.size() > name.size()) return arg.substr(name.size() + 1);
  if (i + 1 == args.size()) {
    std::string message = "`";
    message.append(name).append("` needs a value");
    return Unexpected(std::move(message));
  }
  // The next argument is the value whatever it looks like: `--color --check` fails with `--check`
  // as an unknown colour setting instead of turning checking on.
  return args[++i];
}

bool is_option(std::string_view arg, std::string_view name) {
  // The `=` test keeps `--jobsx` from passing as `--jobs`, and the size test before it keeps the
  // index within `arg`.
  return arg == name ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

// A number of jobs: a whole number of at least 1, in decimal digits only.
Expected<std::size_t, std::string> job_count(std::string_view value) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
  // `from_chars` stops at the first character that is no digit, so `4x` is caught by comparing
  // `end` with the end of the value. A sign is no digit for an unsigned number, which rules out
  // `+4` and `-1`, and a number too large for `size_t` sets `error`.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || count == 0) {
    return Unexpected("invalid number of jobs `" + std::string(value) +
                      "`: expected a whole number of at least 1");
  }
  return count;
}

}  // namespace

// `args` starts after the program name. An option given twice takes its last value, except `-e`,
// which is refused. `--help` and `--version` merely set a flag and the pass goes on, so a bad
// option after them is still an error.
Expected<Options, std::string> parse_command_line(std::span<const std::string_view> args) {
  Options options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // `-` is a file name (standard input), and after `--` every argument is one.
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      // An empty argument lands here as well, as it does not start with `-`.
      options.paths.emplace_back(arg);
    } else if (arg == "--") {
      // A second `--` is therefore a file name, taken by the branch above.
      options_end = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--no-format") {
      options.format = false;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version" || arg == "-V") {
      options.version = true;
    } else if (arg == "-e") {
      // Tests whether an expression was given, not whether it has text, so `-e ''` counts as the
      // first one.
      if (options.expression) return Unexpected("`-e` given more than once");
      if (i + 1 == args.size()) return Unexpected("`-e` needs an expression");
      // Taken without a look at its first character, so that an expression may begin with `-`.
      // `-e=X` is not a form of this option and ends as an unknown one.
      options.expression = std::string(args[++i]);
    } else if (arg.starts_with("-j") || is_option(arg, "--jobs")) {
      // `-j N`, `-jN`, `--jobs N` and `--jobs=N`, as cargo takes them.
      std::string_view value;
      // `-j4` gives `4`. Everything that starts with `-j` comes this way, so `-j=4` gives `=4` and
      // is reported as an invalid number of jobs, not as an unknown option.
      if (arg.starts_with("-j") && arg.size() > 2) {
        value = arg.substr(2);
      } else {
        // What is left is a bare `-j` or a form of `--jobs`. The name passed must be the one that
        // was matched, as `option_value` measures the argument against it and quotes it in its
        // error. For `-j 4 src/` the index goes from 0 to 1 here, and the loop then moves on to
        // `src/`.
        const auto given = option_value(args, i, arg.starts_with("-j") ? "-j" : "--jobs");
        if (!given) return Unexpected(given.error());
        value = *given;
      }
      const auto jobs = job_count(value);
      if (!jobs) return Unexpected(jobs.error());
      options.jobs = *jobs;
    } else if (is_option(arg, "--message-format")) {
      const auto value = option_value(args, i, "--message-format");
      if (!value) return Unexpected(value.error());
      // Values are compared exactly, so `JSON` or an empty value is an error.
      if (*value == "human") {
        options.message_format = MessageFormat::Human;
      } else if (*value == "json") {
        options.message_format = MessageFormat::Json;
      } else {
        return Unexpected("unknown message format `" + std::string(*value) +
                          "`: expected `human` or `json`");
      }
    } else if (is_option(arg, "--edition")) {
      const auto value = option_value(args, i, "--edition");
      if (!value) return Unexpected(value.error());
      const auto edition = morvel_macros::proc_macro::edition_named(*value);
      if (!edition) {
        return Unexpected("unknown edition `" + std::string(*value) +
                          "`: expected `2015`, `2018`, `2021` or `2024`");
      }
      // Stays empty unless the option is given, which lets the caller tell a chosen edition from
      // none.
      options.edition = *edition;
    } else if (is_option(arg, "--color")) {
      const auto value = option_value(args, i, "--color");
      if (!value) return Unexpected(value.error());
      if (*value == "auto") {
        // Set although it is the default, so that `--color=auto` undoes an earlier
        // `--color=always`.
        options.colour = Colour::Auto;
      } else if (*value == "always") {
        options.colour = Colour::Always;
      } else if (*value == "never") {
        options.colour = Colour::Never;
      } else {
        return Unexpected("unknown colour setting `" + std::string(*value) +
                          "`: expected `auto`, `always` or `never`");
      }
    } else {
      // Flags that take no value match in full only, so `--check=1` ends here too.
      return Unexpected("unknown option `" + std::string(arg) + "`");
    }
  }
  // `-` is among the paths, so `-e` together with standard input is refused as well.
  if (options.expression && !options.paths.empty()) {
    return Unexpected("`-e` and files cannot be given together");
  }
  return options;
}

// The version and usage lines come from the constants in the header, so they are changed there.
// The raw string begins with a line break, which makes the blank line before `Arguments:`. The
// options listed are plain text that nothing ties to `parse_command_line`: a change to one needs
// the same change in the other.
std::string help_text() {
  return std::string(kVersion) + "\n" +
         "Expands the date, time and format-description macros of Rust source files with the\n"
         "core the compiler runs, and reports their errors as rustc does.\n"
         "\n" +
         std::string(kUsage) + "\n" +
         R"(
Arguments:
  PATH...                  Rust source files to expand, printed with every invocation
                           replaced by its expansion; `-` reads standard input, as does no
                           path when standard input is not a terminal. With several files,
                           each is preceded by a `// PATH` comment line. With --check, a
                           directory stands for every `*.rs` file below it (skipping
                           `target` and hidden directories), in sorted order.
                             morvel-expand src/main.rs

Options:
  --check                  Check only: report every error of every file and print no
                           source. A file that does not lex is reported with its first lex
                           error, as rustc would reject it.
                             morvel-expand --check src/ tests/
  -j, --jobs N             With --check, check N files at a time (N at least 1; the default
                           is one per core). The output and the exit status are the same
                           whatever N is: each file's errors, in the files' order.
                             morvel-expand --check -j 4 src/
  -e EXPR                  Expand EXPR instead of files; it is named `<expr>` in messages.
                             morvel-expand -e 'date!(2020-01-31)'
  --no-format              Print the expansions as the macros write them, each on one line.
                           Without it the expanded source goes through `rustfmt` when that
                           is on PATH, and is printed as it is if rustfmt cannot format it.
                             morvel-expand --no-format src/main.rs
  --edition=EDITION        Lex every input by the rules of edition EDITION: 2015, 2018,
                           2021 or 2024. Without it, a file has the edition cargo gives it:
                           its package's, from the nearest Cargo.toml above it (a target's
                           own, inherited from the workspace, 2015 if none is named).
                           Standard input, -e and a file below no package are read as 2021.
                             morvel-expand --check --edition 2018 src/
  --message-format=FORMAT  `human` (the default): diagnostics as rustc prints them;
                           `json`: one rustc JSON diagnostic per line, on standard error.
                             morvel-expand --check --message-format=json src/
  --color=WHEN             Colour the diagnostics as rustc does: `auto` (the default) when
                           standard error is a terminal, unless NO_COLOR is set or TERM is
                           `dumb`; `always` or `never`.
                             morvel-expand --check --color=always src/ 2>&1 | less -R
  -h, --help               Print this help.
                             morvel-expand --help
  -V, --version            Print the version.
                             morvel-expand --version

Which calls are checked: `date!`, `rede!`, `offset!`, `datetime!`, `utc_datetime!` and
`format_description!`, and a path through `morvel::` or `morvel_macros::` to them. Not a name
that the package defines itself with `macro_rules!` (in any of its files), nor one that the
file imports from another crate (`use time::macros::date;`), nor a path into another crate
(`time::macros::date!`). A name the file gives one of them (`use morvel_macros::date as d;`)
or the crate (`use morvel_macros as mm;`) is followed. Calls inside another macro's input or
a `macro_rules!` body that use metavariables (`$x`) are left to where they are expanded.

As a cargo subcommand (installed as `cargo-morvel-expand`), `cargo morvel-expand` with no
path checks the package around the current directory, as --check does its directory: the
nearest one upwards that holds a `Cargo.toml`.
                             cargo morvel-expand

Exit status: 0 when every invocation expands, 1 when any fails or a file does not lex,
2 for a bad command line, a path that cannot be read or a manifest that cannot be used.
)";
}

}  // namespace morvel_expand
