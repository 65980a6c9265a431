/*
 * Pipes source text through an external rustfmt, falling back to the unchanged text on failure.
 */
#include "tools/morvel-expand/output/rustfmt.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "tools/morvel-expand/output/filter_process.hpp"
#include "tools/morvel-expand/output/program_search.hpp"

namespace morvel_expand {

std::string format_with_rustfmt(std::string source, morvel_macros::proc_macro::Edition edition) {
  // Searched once per process, on the first call; a failed search is remembered too.
  static const std::optional<std::filesystem::path> rustfmt = find_program("rustfmt");
  if (!rustfmt) return source;
  const std::array<std::string_view, 4> arguments{"--edition", edition_name(edition), "--emit",
                                                  "stdout"};
  auto formatted = run_filter(*rustfmt, arguments, source);
  // run_filter only viewed the text, so it is still whole here.
  if (!formatted) return source;
  return *std::move(formatted);
}

}  // namespace morvel_expand
