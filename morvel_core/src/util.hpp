#pragma once

#include <cstdint>

namespace morvel_core {

/// Whether `year` (astronomical numbering: year 0 exists) is a leap year in the proleptic
/// Gregorian calendar. A multiple of 100 is a leap year when it is also a multiple of 400,
/// which for a multiple of 100 means a multiple of 16; any other year when it is a multiple
/// of 4. The bit tests work on the two's-complement value, so they hold for negative years.
constexpr bool is_leap_year(std::int32_t year) {
  return year % 100 == 0 ? (year & 15) == 0 : (year & 3) == 0;
}

/// 366 for a leap year, else 365.
constexpr std::uint16_t days_in_year(std::int32_t year) { return is_leap_year(year) ? 366 : 365; }

/// The number of ISO 8601 weeks in `year`: 53 when 1 January is a Thursday, or a Wednesday
/// in a leap year; otherwise 52.
std::uint8_t weeks_in_year(std::int32_t year);

}  // namespace morvel_core
