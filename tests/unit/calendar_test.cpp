/*
 * Checks the calendar arithmetic in two ways. Compile-time assertions pin leap years, month
 * lengths and conversions to a year and ordinal, so a wrong answer there stops the build. At run
 * time, one test compares each day of 19,999 years with <chrono>, taking its week numbers from
 * `iso_week_date`, which never calls the functions under test. That walk carries the running
 * ordinal and the largest week from day to day, so its checks at a change of year must come before
 * the resets.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "morvel_core/src/util.hpp"
#include "src/helpers/calendar.hpp"

namespace morvel_macros {
namespace {

namespace chrono = std::chrono;
using morvel_core::days_in_year;
using morvel_core::is_leap_year;
using morvel_core::weeks_in_year;

static_assert(is_leap_year(2000) && is_leap_year(2024) && is_leap_year(0));
static_assert(is_leap_year(-4) && is_leap_year(-400));
static_assert(!is_leap_year(1900) && !is_leap_year(2100) && !is_leap_year(2023));
// -100 divides by 4 and by 100 but not by 400, so it is a common year, just like 1900.
static_assert(!is_leap_year(-1) && !is_leap_year(-100));
static_assert(days_in_year(2024) == 366 && days_in_year(2023) == 365);
// The weekday counts from Monday as 0: 4 January 2024 was a Thursday, hence 3.
static_assert(jan_weekday(2024, 4) == 3 && jan_weekday(2020, 4) == 5);
static_assert(days_in_year_month(2024, 2) == 29 && days_in_year_month(2023, 2) == 28);
static_assert(days_in_year_month(1900, 2) == 28 && days_in_year_month(2000, 2) == 29);
static_assert(ymd_to_yo(2024, 3, 1) == YearOrdinal{2024, 61});
static_assert(ymd_to_yo(2023, 3, 1) == YearOrdinal{2023, 60});
static_assert(ymd_to_yo(2024, 12, 31) == YearOrdinal{2024, 366});
// Week 1 of 2020 begins on Monday 30 December 2019, so the result falls in the year before.
static_assert(ywd_to_yo(2020, 1, 1) == YearOrdinal{2019, 364});
static_assert(ywd_to_yo(2020, 1, 2) == YearOrdinal{2019, 365});  // s equals k
static_assert(ywd_to_yo(2020, 53, 7) == YearOrdinal{2021, 3});
static_assert(ywd_to_yo(2026, 1, 4) == YearOrdinal{2026, 1});

TEST(Calendar, WeeksInYearExamples) {
  // The Gregorian calendar repeats after 400 years, which is a whole number of weeks, so -396, 4
  // and 2004 share one answer.
  for (int year : {2004, 2009, 2015, 2020, 2026, -396, 4}) EXPECT_EQ(weeks_in_year(year), 53) << year;
  for (int year : {2021, 2023, -1, -400, 0}) EXPECT_EQ(weeks_in_year(year), 52) << year;
}

// ISO 8601 week numbering derived from weekdays alone: week 1 is the week (Monday first)
// holding the year's first Thursday.
struct IsoWeekDate {
  int year;
  unsigned week;
  unsigned weekday;  // 1 Monday .. 7 Sunday
};

IsoWeekDate iso_week_date(chrono::sys_days day) {
  const unsigned weekday = chrono::weekday(day).iso_encoding();
  // The Thursday of the same week decides the week-numbering year.
  const chrono::sys_days thursday = day + chrono::days(4 - static_cast<int>(weekday));
  const chrono::year_month_day thursday_date(thursday);
  const chrono::sys_days jan_1 = chrono::sys_days(thursday_date.year() / chrono::January / 1);
  // For Sunday 3 January 2021 the Thursday is 31 December 2020, 365 days after 1 January: 365 / 7
  // + 1 makes it week 53 of 2020.
  const auto week = static_cast<unsigned>((thursday - jan_1).count() / 7 + 1);
  return {static_cast<int>(thursday_date.year()), week, weekday};
}

// Walks every day from -9999-01-01 to 9999-12-31, checking each against <chrono>, which
// counts days since an epoch with its own algorithms.
TEST(Calendar, EveryDayAgreesWithChrono) {
  const chrono::sys_days first = chrono::year(-9999) / chrono::January / 1;
  const chrono::sys_days last = chrono::year(9999) / chrono::December / 31;
  int year = -9999;
  unsigned ordinal = 0;
  unsigned max_week = 0;  // the largest ISO week seen in the current week-numbering year
  int week_year = iso_week_date(first).year;
  for (chrono::sys_days day = first; day <= last; day += chrono::days(1)) {
    const chrono::year_month_day date(day);
    const int y = static_cast<int>(date.year());
    if (y != year) {
      // On the first day of a new year `ordinal` still holds the number of the old year's last
      // day, which is that year's length.
      ASSERT_EQ(ordinal, days_in_year(year)) << year;
      year = y;
      ordinal = 0;
      ASSERT_EQ(is_leap_year(year), date.year().is_leap()) << year;
    }
    ++ordinal;
    const auto month = static_cast<std::uint8_t>(static_cast<unsigned>(date.month()));
    const auto dom = static_cast<std::uint8_t>(static_cast<unsigned>(date.day()));
    ASSERT_EQ(ymd_to_yo(year, month, dom), (YearOrdinal{year, static_cast<std::uint16_t>(ordinal)}))
        << year << '-' << int(month) << '-' << int(dom);
    if (dom == 1) {
      const chrono::year_month_day_last end(date.year(), chrono::month_day_last(date.month()));
      ASSERT_EQ(days_in_year_month(year, month), static_cast<unsigned>(end.day()));
    }
    if (month == 1 && dom == 4) {
      ASSERT_EQ(jan_weekday(year, 4), chrono::weekday(day).iso_encoding() - 1) << year;
    }

    const IsoWeekDate iso = iso_week_date(day);
    if (iso.year != week_year) {
      // A week-numbering year has just ended: its last week is its week count.
      ASSERT_EQ(weeks_in_year(week_year), max_week) << week_year;
      week_year = iso.year;
      max_week = 0;
    }
    max_week = std::max(max_week, iso.week);
    // The expected year is the calendar year, which can differ from `iso.year` close to 1 January.
    ASSERT_EQ(ywd_to_yo(iso.year, static_cast<std::uint8_t>(iso.week),
                        static_cast<std::uint8_t>(iso.weekday)),
              (YearOrdinal{year, static_cast<std::uint16_t>(ordinal)}))
        << iso.year << "-W" << iso.week << '-' << iso.weekday;
  }
  // No later day sets off the check above for 9999, so its length is checked here.
  EXPECT_EQ(ordinal, 365u);
}

}  // namespace
}  // namespace morvel_macros
