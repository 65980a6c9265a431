/*
 * Checks what the `rede!` macro expands to and which errors it reports. Tables of inputs run
 * through `ok`, which compares the hour, minute, second and nanosecond of the expansion, or
 * `fail`, which compares the message and the covered input. Two tests go further: one compares the
 * rounding of fractions with the standard library over generated seconds, and one swaps in
 * literals that carry a minus sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/unit/support/cases.hpp"

namespace morvel_macros::testing {
namespace {

// The hour, minute, second and nanosecond `rede!(input)` hands to the runtime.
void ok(std::string_view input, std::string_view hms_nanos) {
  expect_expansion("rede", input,
                   "const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(" +
                       std::string(hms_nanos) + ") } }");
}

void fail(std::string_view input, std::string_view message, std::string_view covered) {
  expect_error("rede", input, message, covered);
}

TEST(RedeLiteral, TwentyFourHourClock) {
  ok("0:00", "0, 0, 0, 0,");
  ok("1:2:3", "1, 2, 3, 0,");
  ok("1:30", "1, 30, 0, 0,");
  ok("23:59:59", "23, 59, 59, 0,");
  ok("0_1:3_0:1_5.5", "1, 30, 15, 500000000,");
  // Seconds may use an exponent: 5e1 is 50.
  ok("0:00:5e1", "0, 0, 50, 0,");
  ok("0:00:5.", "0, 0, 5, 0,");
}

TEST(RedeLiteral, FractionalSeconds) {
  ok("23:59:59.999_999_999", "23, 59, 59, 999999999,");
  ok("0:00:59.5", "0, 0, 59, 500000000,");
  ok("0:00:0.123456789", "0, 0, 0, 123456789,");
  ok("0:00:0.000000001", "0, 0, 0, 1,");
  // 0.4 nanoseconds rounds down to zero.
  ok("0:00:0.0000000004", "0, 0, 0, 0,");
  // A fraction that rounds up to a whole second stays one nanosecond short of it.
  ok("0:00:0.9999999995", "0, 0, 0, 999999999,");
  ok("23:59:59.9999999999", "23, 59, 59, 999999999,");
}

TEST(RedeLiteral, TwelveHourClock) {
  // Twelve is the special case: 12 am becomes 0 and 12 pm stays 12, while other pm hours gain 12,
  // so 5 PM is 17.
  ok("12 am", "0, 0, 0, 0,");
  ok("12 pm", "12, 0, 0, 0,");
  ok("12:30 AM", "0, 30, 0, 0,");
  ok("5 PM", "17, 0, 0, 0,");
  ok("11 pm", "23, 0, 0, 0,");
  ok("1 am", "1, 0, 0, 0,");
  // Apart from 12, am leaves the hour as it is, so 13 am passes as 13 and 24 am fails the ordinary
  // range check.
  ok("13 am", "13, 0, 0, 0,");
  ok("11:45:30.5 pm", "23, 45, 30, 500000000,");
}

TEST(RedeLiteral, OutOfRangeComponents) {
  fail("24:00", "invalid component: hour was 24", "24");
  fail("0:60", "invalid component: minute was 60", "60");
  fail("0:00:60", "invalid component: second was 60", "60");
  // The message prints the value, 60, while the covered text keeps the source spelling, 60.0.
  fail("0:00:60.0", "invalid component: second was 60", "60.0");
  fail("0:00:60.5", "invalid component: second was 60.5", "60.5");
  // 1e400 is beyond the range of a double and becomes infinity; 1e21 fits and is printed with all
  // its digits.
  fail("0:00:1e400", "invalid component: second was inf", "1e400");
  fail("0:00:1e21", "invalid component: second was 1000000000000000000000", "1e21");
  // With am or pm, a bad hour covers everything from the hour to the period. Hour 0 is refused
  // here although `0:00` is valid.
  fail("0 am", "invalid component: hour was 0", "0 am");
  fail("0:30 PM", "invalid component: hour was 0", "0:30 PM");
  // The converted hour is what gets reported: 13 + 12 = 25.
  fail("13 pm", "invalid component: hour was 25", "13 pm");
  fail("24 am", "invalid component: hour was 24", "24 am");
  // The pm sum is taken in a wider type: 255 pm is 267, not a wrapped 11.
  fail("244 pm", "invalid component: hour was 256", "244 pm");
  fail("255 pm", "invalid component: hour was 267", "255 pm");
}

TEST(RedeLiteral, UnreadableComponents) {
  // 255 is still read as a number, as `255 pm` shows; larger hours are quoted as written,
  // underscores included.
  fail("256:00", "invalid component: hour was 256", "256");
  fail("1_2_3_4:00", "invalid component: hour was 1_2_3_4", "1_2_3_4");
  fail("0:00:5u8", "invalid component: second was 5u8", "5u8");
  fail("0:00:45.5f64", "invalid component: second was 45.5f64", "45.5f64");
  // Only the seconds may have a fraction.
  fail("0:1.5", "invalid component: minute was 1.5", "1.5");
  fail("'a':00", "invalid component: hour was 'a'", "'a'");
}

TEST(RedeLiteral, MalformedStructure) {
  fail("", "unexpected end of input", "<invocation>");
  // An hour alone is not enough: it needs a minute or a period.
  fail("5", "unexpected end of input", "<invocation>");
  fail("5:", "unexpected end of input", "<invocation>");
  fail("5:30:", "unexpected end of input", "<invocation>");
  fail("5 x", "unexpected token: x", "x");
  fail("5 Pm", "unexpected token: Pm", "Pm");
  fail("x:00", "unexpected token: x", "x");
  fail("5:pm", "unexpected token: pm", "pm");
  fail("5 pm:30", "unexpected token: :", ":");
  fail("5:30 am pm", "unexpected token: pm", "pm");
  fail("5:30:00:00", "unexpected token: :", ":");
}

TEST(RedeLiteral, ErrorPrecedence) {
  fail("24:60", "invalid component: hour was 24", "24");
  fail("24:x", "unexpected token: x", "x");
  fail("0:60:x", "unexpected token: x", "x");
  // Trailing tokens are looked at only after the range checks, so the 60 wins here, whereas the
  // `x` above stands where a second is expected and fails first.
  fail("0:00:60 x", "invalid component: second was 60", "60");
}

// The nanosecond against <cmath>'s rounding of the same double, for seconds with fractions
// of one to twelve digits, halves among them.
TEST(RedeLiteral, FractionRoundsAsStdRound) {
  // A fixed seed makes every run test the same 3000 values; the multiplication wraps modulo 2^64
  // by design.
  std::uint64_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // Taken from the higher bits, since the low bits of such a generator repeat quickly. The
    // result is 1 to 12 digits.
    const int digits = 1 + static_cast<int>((state >> 33) % 12);
    std::string fraction;
    for (int d = 0; d < digits; ++d) {
      fraction += static_cast<char>('0' + (state >> (4 + 2 * d)) % 10);
    }
    // Every third fraction ends in 5, so ten-digit ones land on or near half a nanosecond.
    if (i % 3 == 0) fraction.back() = '5';
    const std::string second = std::to_string((state >> 40) % 60) + "." + fraction;
    // The expected value starts from the same double, so binary error from the decimal text is
    // shared and not counted as a difference.
    const double seconds = std::stod(second);
    const double whole = std::trunc(seconds);
    // The cap matters for fractions such as .9999999999, which would round to 1000000000 and need
    // a carry into the seconds.
    const double nanoseconds = std::fmin(std::round((seconds - whole) * 1e9), 999'999'999.0);
    SCOPED_TRACE(second);
    ok("0:00:" + second, "0, 0, " + std::to_string(static_cast<int>(whole)) + ", " +
                             std::to_string(static_cast<std::uint32_t>(nanoseconds)) + ",");
  }
}

// A literal made by another macro may carry a minus sign; a negative second is rejected, as
// written, rather than clamped to zero.
TEST(RedeLiteral, SecondWithItsOwnMinusSign) {
  // `-0` is in the list because the sign, not the value, causes the rejection.
  for (std::string_view negative : {"-5", "-0.5", "-0", "_-5", "_-0.5"}) {
    SCOPED_TRACE(negative);
    const Outcome outcome = expand("rede", "0:00:7", {"7", negative});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, "invalid component: second was " + std::string(negative));
    EXPECT_EQ(outcome.covered, "7");
  }
}

}  // namespace
}  // namespace morvel_macros::testing
