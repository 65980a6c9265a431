#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tools/morvel-expand/expand/edit_distance.hpp"

namespace morvel_expand {
namespace {

TEST(ToolEditDistance, CountsEditsIgnoringAsciiCase) {
  struct Row {
    std::string_view a, b;
    std::size_t distance;
  };
  for (const Row& row : std::initializer_list<Row>{
           {"", "", 0},
           {"year", "year", 0},
           {"Utc", "UTC", 0},
           {"yeer", "year", 1},    // substitution
           {"yar", "year", 1},     // insertion
           {"yeaar", "year", 1},   // deletion
           {"UCT", "UTC", 1},      // swap of neighbours
           {"mnoth", "month", 1},  // swap of neighbours
           {"", "abc", 3},
           {"kitten", "sitting", 3},
           {"é", "e", 2},  // bytes, not characters
       }) {
    EXPECT_EQ(edit_distance(row.a, row.b), row.distance) << row.a << " / " << row.b;
    EXPECT_EQ(edit_distance(row.b, row.a), row.distance) << row.b << " / " << row.a;
  }
}

TEST(ToolEditDistance, BestMatchPrefersCaseThenCloseness) {
  constexpr std::array<std::string_view, 5> words = {"UTC", "utc", "year", "years", "12"};
  auto match = [&](std::string_view word) { return best_match(word, words); };
  EXPECT_EQ(match("Utc"), "UTC");      // the first of the words equal without case
  EXPECT_EQ(match("YEARS"), "years");  // case before closeness
  EXPECT_EQ(match("yeer"), "year");
  EXPECT_EQ(match("yearz"), "year");  // the earliest of equally close words
  EXPECT_EQ(match("UCT"), "UTC");
  EXPECT_EQ(match("13"), std::nullopt);  // edits between short words do not count
  EXPECT_EQ(match("yr"), std::nullopt);
  EXPECT_EQ(match("month"), std::nullopt);  // too far
  // One edit per three bytes: two for a word of six.
  constexpr std::array<std::string_view, 1> long_word = {"offset_hour"};
  EXPECT_EQ(best_match("ofset_huor", long_word), "offset_hour");
  EXPECT_EQ(best_match("hour", long_word), std::nullopt);
}

}  // namespace
}  // namespace morvel_expand
