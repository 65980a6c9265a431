/*
 * Checks conversion between decimal text and numbers in both directions: parse_decimal gives a
 * value or kNone, and format_shortest writes a double in plain notation. Each check is one call
 * against an exact result, and the tests share no state. The integer inputs sit close to type
 * limits and to the switch between the two reading methods, where a wrong sum could still pass for
 * a valid number.
 */
#include "src/helpers/decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace morvel_macros {
namespace {

// One leading sign and leading zeros are allowed, and the text must be used up to its last
// character: a suffix, a space or an exponent gives kNone rather than the number before it.
TEST(ParseDecimal, Integers) {
  EXPECT_EQ(parse_decimal<std::uint8_t>("7"), 7);
  EXPECT_EQ(parse_decimal<std::uint8_t>("07"), 7);
  EXPECT_EQ(parse_decimal<std::uint8_t>("+7"), 7);
  EXPECT_EQ(parse_decimal<std::uint8_t>("255"), 255);
  EXPECT_EQ(parse_decimal<std::int8_t>("-128"), -128);
  EXPECT_EQ(parse_decimal<std::int8_t>("+127"), 127);
  EXPECT_EQ(parse_decimal<std::uint16_t>("65535"), 65535);
  EXPECT_EQ(parse_decimal<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
  for (std::string_view text : {"", "+", "-", "256", "-1", "+-1", "--1", "7u8", "0x10", "1e3",
                                "1.0", " 1", "1 ", "'1'"}) {
    EXPECT_EQ(parse_decimal<std::uint8_t>(text), kNone) << text;
  }
  // Since -1 fits in int8_t, "+-1" fails here for its second sign; for uint8_t the range check
  // alone would also refuse it.
  for (std::string_view text : {"128", "-129", "+-1", "-+1", "1_0"}) {
    EXPECT_EQ(parse_decimal<std::int8_t>(text), kNone) << text;
  }
  EXPECT_EQ(parse_decimal<std::int32_t>("2147483648"), kNone);
  // Read through 64 bits: a text beyond those is out of range too, not wrapped.
  EXPECT_EQ(parse_decimal<std::int32_t>("-99999999999999999999"), kNone);
  // This is 2^64 + 255, so a sum that wrapped at 64 bits would come out as 255 and pass the
  // uint8_t range check.
  EXPECT_EQ(parse_decimal<std::uint8_t>("18446744073709551871"), kNone);
}

// Up to nine plain digits are read by a loop of their own, more by from_chars: both agree on
// either side of the boundary, and the loop's 32-bit sum is checked against the type.
TEST(ParseDecimal, PlainDigitsOnEitherSideOfNine) {
  EXPECT_EQ(parse_decimal<std::uint8_t>("000000255"), 255);
  EXPECT_EQ(parse_decimal<std::uint8_t>("0000000255"), 255);
  EXPECT_EQ(parse_decimal<std::int32_t>("999999999"), 999'999'999);
  EXPECT_EQ(parse_decimal<std::int32_t>("1000000000"), 1'000'000'000);
  EXPECT_EQ(parse_decimal<std::uint16_t>("000065535"), 65535);
  // 256 is written with nine and then ten digits to reach both reading methods. 4294967296 is
  // 2^32, which would become 0 if it were summed in 32 bits.
  for (std::string_view text : {"000000256", "0000000256", "999999999", "4294967296"}) {
    EXPECT_EQ(parse_decimal<std::uint8_t>(text), kNone) << text;
  }
  EXPECT_EQ(parse_decimal<std::uint16_t>("65536"), kNone);
  EXPECT_EQ(parse_decimal<std::int8_t>("128"), kNone);
  EXPECT_EQ(parse_decimal<std::int8_t>("127"), 127);
}

// Digits may be missing on one side of the point but not on both, and an exponent needs at least
// one digit. Results too large become infinity and results too small become zero, so kNone is kept
// for malformed text.
TEST(ParseDecimal, Doubles) {
  EXPECT_EQ(parse_decimal<double>("45"), 45.0);
  EXPECT_EQ(parse_decimal<double>("45.5"), 45.5);
  EXPECT_EQ(parse_decimal<double>("45."), 45.0);
  EXPECT_EQ(parse_decimal<double>(".5"), 0.5);
  EXPECT_EQ(parse_decimal<double>("+4.55e1"), 45.5);
  EXPECT_EQ(parse_decimal<double>("455E-1"), 45.5);
  EXPECT_EQ(parse_decimal<double>("-1.5"), -1.5);
  EXPECT_EQ(parse_decimal<double>("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_decimal<double>("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_decimal<double>("1e-400"), 0.0);
  EXPECT_EQ(parse_decimal<double>("0.00001e-400"), 0.0);
  // A huge mantissa overflows even with a negative exponent.
  EXPECT_EQ(parse_decimal<double>("1" + std::string(400, '0') + "e-50"),
            std::numeric_limits<double>::infinity());
  // std::from_chars accepts "inf" and "nan" for a double, so these two have to be refused
  // separately.
  for (std::string_view text : {"", ".", "e5", "1e", "1e+", "45.5f64", "0x1p3", "inf", "nan",
                                "1.2.3", "--1", "1 "}) {
    EXPECT_EQ(parse_decimal<double>(text), kNone) << text;
  }
}

TEST(FormatShortest, PlainDecimalWithoutExponent) {
  EXPECT_EQ(format_shortest(60.0), "60");
  EXPECT_EQ(format_shortest(60.5), "60.5");
  EXPECT_EQ(format_shortest(0.0), "0");
  EXPECT_EQ(format_shortest(0.1), "0.1");
  EXPECT_EQ(format_shortest(0.001), "0.001");
  EXPECT_EQ(format_shortest(123.456), "123.456");
  // Large and small magnitudes are written out with zeros instead of an exponent: 1e21 takes 22
  // digits.
  EXPECT_EQ(format_shortest(1e21), "1000000000000000000000");
  EXPECT_EQ(format_shortest(1.5e-7), "0.00000015");
  EXPECT_EQ(format_shortest(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(format_shortest(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(format_shortest(std::numeric_limits<double>::quiet_NaN()), "NaN");
  // The largest double is about 1.8e308, so its integer part has 309 digits; the output needs room
  // for that many.
  EXPECT_EQ(format_shortest(std::numeric_limits<double>::max()).size(), 309u);
}

}  // namespace
}  // namespace morvel_macros
