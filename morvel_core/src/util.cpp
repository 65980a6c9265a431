#include "morvel_core/src/util.hpp"

#include <array>

namespace morvel_core {
namespace {

constexpr int kCycle = 400;  // the Gregorian calendar repeats every 400 years

// Weekday of 1 January by Gauss's rule, 0 Sunday .. 6 Saturday; `year` is positive.
constexpr int jan_1_weekday(int year) {
  const int y = year - 1;
  return (1 + 5 * (y % 4) + 4 * (y % 100) + 6 * (y % 400)) % 7;
}

// Whether each year of the cycle, by its remainder modulo 400, has 53 ISO weeks.
constexpr std::array<bool, kCycle> kLongYears = [] {
  std::array<bool, kCycle> long_years{};
  for (int remainder = 0; remainder < kCycle; ++remainder) {
    const int year = kCycle + remainder;  // the same calendar, kept positive for Gauss's rule
    const int weekday = jan_1_weekday(year);
    long_years[remainder] = weekday == 4 || (weekday == 3 && is_leap_year(year));
  }
  return long_years;
}();

static_assert(kLongYears[4] && kLongYears[9] && kLongYears[15] && kLongYears[398],
              "the first and last long years of the cycle");
static_assert(!kLongYears[0] && !kLongYears[399], "years 0 and 399 of the cycle are short");

}  // namespace

std::uint8_t weeks_in_year(std::int32_t year) {
  // Truncating division leaves a negative remainder for a negative year; shifting it by a
  // whole cycle keeps a year and that year minus 400 in agreement.
  int remainder = year % kCycle;
  if (remainder < 0) remainder += kCycle;
  return kLongYears[remainder] ? 53 : 52;
}

}  // namespace morvel_core
