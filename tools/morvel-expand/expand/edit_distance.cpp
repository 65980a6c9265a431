/*
 * Measures how many edits separate two words and uses that to pick a suggestion, first looking for
 * a candidate at distance 0, then ranking them all within a limit.
 */
#include "tools/morvel-expand/expand/edit_distance.hpp"

#include <algorithm>
#include <vector>

namespace morvel_expand {
namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rows of the dynamic-programming table: two back for swaps, one back, current.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  // Row zero: j insertions build the first j bytes of `b` from nothing.
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = fold(a[i - 1]) == fold(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // `ab` to `ba` costs before[0] + 1 = 1 here, against 2 by substitution.
      if (i > 1 && j > 1 && fold(a[i - 1]) == fold(b[j - 2]) && fold(a[i - 2]) == fold(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // After both swaps `previous` holds the finished row, and `current` holds stale values that
    // the next pass overwrites.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::optional<std::string_view> best_match(std::string_view word,
                                           std::span<const std::string_view> candidates) {
  for (std::string_view candidate : candidates) {
    if (edit_distance(candidate, word) == 0) return candidate;
  }
  // Integer division: up to 5 bytes allow 1 edit, 6 to 8 allow 2.
  const std::size_t limit = std::max<std::size_t>(word.size(), 3) / 3;
  std::optional<std::string_view> best;
  // Starting one above the limit lets the strict `<` both enforce it and keep the earliest of
  // ties.
  std::size_t best_distance = limit + 1;
  for (std::string_view candidate : candidates) {
    const std::size_t distance = edit_distance(word, candidate);
    if (distance < best_distance && word.size() >= 3 && candidate.size() >= 3) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace morvel_expand
