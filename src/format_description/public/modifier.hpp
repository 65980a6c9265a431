#pragma once

#include <cstdint>
#include <string_view>

#include "src/to_tokens.hpp"

// The runtime library's modifier structs and enums, field for field and in declared order,
// and the code that builds each of them in a constant. The defaults below are the values the
// runtime's `default()` gives: emitted code starts from `default()` and assigns only the
// fields that differ.
namespace morvel_macros::format_description::public_::modifier {

enum class Padding : std::uint8_t { Space, Zero, None };
enum class MonthRepr : std::uint8_t { Numerical, Long, Short };
enum class WeekdayRepr : std::uint8_t { Short, Long, Sunday, Monday };
enum class WeekNumberRepr : std::uint8_t { Iso, Sunday, Monday };
enum class YearRepr : std::uint8_t { Full, Century, LastTwo };
enum class YearRange : std::uint8_t { Standard, Extended };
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

/// An unsigned 16-bit number that is never zero.
struct NonZeroU16 {
  std::uint16_t value;
};

struct Day {
  static constexpr std::string_view name = "Day";
  Padding padding = Padding::Zero;
};
struct Month {
  static constexpr std::string_view name = "Month";
  Padding padding = Padding::Zero;
  MonthRepr repr = MonthRepr::Numerical;
  bool case_sensitive = true;
};
struct Ordinal {
  static constexpr std::string_view name = "Ordinal";
  Padding padding = Padding::Zero;
};
struct Weekday {
  static constexpr std::string_view name = "Weekday";
  WeekdayRepr repr = WeekdayRepr::Long;
  bool one_indexed = true;
  bool case_sensitive = true;
};
struct WeekNumber {
  static constexpr std::string_view name = "WeekNumber";
  Padding padding = Padding::Zero;
  WeekNumberRepr repr = WeekNumberRepr::Iso;
};
struct Year {
  static constexpr std::string_view name = "Year";
  Padding padding = Padding::Zero;
  YearRepr repr = YearRepr::Full;
  YearRange range = YearRange::Extended;
  bool iso_week_based = false;
  bool sign_is_mandatory = false;
};
struct Hour {
  static constexpr std::string_view name = "Hour";
  Padding padding = Padding::Zero;
  bool is_12_hour_clock = false;
};
struct Minute {
  static constexpr std::string_view name = "Minute";
  Padding padding = Padding::Zero;
};
struct Period {
  static constexpr std::string_view name = "Period";
  bool is_uppercase = true;
  bool case_sensitive = true;
};
struct Second {
  static constexpr std::string_view name = "Second";
  Padding padding = Padding::Zero;
};
struct Subsecond {
  static constexpr std::string_view name = "Subsecond";
  SubsecondDigits digits = SubsecondDigits::OneOrMore;
};
struct OffsetHour {
  static constexpr std::string_view name = "OffsetHour";
  bool sign_is_mandatory = false;
  Padding padding = Padding::Zero;
};
struct OffsetMinute {
  static constexpr std::string_view name = "OffsetMinute";
  Padding padding = Padding::Zero;
};
struct OffsetSecond {
  static constexpr std::string_view name = "OffsetSecond";
  Padding padding = Padding::Zero;
};
/// Has no default: the count is always given.
struct Ignore {
  static constexpr std::string_view name = "Ignore";
  NonZeroU16 count;
};
struct UnixTimestamp {
  static constexpr std::string_view name = "UnixTimestamp";
  UnixTimestampPrecision precision = UnixTimestampPrecision::Second;
  bool sign_is_mandatory = false;
};
struct End {
  static constexpr std::string_view name = "End";
};

// An enum value is four trees: `Padding::Space`.
void append_to(Padding value, TokenStream& out);
void append_to(MonthRepr value, TokenStream& out);
void append_to(WeekdayRepr value, TokenStream& out);
void append_to(WeekNumberRepr value, TokenStream& out);
void append_to(YearRepr value, TokenStream& out);
void append_to(YearRange value, TokenStream& out);
void append_to(SubsecondDigits value, TokenStream& out);
void append_to(UnixTimestampPrecision value, TokenStream& out);

// A struct is one group: `X::default()` in invisible delimiters when every field has its
// default, else `{ let mut value = X::default(); value.field = v; ... value }` with one
// assignment per field that differs, in declared order.
TokenTree into_token_tree(Day value);
TokenTree into_token_tree(Month value);
TokenTree into_token_tree(Ordinal value);
TokenTree into_token_tree(Weekday value);
TokenTree into_token_tree(WeekNumber value);
TokenTree into_token_tree(Year value);
TokenTree into_token_tree(Hour value);
TokenTree into_token_tree(Minute value);
TokenTree into_token_tree(Period value);
TokenTree into_token_tree(Second value);
TokenTree into_token_tree(Subsecond value);
TokenTree into_token_tree(OffsetHour value);
TokenTree into_token_tree(OffsetMinute value);
TokenTree into_token_tree(OffsetSecond value);
TokenTree into_token_tree(UnixTimestamp value);
TokenTree into_token_tree(End value);
/// `{ Ignore::count({ unsafe { ::core::num::NonZero::<u16>::new_unchecked(n) } }) }`.
TokenTree into_token_tree(Ignore value);
/// `{ unsafe { ::core::num::NonZero::<u16>::new_unchecked(n) } }`.
TokenTree into_token_tree(NonZeroU16 value);

}  // namespace morvel_macros::format_description::public_::modifier
