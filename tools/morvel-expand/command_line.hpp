#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvel_expand {

/// `morvel-expand [--check] [-e EXPR | FILE...]`
inline constexpr std::string_view kUsage = "usage: morvel-expand [--check] [-e EXPR | FILE...]";

/// What the command line asks for.
struct Options {
  /// Report failures only; print no expanded source.
  bool check = false;
  /// `-e`: expand this text instead of files.
  std::optional<std::string> expression;
  /// The files to expand, in order; none means standard input (`-` names it too).
  std::vector<std::string> files;
  /// `--help`: print the usage and stop.
  bool help = false;
};

/// Reads the arguments after the program name; a usage error is the problem in words.
std::expected<Options, std::string> parse_command_line(std::span<const std::string_view> args);

}  // namespace morvel_expand
