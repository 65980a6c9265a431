/*
 * Turns the argument list into an `Options` value in one left-to-right pass, or stops at the first
 * usage error and returns its message. The clash between `-e` and files is judged after the pass,
 * so their order does not matter.
 */
#include "tools/morvel-expand/command_line.hpp"

namespace morvel_expand {

std::expected<Options, std::string> parse_command_line(std::span<const std::string_view> args) {
  Options options;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // `-` is a file name (standard input), and after `--` every argument is one.
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "-e") {
      if (options.expression) return std::unexpected("`-e` given more than once");
      if (i + 1 == args.size()) return std::unexpected("`-e` needs an expression");
      // Taken whatever it looks like: `-e --check` stores the text `--check` and leaves the check
      // option off.
      options.expression = std::string(args[++i]);
    } else {
      return std::unexpected("unknown option `" + std::string(arg) + "`");
    }
  }
  if (options.expression && !options.files.empty()) {
    return std::unexpected("`-e` and files cannot be given together");
  }
  return options;
}

}  // namespace morvel_expand
