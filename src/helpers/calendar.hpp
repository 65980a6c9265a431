#pragma once

#include <array>
#include <cstdint>

#include "morvel_core/src/util.hpp"

namespace morvel_macros {

/// A date as the generated code takes it: a year and the day of that year (1 = 1 January).
struct YearOrdinal {
  std::int32_t year;
  std::uint16_t ordinal;
  friend constexpr bool operator==(YearOrdinal, YearOrdinal) = default;
};

/// The weekday, 0 Monday .. 6 Sunday, of day `ordinal` (1..31) of January of `year`, which
/// lies within ±9999. Counts the days before `year` (365 a year plus the leap days) so that
/// the remainder modulo 7 is the weekday. The count starts 10,000 years early, 25 whole cycles
/// of 400 years, which are 3,652,425 days or 521,775 weeks: every number in it is then
/// non-negative, and plain unsigned division rounds it down.
constexpr std::uint8_t jan_weekday(std::int32_t year, std::int32_t ordinal) {
  const auto y = static_cast<std::uint32_t>(year - 1 + 10'000);  // [0, 19'998]
  const std::uint32_t leap_days = y / 4 - y / 100 + y / 400;     // [0, 4'849]
  const std::uint32_t days = static_cast<std::uint32_t>(ordinal) + y + leap_days + 6;
  return static_cast<std::uint8_t>(days % 7);  // [0, 6]
}

/// The length of `month` (1..12) of `year`.
constexpr std::uint8_t days_in_year_month(std::int32_t year, std::uint8_t month) {
  constexpr std::array<std::uint8_t, 12> kCommonYear = {31, 28, 31, 30, 31, 30,
                                                        31, 31, 30, 31, 30, 31};
  const bool leap_february = month == 2 && morvel_core::is_leap_year(year);
  return static_cast<std::uint8_t>(kCommonYear[month - 1] + (leap_february ? 1 : 0));
}

/// The year and ordinal of the calendar date `year`-`month`-`day`, all already valid.
constexpr YearOrdinal ymd_to_yo(std::int32_t year, std::uint8_t month, std::uint8_t day) {
  // Days before each month, January first, in a common year.
  constexpr std::array<std::uint16_t, 12> kDaysBefore = {0,   31,  59,  90,  120, 151,
                                                         181, 212, 243, 273, 304, 334};
  const bool leap_day_before = month > 2 && morvel_core::is_leap_year(year);
  const auto ordinal = static_cast<std::uint16_t>(kDaysBefore[month - 1] +
                                                  (leap_day_before ? 1 : 0) + day);  // [1, 366]
  return {year, ordinal};
}

/// The year and ordinal of the ISO 8601 week date `year`-W`week`-`weekday`, both already
/// valid (weekday 1 Monday .. 7 Sunday). 4 January always lies in week 1, so week 1 starts
/// `jan_weekday(year, 4)` days before 4 January; the result may fall in the year before or
/// after `year`.
constexpr YearOrdinal ywd_to_yo(std::int32_t year, std::uint8_t week, std::uint8_t weekday) {
  const auto s = static_cast<std::uint16_t>(week * 7 + weekday);               // [8, 378]
  const auto k = static_cast<std::uint16_t>(jan_weekday(year, 4) + 4);         // [4, 10]
  if (s <= k) {
    // Wraps modulo 2^16, so the sum equals the (negative) difference plus the year's length.
    const auto ordinal =
        static_cast<std::uint16_t>(s - k + morvel_core::days_in_year(year - 1));  // [355, 366]
    return {year - 1, ordinal};
  }
  const auto o = static_cast<std::uint16_t>(s - k);                            // [1, 374]
  const std::uint16_t length = morvel_core::days_in_year(year);
  if (o > length) return {year + 1, static_cast<std::uint16_t>(o - length)};
  return {year, o};
}

}  // namespace morvel_macros
