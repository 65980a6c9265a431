#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morvel_expand {

/// Runs `program` with `arguments` (no shell between), `input` on its standard input and its
/// standard error discarded, and gives what it wrote to standard output; none when it could
/// not be started, did not read all of `input`, or did not exit with status 0.
std::optional<std::string> run_filter(const std::filesystem::path& program,
                                      std::span<const std::string_view> arguments,
                                      std::string_view input);

}  // namespace morvel_expand
