/*
 * Compares the full expansion text, or the message and the source text it covers, for `datetime!`
 * and `utc_datetime!`. The expected expansions are put together from the fragments and the two
 * small helpers below, which must match the printed tokens down to spaces and trailing commas. The
 * date and rede parts keep their own `unsafe` blocks, while a single `const` block surrounds the
 * whole result.
 */
#include <gtest/gtest.h>

#include "tests/unit/support/cases.hpp"

namespace morvel_macros::testing {
namespace {

constexpr std::string_view kJan1 = "unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }";
constexpr std::string_view kMidnight = "unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(0, 0, 0, 0,) }";

std::string primitive(std::string_view date, std::string_view rede) {
  return "::morvel::PrimitiveDateRede::new(" + std::string(date) + ", " + std::string(rede) + ",)";
}

// `hms` brings its own trailing comma, as in `0, 0, 0,`.
std::string offset(std::string_view hms) {
  return "unsafe { ::morvel::UtcOffset::__from_hms_unchecked(" + std::string(hms) + ") }";
}

TEST(DatetimeLiteral, WithoutOffset) {
  expect_expansion("datetime", "2020-01-01 0:00",
                   "const { " + primitive(kJan1, kMidnight) + " }");
}

TEST(DatetimeLiteral, WithOffset) {
  const std::string zero = ".assume_offset(" + offset("0, 0, 0,") + ")";
  // Both spellings of UTC and a numeric zero must give the same tokens, so the offset's spelling
  // leaves no trace in the expansion.
  for (std::string_view input : {"2020-01-01 0:00 UTC", "2020-01-01 0:00 utc", "2020-01-01 0:00 +0"}) {
    expect_expansion("datetime", input, "const { " + primitive(kJan1, kMidnight) + zero + " }");
  }
  // This text is spelt out whole and so does not depend on the helpers above. Hour 12 with `pm`
  // stays 12.
  expect_expansion(
      "datetime", "2020-01-01 12:30 pm +1",
      "const { ::morvel::PrimitiveDateRede::new(unsafe { "
      "::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) }, unsafe { "
      "::morvel::Rede::__from_hms_nanos_unchecked(12, 30, 0, 0,) },).assume_offset(unsafe { "
      "::morvel::UtcOffset::__from_hms_unchecked(1, 0, 0,) }) }");
  // The minus sign applies to the minutes as well as the hour: -5:30 becomes -5, -30, 0.
  expect_expansion("datetime", "2020-001 12 pm -5:30",
                   "const { " +
                       primitive(kJan1, "unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(12, 0, 0, 0,) }") +
                       ".assume_offset(" + offset("-5, -30, 0,") + ") }");
  expect_expansion("datetime", "2020-W 01-1 0:00 UTC",
                   "const { " +
                       primitive("unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2019, 364,) }", kMidnight) +
                       ".assume_offset(" + offset("0, 0, 0,") + ") }");
}

// The result has no `assume_offset` call, and an offset in the input is left over as an unexpected
// token, as the rows for `UTC` and `+1` below show.
TEST(UtcDatetimeLiteral, Accepted) {
  expect_expansion("utc_datetime", "2020-01-01 0:00",
                   "const { ::morvel::UtcDateRede::new(" + std::string(kJan1) + ", " +
                       std::string(kMidnight) + ",) }");
}

TEST(DateRedeLiterals, Rejected) {
  struct Row {
    std::string_view name, input, message, covered;
  };
  // Errors come in reading order: `2021-02-29 x` reports the day, not the stray `x` after it.
  // `UTC` and `utc` are the accepted spellings, so `Utc` is refused.
  const Row rows[] = {
      {"datetime", "2020-01-01", "unexpected end of input", "<invocation>"},
      {"utc_datetime", "2020-01-01", "unexpected end of input", "<invocation>"},
      {"datetime", "2020-01-01 25:00", "invalid component: hour was 25", "25"},
      {"datetime", "2021-02-29 0:00", "invalid component: day was 29", "29"},
      {"datetime", "2021-02-29 x", "invalid component: day was 29", "29"},
      {"datetime", "2020-01-01 0:00 x", "unexpected token: x", "x"},
      {"datetime", "2020-01-01 0:00 UTC x", "unexpected token: x", "x"},
      {"datetime", "2020-01-01 0:00 +26", "invalid component: hour was 26", "26"},
      {"datetime", "2020-01-01 0:00 Utc", "unexpected token: Utc", "Utc"},
      {"utc_datetime", "2020-01-01 0:00 UTC", "unexpected token: UTC", "UTC"},
      {"utc_datetime", "2020-01-01 0:00 +1", "unexpected token: +", "+"},
      // An offset cut short is an error, not an offset silently dropped.
      {"datetime", "2020-01-01 0:00 +", "unexpected end of input", "<invocation>"},
      {"datetime", "2020-01-01 0:00 +1:", "unexpected end of input", "<invocation>"},
      {"datetime", "2020-01-01 12:60 pm +1", "invalid component: minute was 60", "60"},
  };
  for (const Row& row : rows) expect_error(row.name, row.input, row.message, row.covered);
}

}  // namespace
}  // namespace morvel_macros::testing
