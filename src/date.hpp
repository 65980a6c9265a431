#pragma once

#include <cstdint>

#include "src/error.hpp"
#include "src/to_tokens.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// A valid date of the proleptic Gregorian calendar, as a year (within ±9999) and a day of
/// that year.
struct Date {
  std::int32_t year;
  std::uint16_t ordinal;

  /// Reads a calendar, ordinal or ISO week date from the front of `cursor`, leaving what
  /// follows it in place.
  static Result<Date> parse(TokenCursor& cursor);
};

/// `unsafe { ::morvel::Date::__from_ordinal_date_unchecked(year, ordinal,) }`
template <TokenSink Out>
void append_to(Date date, Out& out) {
  push_unsafe_call(out, {"morvel", "Date", "__from_ordinal_date_unchecked"}, date.year,
                   date.ordinal);
}

}  // namespace morvel_macros
