#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/span.hpp"
#include "tests/unit/support/counted.hpp"

namespace morvel_macros {
namespace {

using testing::Counted;

using Held = Optional<Counted>;

Held held(bool full, std::string text) { return full ? Held(Counted(std::move(text))) : kNone; }
std::string describe(const Held& held) { return held ? "value " + held->text : "none"; }

// Copy and move, construction and assignment, between every pair of states: the target ends
// as the source was, and each value replaced is destroyed once.
TEST(Optional, CopiesAndAssignsBetweenEveryPairOfStates) {
  for (bool from_full : {true, false}) {
    for (bool to_full : {true, false}) {
      SCOPED_TRACE(std::string(from_full ? "value" : "none") + " into " +
                   (to_full ? "value" : "none"));
      {
        const Held source = held(from_full, "new");
        Held copied(source);
        EXPECT_EQ(describe(copied), describe(source));
        Held target = held(to_full, "old");
        target = source;
        EXPECT_EQ(describe(target), describe(source));
        Held moved_into = held(to_full, "old");
        moved_into = held(from_full, "moved");
        EXPECT_EQ(describe(moved_into), from_full ? "value moved" : "none");
        Held constructed(std::move(moved_into));
        EXPECT_EQ(describe(constructed), from_full ? "value moved" : "none");
        EXPECT_EQ(Counted::alive, from_full ? 5 : 0);
      }
      EXPECT_EQ(Counted::alive, 0);
    }
  }
}

TEST(Optional, EmplacesResetsAndCompares) {
  {
    Held value = kNone;
    value.emplace("first");
    value.emplace("second");
    EXPECT_EQ(describe(value), "value second");
    EXPECT_EQ(Counted::alive, 1);
    value = kNone;
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(Held(Counted("x")).value_or(Counted("y")).text, "x");
    EXPECT_EQ(value.value_or(Counted("y")).text, "y");
  }
  EXPECT_EQ(Counted::alive, 0);

  const Optional<int> three = 3;
  EXPECT_TRUE(three == 3);
  EXPECT_TRUE(three != 4);
  EXPECT_TRUE(three != kNone);
  EXPECT_TRUE(Optional<int>() == kNone);
  EXPECT_TRUE(three != Optional<int>());
  EXPECT_TRUE(three == Optional<int>(3));
}

// Spans and the like pass in registers and are copied as bytes; an optional of one must keep
// that, and be usable in constant expressions.
static_assert(std::is_trivially_copyable_v<Optional<proc_macro::Span>>);
static_assert(std::is_trivially_destructible_v<Optional<int>>);
static_assert(!std::is_trivially_copyable_v<Held>);
static_assert(*Optional<int>(7) == 7 && !Optional<int>(kNone).has_value());

}  // namespace
}  // namespace morvel_macros
