#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace morvel_expand {

/// The number of single-byte insertions, deletions, substitutions and swaps of adjacent
/// bytes that turn `a` into `b` (optimal string alignment distance), ASCII letters compared
/// without case.
std::size_t edit_distance(std::string_view a, std::string_view b);

/// The word of `candidates` that `word` most likely misspells, as rustc picks a name to
/// suggest: the first one equal to it without regard to ASCII case, otherwise the closest
/// within one edit per three bytes of `word` (at least one), the earliest of equally close
/// ones. Edits only count between words of three bytes or more: `13` is not a misspelt `12`.
std::optional<std::string_view> best_match(std::string_view word,
                                           std::span<const std::string_view> candidates);

}  // namespace morvel_expand
