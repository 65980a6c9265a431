#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/unit/support/expand.hpp"

namespace morvel_macros::testing {

/// Asserts that macro `name` expands `input` to exactly `expansion` (printed text).
inline void expect_expansion(std::string_view name, std::string_view input,
                             std::string_view expansion) {
  SCOPED_TRACE(std::string(name) + "!(" + std::string(input) + ")");
  const Outcome outcome = expand(name, input);
  EXPECT_TRUE(outcome.ok) << outcome.text;
  EXPECT_EQ(outcome.text, expansion);
}

/// Asserts that macro `name` rejects `input` with exactly `message`, its diagnostic covering
/// exactly the source text `covered` ("<invocation>" for the whole invocation).
inline void expect_error(std::string_view name, std::string_view input, std::string_view message,
                         std::string_view covered) {
  SCOPED_TRACE(std::string(name) + "!(" + std::string(input) + ")");
  const Outcome outcome = expand(name, input);
  EXPECT_FALSE(outcome.ok) << outcome.text;
  EXPECT_EQ(outcome.text, message);
  EXPECT_EQ(outcome.covered, covered);
}

}  // namespace morvel_macros::testing
