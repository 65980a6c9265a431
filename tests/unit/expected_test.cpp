#include <gtest/gtest.h>

#include <string>

#include "src/proc_macro/expected.hpp"
#include "tests/unit/support/counted.hpp"

namespace morvel_macros {
namespace {

using testing::Counted;

using Result = Expected<Counted, Counted>;

Result value(std::string text) { return Counted(std::move(text)); }
Result error(std::string text) { return Unexpected(Counted(std::move(text))); }

std::string describe(const Result& result) {
  return (result ? "value " + result->text : "error " + result.error().text);
}

// Assignment between every pair of states, by copy and by move: the target ends as the
// source was, and each state that is replaced is destroyed once.
TEST(Expected, AssignsBetweenEveryPairOfStates) {
  for (bool from_value : {true, false}) {
    for (bool to_value : {true, false}) {
      SCOPED_TRACE(std::string(from_value ? "value" : "error") + " into " +
                   (to_value ? "value" : "error"));
      {
        Result target = to_value ? value("old") : error("old");
        const Result source = from_value ? value("new") : error("new");
        target = source;
        EXPECT_EQ(describe(target), describe(source));
        EXPECT_EQ(Counted::alive, 2);
        target = from_value ? error("moved") : value("moved");
        EXPECT_EQ(describe(target), from_value ? "error moved" : "value moved");
        EXPECT_EQ(Counted::alive, 2);
      }
      EXPECT_EQ(Counted::alive, 0);
    }
  }
}

}  // namespace
}  // namespace morvel_macros
