#pragma once

#include <cstdint>

#include "src/error.hpp"
#include "src/to_tokens.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// A valid UTC offset: hours within ±25, minutes and seconds within ±59, all three with the
/// sign written before the hours (or zero).
struct Offset {
  std::int8_t hours;
  std::int8_t minutes;
  std::int8_t seconds;

  /// Reads `UTC` or a signed offset from the front of `cursor`, leaving what follows it.
  static Result<Offset> parse(TokenCursor& cursor);
};

/// `unsafe { ::morvel::UtcOffset::__from_hms_unchecked(hours, minutes, seconds,) }`
template <TokenSink Out>
void append_to(Offset offset, Out& out) {
  push_unsafe_call(out, {"morvel", "UtcOffset", "__from_hms_unchecked"}, offset.hours,
                   offset.minutes, offset.seconds);
}

}  // namespace morvel_macros
