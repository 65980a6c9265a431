/*
 * Checks how the text of a modifier value is turned into an enum variant, a boolean or a count,
 * and that a refusal carries the right message and place. `value_of` attaches one fixed span to
 * each text, and `words`, `count` and `bad_count` pass the result to the parsing functions. The
 * boolean conversions are checked while compiling, so a wrong one stops the build before a test
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/format_description/format_item/modifier.hpp"

namespace morvel_macros::format_description::format_item {
namespace {

constexpr proc_macro::Span kLiteral = proc_macro::Span::from_host(3);
// The offsets are fixed and unrelated to the length of the text under test. An error must hand
// back the span it was given and not compute one.
constexpr Span kValueSpan{{10, kLiteral}, {14, kLiteral}};

Spanned<Bytes> value_of(std::string_view text) {
  return spanned(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                 kValueSpan);
}

// Each word, in any ASCII case, reads as the variant at its position; anything else fails
// at the value.
template <typename Value>
void words(std::vector<std::string_view> expected) {
  // The list must not be empty, since its first word labels the trace.
  SCOPED_TRACE(expected.front());
  // Stops here if the sizes differ, so a word added to an enum cannot go unnoticed.
  ASSERT_EQ(ModifierValue<Value>::words.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string upper(expected[i]);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& text : {std::string(expected[i]), upper}) {
      const Expected<Value, Error> value = from_modifier_value<Value>(value_of(text));
      ASSERT_TRUE(value) << text;
      // The list order is part of the check: word `i` must give the variant with the underlying
      // value `i`.
      EXPECT_EQ(static_cast<std::size_t>(*value), i) << text;
    }
    // Near misses: one byte too many, and the first byte missing. For a word such as `1` the
    // second is the empty text. A word whose tail is itself a word of the same type would break
    // this check.
    const std::string longer = std::string(expected[i]) + "x";
    for (std::string_view text : {std::string_view(longer), expected[i].substr(1)}) {
      const Expected<Value, Error> value = from_modifier_value<Value>(value_of(text));
      ASSERT_FALSE(value) << text;
      EXPECT_EQ(value.error().message, "invalid modifier value");
      EXPECT_EQ(value.error().span, kValueSpan);
      EXPECT_EQ(value.error().proc_span, kLiteral);
    }
  }
}

TEST(FormatDescriptionModifier, Words) {
  words<Padding>({"space", "zero", "none"});
  words<HourBase>({"12", "24"});
  words<MonthRepr>({"numerical", "long", "short"});
  words<MonthCaseSensitive>({"false", "true"});
  words<PeriodCase>({"lower", "upper"});
  words<PeriodCaseSensitive>({"false", "true"});
  words<SignBehavior>({"automatic", "mandatory"});
  // `1+` stands last, after the nine plain digits, and must not be taken for `1` with something
  // behind it.
  words<SubsecondDigits>({"1", "2", "3", "4", "5", "6", "7", "8", "9", "1+"});
  words<UnixTimestampPrecision>({"second", "millisecond", "microsecond", "nanosecond"});
  words<WeekNumberRepr>({"iso", "sunday", "monday"});
  words<WeekdayRepr>({"short", "long", "sunday", "monday"});
  words<WeekdayOneIndexed>({"false", "true"});
  words<WeekdayCaseSensitive>({"false", "true"});
  words<YearRepr>({"full", "century", "last_two"});
  words<YearRange>({"standard", "extended"});
  words<YearBase>({"calendar", "iso_week"});
}

TEST(FormatDescriptionModifier, WordsOfOtherTypesAndOtherBytes) {
  EXPECT_FALSE(from_modifier_value<Padding>(value_of("full")));
  EXPECT_FALSE(from_modifier_value<SubsecondDigits>(value_of("0")));
  EXPECT_FALSE(from_modifier_value<SubsecondDigits>(value_of("10")));
  EXPECT_FALSE(from_modifier_value<SubsecondDigits>(value_of("+1")));
  EXPECT_FALSE(from_modifier_value<YearRepr>(value_of("last-two")));
  EXPECT_FALSE(from_modifier_value<YearRepr>(value_of("LAST_TWO\xFF")));
  // Only ASCII letters fold: the Kelvin sign (U+212A) is not `k`.
  EXPECT_FALSE(from_modifier_value<Padding>(value_of("\xE2\x84\xAA")));
}

// Each line checks both variants, so neither an inverted nor a constant conversion gets through.
static_assert(to_bool(HourBase::Twelve) && !to_bool(HourBase::TwentyFour));
static_assert(to_bool(MonthCaseSensitive::True) && !to_bool(MonthCaseSensitive::False));
static_assert(to_bool(PeriodCase::Upper) && !to_bool(PeriodCase::Lower));
static_assert(to_bool(PeriodCaseSensitive::True) && !to_bool(PeriodCaseSensitive::False));
static_assert(to_bool(SignBehavior::Mandatory) && !to_bool(SignBehavior::Automatic));
static_assert(to_bool(WeekdayOneIndexed::True) && !to_bool(WeekdayOneIndexed::False));
static_assert(to_bool(WeekdayCaseSensitive::True) && !to_bool(WeekdayCaseSensitive::False));
static_assert(to_bool(YearBase::IsoWeek) && !to_bool(YearBase::Calendar));

// The assertion leaves the helper before the result is dereferenced, so a refused text fails the
// test without reading an absent value.
void count(std::string_view text, std::uint16_t expected) {
  const Expected<std::uint16_t, Error> value = parse_from_modifier_value(value_of(text));
  ASSERT_TRUE(value) << text;
  EXPECT_EQ(*value, expected) << text;
}

void bad_count(std::string_view text) {
  const Expected<std::uint16_t, Error> value = parse_from_modifier_value(value_of(text));
  ASSERT_FALSE(value) << text;
  EXPECT_EQ(value.error().message, "invalid modifier value");
  EXPECT_EQ(value.error().span, kValueSpan);
}

TEST(FormatDescriptionModifier, IgnoreCount) {
  count("1", 1);
  count("+5", 5);
  count("007", 7);
  count("65535", 65535);
  // The value decides and not the length: 24 digits are fine while leading zeros make up the rest.
  // 65536, with just five digits, is already too large.
  count("000000000000000000065535", 65535);
  bad_count("0");
  bad_count("+0");
  bad_count("65536");
  bad_count("99999999999999999999");
  // One leading `+` is the sole extra accepted. A minus, a second plus, spaces, underscores and a
  // hex prefix are all refused.
  bad_count("-1");
  bad_count("+");
  bad_count("++1");
  bad_count("1_0");
  bad_count(" 1");
  bad_count("1 ");
  bad_count("x");
  bad_count("0x10");
  bad_count("\xFF");
  bad_count("");
}

}  // namespace
}  // namespace morvel_macros::format_description::format_item
