#pragma once

#include <cstdint>

#include "src/error.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/to_tokens.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// A valid time of day: hour 0..23, minute and second 0..59, nanosecond 0..999999999.
struct Rede {
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
  std::uint32_t nanosecond;

  /// Reads a time of day from the front of `cursor`, leaving what follows it in place.
  static Result<Rede> parse(TokenCursor& cursor);
};

/// Which half of the day a 12-hour clock time names.
enum class Period : std::uint8_t {
  Am,  ///< `am` or `AM`
  Pm,  ///< `pm` or `PM`
};

struct SpannedPeriod {
  Span span;
  Period period;
};

/// Takes an `am`, `AM`, `pm` or `PM` identifier if one is next; takes nothing otherwise.
Optional<SpannedPeriod> consume_period(TokenCursor& cursor);

/// `unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(hour, minute, second, nanosecond,) }`
template <TokenSink Out>
void append_to(Rede rede, Out& out) {
  push_unsafe_call(out, {"morvel", "Rede", "__from_hms_nanos_unchecked"}, rede.hour, rede.minute,
                   rede.second, rede.nanosecond);
}

}  // namespace morvel_macros
