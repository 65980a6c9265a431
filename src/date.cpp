#include "src/date.hpp"

#include <string>

#include "morvel_core/src/util.hpp"
#include "src/helpers/calendar.hpp"
#include "src/helpers/input.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros {
namespace {

constexpr std::int64_t kMaxYear = 9999;

Error out_of_range(std::string_view name, std::int64_t value, Span start, Span end) {
  return InvalidComponent{name, std::to_string(value), start, end};
}

// The week form, after `W`: week "-" weekday.
Result<YearOrdinal> parse_week_date(std::int32_t year, Span w_span, TokenCursor& cursor) {
  auto week = consume_number<std::uint8_t>("week", cursor);
  if (!week) return Unexpected(week.error());
  if (auto dash = consume_punct('-', cursor); !dash) return Unexpected(dash.error());
  auto weekday = consume_number<std::uint8_t>("day", cursor);
  if (!weekday) return Unexpected(weekday.error());

  if (week->value == 0 || week->value > morvel_core::weeks_in_year(year)) {
    return Unexpected(out_of_range("week", week->value, w_span, week->span));
  }
  if (weekday->value == 0 || weekday->value > 7) {
    return Unexpected(out_of_range("day", weekday->value, weekday->span, weekday->span));
  }
  const YearOrdinal date = ywd_to_yo(year, week->value, weekday->value);
  // The last days of week 52 of 9999 fall in January 10000, outside the range the generated
  // constructor may be given; the weekday is what carries them over.
  if (date.year > kMaxYear || date.year < -kMaxYear) {
    return Unexpected(out_of_range("day", weekday->value, weekday->span, weekday->span));
  }
  return date;
}

// The calendar form, after the month and its "-": day.
Result<YearOrdinal> parse_calendar_date(std::int32_t year, SpannedNumber<std::uint16_t> month,
                                        TokenCursor& cursor) {
  auto day = consume_number<std::uint8_t>("day", cursor);
  if (!day) return Unexpected(day.error());

  if (month.value == 0 || month.value > 12) {
    return Unexpected(out_of_range("month", month.value, month.span, month.span));
  }
  const auto month_number = static_cast<std::uint8_t>(month.value);
  if (day->value == 0 || day->value > days_in_year_month(year, month_number)) {
    return Unexpected(out_of_range("day", day->value, day->span, day->span));
  }
  return ymd_to_yo(year, month_number, day->value);
}

Result<YearOrdinal> check_ordinal_date(std::int32_t year, SpannedNumber<std::uint16_t> ordinal) {
  if (ordinal.value == 0 || ordinal.value > morvel_core::days_in_year(year)) {
    return Unexpected(out_of_range("ordinal", ordinal.value, ordinal.span, ordinal.span));
  }
  return YearOrdinal{year, ordinal.value};
}

}  // namespace

// date := [ sign ] year "-" ( "W" week "-" weekday | month "-" day | ordinal )
Result<Date> Date::parse(TokenCursor& cursor) {
  std::int64_t sign = 1;
  Optional<Span> sign_span;
  if (auto minus = eat_punct('-', cursor)) {
    sign = -1;
    sign_span = *minus;
  } else if (auto plus = eat_punct('+', cursor)) {
    sign_span = *plus;
  }

  auto year = consume_number<std::int32_t>("year", cursor);
  if (!year) return Unexpected(year.error());
  // Widened: a literal made by another macro may already be negative, down to INT32_MIN.
  const std::int64_t signed_year = sign * year->value;
  if (signed_year > kMaxYear || signed_year < -kMaxYear) {
    return Unexpected(
        out_of_range("year", signed_year, sign_span.value_or(year->span), year->span));
  }
  const auto valid_year = static_cast<std::int32_t>(signed_year);

  if (auto dash = consume_punct('-', cursor); !dash) return Unexpected(dash.error());

  // The form is chosen by tokens, never by digit counts: `W` selects the week form, and a
  // number followed by "-" is a month, otherwise an ordinal (`2020-12` is 12 January).
  Result<YearOrdinal> date = [&]() -> Result<YearOrdinal> {
    if (auto w = eat_any_ident({"W"}, cursor)) {
      return parse_week_date(valid_year, *w, cursor);
    }
    auto number = consume_number<std::uint16_t>("month or ordinal", cursor);
    if (!number) return Unexpected(number.error());
    if (eat_punct('-', cursor)) return parse_calendar_date(valid_year, *number, cursor);
    return check_ordinal_date(valid_year, *number);
  }();
  if (!date) return Unexpected(date.error());
  return Date{date->year, date->ordinal};
}

}  // namespace morvel_macros
