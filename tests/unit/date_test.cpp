#include <gtest/gtest.h>

#include "tests/unit/support/cases.hpp"

namespace morvel_macros::testing {
namespace {

// The year and ordinal `date!(input)` hands to the runtime.
void ok(std::string_view input, std::string_view year_ordinal) {
  expect_expansion("date", input,
                   "const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(" +
                       std::string(year_ordinal) + ") } }");
}

void fail(std::string_view input, std::string_view message, std::string_view covered) {
  expect_error("date", input, message, covered);
}

TEST(DateLiteral, CalendarDates) {
  ok("2020-01-01", "2020, 1,");
  ok("2020-1-1", "2020, 1,");
  ok("2020-03-01", "2020, 61,");
  ok("2023-03-01", "2023, 60,");
  ok("2020-02-29", "2020, 60,");
  ok("2000-02-29", "2000, 60,");
  ok("2020-12-31", "2020, 366,");
  ok("2021-12-31", "2021, 365,");
  ok("2_020-0_1-1_5", "2020, 15,");
  ok("9999-12-31", "9999, 365,");
  ok("-9999-01-01", "-9999, 1,");
  ok("+2020-01-31", "2020, 31,");
  ok("-0044-03-15", "-44, 75,");  // -44 is a leap year
  ok("0000-01-01", "0, 1,");
  ok("00001-01-01", "1, 1,");  // leading zeros do not count towards the year's magnitude
  ok("-0001-12-31", "-1, 365,");
}

TEST(DateLiteral, OrdinalDates) {
  ok("2020-001", "2020, 1,");
  ok("2020-01", "2020, 1,");
  ok("2020-12", "2020, 12,");  // an ordinal, not December: no second dash follows
  ok("2020-366", "2020, 366,");
  ok("0-366", "0, 366,");  // year 0 is a leap year
}

TEST(DateLiteral, IsoWeekDates) {
  ok("2020-W 01-1", "2019, 364,");
  ok("2020-W 01-2", "2019, 365,");
  ok("2020-W 53-7", "2021, 3,");
  ok("2026-W 01-4", "2026, 1,");
  ok("2020-W 05-5", "2020, 31,");
  ok("2021-W 52-7", "2022, 2,");
  ok("-9999-W 01-1", "-9999, 1,");
  ok("9999-W 52-5", "9999, 365,");
}

TEST(DateLiteral, OutOfRangeComponents) {
  fail("2021-02-29", "invalid component: day was 29", "29");
  fail("1900-02-29", "invalid component: day was 29", "29");
  fail("2020-04-31", "invalid component: day was 31", "31");
  fail("2020-01-00", "invalid component: day was 0", "00");
  fail("2020-13-01", "invalid component: month was 13", "13");
  fail("2020-013-01", "invalid component: month was 13", "013");
  fail("2020-00-01", "invalid component: month was 0", "00");
  fail("2021-366", "invalid component: ordinal was 366", "366");
  fail("2021-000", "invalid component: ordinal was 0", "000");
  fail("2021-W 53-1", "invalid component: week was 53", "W 53");
  fail("2021-W 00-1", "invalid component: week was 0", "W 00");
  fail("2020-W 01-8", "invalid component: day was 8", "8");
  fail("2020-W 01-0", "invalid component: day was 0", "0");
  fail("10000-01-01", "invalid component: year was 10000", "10000");
  fail("-10000-01-01", "invalid component: year was -10000", "-10000");
  fail("+10000-01-01", "invalid component: year was 10000", "+10000");
  fail("- 10000-01-01", "invalid component: year was -10000", "- 10000");
}

// Saturday and Sunday of the last week of 9999 are 1 and 2 January 10000, a year the
// generated constructor must never see.
TEST(DateLiteral, WeekDateBeyondTheLastYear) {
  fail("9999-W 52-6", "invalid component: day was 6", "6");
  fail("9999-W 52-7", "invalid component: day was 7", "7");
}

TEST(DateLiteral, UnreadableComponents) {
  fail("2020-70000", "invalid component: month or ordinal was 70000", "70000");
  fail("2020-0x10", "invalid component: month or ordinal was 0x10", "0x10");
  fail("2020-01-1u8", "invalid component: day was 1u8", "1u8");
  fail("2020-01-1_000", "invalid component: day was 1_000", "1_000");
  fail("2020-W 256-1", "invalid component: week was 256", "256");
  fail("3000000000-01-01", "invalid component: year was 3000000000", "3000000000");
  fail("2020.5-01-01", "invalid component: year was 2020.5", "2020.5");
  fail("\"2020\"-01-01", "invalid component: year was \"2020\"", "\"2020\"");
}

TEST(DateLiteral, MalformedStructure) {
  fail("", "unexpected end of input", "<invocation>");
  fail("2020", "unexpected end of input", "<invocation>");
  fail("2020-", "unexpected end of input", "<invocation>");
  fail("2020-01-", "unexpected end of input", "<invocation>");
  fail("2020-W", "unexpected end of input", "<invocation>");
  fail("2020-W 01", "unexpected end of input", "<invocation>");
  fail("2020-W 01-", "unexpected end of input", "<invocation>");
  fail("-", "unexpected end of input", "<invocation>");
  fail("2020-W01-3", "unexpected token: W01", "W01");
  fail("2020-w 01-3", "unexpected token: w", "w");
  fail("2020/01/01", "unexpected token: /", "/");
  fail("x", "unexpected token: x", "x");
  fail("2020-01-01 x", "unexpected token: x", "x");
  fail("2020-01-01, 5", "unexpected token: ,", ",");
  fail("2020-01-01 (a, b) c", "unexpected token: (a, b)", "(a, b)");
}

// Every token is read before any range check of its form, so a later malformed token wins
// over an earlier out-of-range one; and a parser error wins over trailing input.
TEST(DateLiteral, ErrorPrecedence) {
  fail("2020-13-x", "unexpected token: x", "x");
  fail("2021-W 53-x", "unexpected token: x", "x");
  fail("2021-W 53-9", "invalid component: week was 53", "W 53");
  fail("2021-02-29 x", "invalid component: day was 29", "29");
  fail("10000-x", "invalid component: year was 10000", "10000");
}

// A year literal made by another macro may already be negative; the sign written before it
// then turns it positive, and the magnitude check still sees the true value.
TEST(DateLiteral, YearLiteralWithItsOwnMinusSign) {
  Outcome outcome = expand("date", "-1-01-01", {"1", "-2147483648"});
  EXPECT_EQ(outcome.text, "invalid component: year was 2147483648");
  EXPECT_EQ(outcome.covered, "-1");
  outcome = expand("date", "5-01-01", {"5", "-5"});
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.text,
            "const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(-5, 1,) } }");
}

}  // namespace
}  // namespace morvel_macros::testing
