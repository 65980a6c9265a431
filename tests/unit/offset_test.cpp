/*
 * Checks what the `offset!` macro expands to and which errors it reports. Accepted inputs go
 * through `ok`, which wraps the three expected numbers in the full expansion text; rejected ones
 * go through `fail`, which expects both a message and the piece of input the error covers. The
 * last test calls `expand` itself because it also passes a literal rewrite.
 */
#include <gtest/gtest.h>

#include "tests/unit/support/cases.hpp"

namespace morvel_macros::testing {
namespace {

// The hours, minutes and seconds `offset!(input)` hands to the runtime.
void ok(std::string_view input, std::string_view hms) {
  expect_expansion("offset", input,
                   "const { unsafe { ::morvel::UtcOffset::__from_hms_unchecked(" +
                       std::string(hms) + ") } }");
}

void fail(std::string_view input, std::string_view message, std::string_view covered) {
  expect_error("offset", input, message, covered);
}

TEST(OffsetLiteral, Accepted) {
  ok("UTC", "0, 0, 0,");
  ok("utc", "0, 0, 0,");
  ok("+1", "1, 0, 0,");
  // The sign applies to each component, not just the hour: `-5:30` gives -5 and -30.
  ok("-5:30", "-5, -30, 0,");
  ok("+1:2", "1, 2, 0,");
  ok("-1:2:3", "-1, -2, -3,");
  ok("+1:02:03", "1, 2, 3,");
  // 25:59:59 is the limit in both directions; an hour of 26 or a minute or second of 60 is
  // rejected below.
  ok("+25:59:59", "25, 59, 59,");
  ok("-25:59:59", "-25, -59, -59,");
  ok("-0", "0, 0, 0,");
  ok("+0:30", "0, 30, 0,");
  ok("+0_5", "5, 0, 0,");
}

TEST(OffsetLiteral, Rejected) {
  fail("", "missing component: sign", "<invocation>");
  // The name is accepted all upper or all lower case, not mixed.
  fail("Utc", "unexpected token: Utc", "Utc");
  fail("1", "unexpected token: 1", "1");
  fail("UTC +1", "unexpected token: +", "+");
  fail("+", "unexpected end of input", "<invocation>");
  fail("+1:", "unexpected end of input", "<invocation>");
  fail("+1:00:", "unexpected end of input", "<invocation>");
  fail("+1::30", "unexpected token: :", ":");
  fail("+x", "unexpected token: x", "x");
  fail("+26", "invalid component: hour was 26", "26");
  // A value that can be read is printed as a number, so `2_6` shows as 26, while the unreadable
  // `3_00` and `5i8` are quoted as written.
  fail("+2_6", "invalid component: hour was 26", "2_6");
  fail("+300", "invalid component: hour was 300", "300");
  fail("+3_00", "invalid component: hour was 3_00", "3_00");
  fail("+5i8", "invalid component: hour was 5i8", "5i8");
  fail("+1:60", "invalid component: minute was 60", "60");
  fail("+1:00:60", "invalid component: second was 60", "60");
  fail("+1:00:00 x", "unexpected token: x", "x");
}

// Range checks come after every component is read.
TEST(OffsetLiteral, ErrorPrecedence) {
  fail("+26:xx", "unexpected token: xx", "xx");
  // With two components out of range, the leftmost is reported.
  fail("+26:60", "invalid component: hour was 26", "26");
  fail("+1:60:60", "invalid component: minute was 60", "60");
}

// Another macro can hand over a literal that carries its own minus sign; the sign written
// before the hours is the only one an offset may have.
TEST(OffsetLiteral, LiteralWithItsOwnMinusSign) {
  struct Row {
    std::string_view input;
    LiteralRewrite rewrite;
    std::string_view message, covered;
  };
  // The covered text is the source digits, not the rewritten literal. A rewritten `-0` fails
  // although hour 0 is in range, so the sign alone is enough to reject it.
  const Row rows[] = {
      {"+5", {"5", "-5"}, "invalid component: hour was -5", "5"},
      {"-5", {"5", "-5"}, "invalid component: hour was -5", "5"},
      {"+5", {"5", "-0"}, "invalid component: hour was 0", "5"},
      {"+5", {"5", "_-0"}, "invalid component: hour was 0", "5"},
      {"+5", {"5", "_-5"}, "invalid component: hour was -5", "5"},
      {"+1:30", {"30", "-30"}, "invalid component: minute was -30", "30"},
      {"+1:00:30", {"30", "-128"}, "invalid component: second was -128", "30"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    const Outcome outcome = expand("offset", row.input, row.rewrite);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, row.message);
    EXPECT_EQ(outcome.covered, row.covered);
  }
}

}  // namespace
}  // namespace morvel_macros::testing
