#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "src/format_description/bytes.hpp"
#include "src/format_description/location.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/slice.hpp"

// The values a modifier can take: for each key, an enumeration of value words, numbered from
// 0 in the order of the words, with the default a component uses when the modifier is not
// written. The words are matched ignoring ASCII case.
namespace morvel_macros::format_description::format_item {

enum class Padding : std::uint8_t { Space, Zero, None };
enum class HourBase : std::uint8_t { Twelve, TwentyFour };
enum class MonthRepr : std::uint8_t { Numerical, Long, Short };
enum class MonthCaseSensitive : std::uint8_t { False, True };
enum class PeriodCase : std::uint8_t { Lower, Upper };
enum class PeriodCaseSensitive : std::uint8_t { False, True };
enum class SignBehavior : std::uint8_t { Automatic, Mandatory };
enum class SubsecondDigits : std::uint8_t {
  One,
  Two,
  Three,
  Four,
  Five,
  Six,
  Seven,
  Eight,
  Nine,
  OneOrMore
};
enum class UnixTimestampPrecision : std::uint8_t { Second, Millisecond, Microsecond, Nanosecond };
enum class WeekNumberRepr : std::uint8_t { Iso, Sunday, Monday };
enum class WeekdayRepr : std::uint8_t { Short, Long, Sunday, Monday };
enum class WeekdayOneIndexed : std::uint8_t { False, True };
enum class WeekdayCaseSensitive : std::uint8_t { False, True };
enum class YearRepr : std::uint8_t { Full, Century, LastTwo };
enum class YearRange : std::uint8_t { Standard, Extended };
enum class YearBase : std::uint8_t { Calendar, IsoWeek };

/// The words of a value type, in variant order, and its default. The two-valued types that
/// read as a boolean also name the variant that is true.
template <typename Value>
struct ModifierValue;

template <>
struct ModifierValue<Padding> {
  static constexpr std::array<std::string_view, 3> words = {"space", "zero", "none"};
  static constexpr Padding default_value = Padding::Zero;
};
template <>
struct ModifierValue<HourBase> {
  static constexpr std::array<std::string_view, 2> words = {"12", "24"};
  static constexpr HourBase default_value = HourBase::TwentyFour;
  static constexpr HourBase true_value = HourBase::Twelve;
};
template <>
struct ModifierValue<MonthRepr> {
  static constexpr std::array<std::string_view, 3> words = {"numerical", "long", "short"};
  static constexpr MonthRepr default_value = MonthRepr::Numerical;
};
template <>
struct ModifierValue<MonthCaseSensitive> {
  static constexpr std::array<std::string_view, 2> words = {"false", "true"};
  static constexpr MonthCaseSensitive default_value = MonthCaseSensitive::True;
  static constexpr MonthCaseSensitive true_value = MonthCaseSensitive::True;
};
template <>
struct ModifierValue<PeriodCase> {
  static constexpr std::array<std::string_view, 2> words = {"lower", "upper"};
  static constexpr PeriodCase default_value = PeriodCase::Upper;
  static constexpr PeriodCase true_value = PeriodCase::Upper;
};
template <>
struct ModifierValue<PeriodCaseSensitive> {
  static constexpr std::array<std::string_view, 2> words = {"false", "true"};
  static constexpr PeriodCaseSensitive default_value = PeriodCaseSensitive::True;
  static constexpr PeriodCaseSensitive true_value = PeriodCaseSensitive::True;
};
template <>
struct ModifierValue<SignBehavior> {
  static constexpr std::array<std::string_view, 2> words = {"automatic", "mandatory"};
  static constexpr SignBehavior default_value = SignBehavior::Automatic;
  static constexpr SignBehavior true_value = SignBehavior::Mandatory;
};
template <>
struct ModifierValue<SubsecondDigits> {
  static constexpr std::array<std::string_view, 10> words = {"1", "2", "3", "4", "5",
                                                             "6", "7", "8", "9", "1+"};
  static constexpr SubsecondDigits default_value = SubsecondDigits::OneOrMore;
};
template <>
struct ModifierValue<UnixTimestampPrecision> {
  static constexpr std::array<std::string_view, 4> words = {"second", "millisecond", "microsecond",
                                                            "nanosecond"};
  static constexpr UnixTimestampPrecision default_value = UnixTimestampPrecision::Second;
};
template <>
struct ModifierValue<WeekNumberRepr> {
  static constexpr std::array<std::string_view, 3> words = {"iso", "sunday", "monday"};
  static constexpr WeekNumberRepr default_value = WeekNumberRepr::Iso;
};
template <>
struct ModifierValue<WeekdayRepr> {
  static constexpr std::array<std::string_view, 4> words = {"short", "long", "sunday", "monday"};
  static constexpr WeekdayRepr default_value = WeekdayRepr::Long;
};
template <>
struct ModifierValue<WeekdayOneIndexed> {
  static constexpr std::array<std::string_view, 2> words = {"false", "true"};
  static constexpr WeekdayOneIndexed default_value = WeekdayOneIndexed::True;
  static constexpr WeekdayOneIndexed true_value = WeekdayOneIndexed::True;
};
template <>
struct ModifierValue<WeekdayCaseSensitive> {
  static constexpr std::array<std::string_view, 2> words = {"false", "true"};
  static constexpr WeekdayCaseSensitive default_value = WeekdayCaseSensitive::True;
  static constexpr WeekdayCaseSensitive true_value = WeekdayCaseSensitive::True;
};
template <>
struct ModifierValue<YearRepr> {
  static constexpr std::array<std::string_view, 3> words = {"full", "century", "last_two"};
  static constexpr YearRepr default_value = YearRepr::Full;
};
template <>
struct ModifierValue<YearRange> {
  static constexpr std::array<std::string_view, 2> words = {"standard", "extended"};
  static constexpr YearRange default_value = YearRange::Extended;
};
template <>
struct ModifierValue<YearBase> {
  static constexpr std::array<std::string_view, 2> words = {"calendar", "iso_week"};
  static constexpr YearBase default_value = YearBase::Calendar;
  static constexpr YearBase true_value = YearBase::IsoWeek;
};

inline constexpr std::string_view kInvalidModifierValue = "invalid modifier value";

/// Where among `words` the word `value` is, ignoring ASCII case, if it is one of them.
Optional<std::size_t> find_word(Bytes value, Slice<std::string_view> words);

/// The variant whose word `value` is, or "invalid modifier value" at the value.
template <typename Value>
Expected<Value, Error> from_modifier_value(const Spanned<Bytes>& value) {
  if (const Optional<std::size_t> i = find_word(*value, ModifierValue<Value>::words)) {
    return static_cast<Value>(*i);
  }
  return Unexpected(value.span.error(kInvalidModifierValue));
}

/// An ignore count: an optional `+` and decimal digits, of a value from 1 to 65535, or
/// "invalid modifier value" at the value.
Expected<std::uint16_t, Error> parse_from_modifier_value(const Spanned<Bytes>& value);

/// The boolean a two-valued modifier stands for.
template <typename Value>
requires requires { ModifierValue<Value>::true_value; }
constexpr bool to_bool(Value value) { return value == ModifierValue<Value>::true_value; }

}  // namespace morvel_macros::format_description::format_item
