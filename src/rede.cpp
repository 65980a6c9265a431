#include "src/rede.hpp"

#include <bit>
#include <cstdint>
#include <string>

#include "morvel_core/src/convert.hpp"
#include "src/helpers/decimal.hpp"
#include "src/helpers/input.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros {
namespace {

using morvel_core::Hour;
using morvel_core::Minute;
using morvel_core::Nanosecond;
using morvel_core::Second;

// The second as read, with its literal's text for the message about a negative one.
struct SecondComponent {
  SpannedNumber<double> number;
  std::string text;
};

Result<SecondComponent> consume_second(TokenCursor& cursor) {
  const TokenTree* next = cursor.peek();
  std::string text(next != nullptr && next->literal() != nullptr ? next->literal()->text() : "");
  auto second = consume_number<double>("second", cursor);
  if (!second) return Unexpected(second.error());
  return SecondComponent{*second, std::move(text)};
}

// The hour on the 24-hour clock, widened so that `pm` on hours up to 255 keeps its true sum.
int to_24_hour(std::uint8_t hour, Optional<SpannedPeriod> period) {
  if (!period) return hour;
  if (period->period == Period::Am) return hour == 12 ? 0 : hour;
  return hour == 12 ? 12 : hour + 12;
}

}  // namespace

Optional<SpannedPeriod> consume_period(TokenCursor& cursor) {
  if (auto am = eat_any_ident({"am", "AM"}, cursor)) return SpannedPeriod{*am, Period::Am};
  if (auto pm = eat_any_ident({"pm", "PM"}, cursor)) return SpannedPeriod{*pm, Period::Pm};
  return kNone;
}

// rede := hour period | hour ":" minute [ ":" second ] [ period ]
Result<Rede> Rede::parse(TokenCursor& cursor) {
  auto hour = consume_number<std::uint8_t>("hour", cursor);
  if (!hour) return Unexpected(hour.error());

  SpannedNumber<std::uint8_t> minute{Span::mixed_site(), 0};
  Optional<SecondComponent> second;
  Optional<SpannedPeriod> period = consume_period(cursor);
  if (!period) {
    if (auto colon = consume_punct(':', cursor); !colon) return Unexpected(colon.error());
    auto read_minute = consume_number<std::uint8_t>("minute", cursor);
    if (!read_minute) return Unexpected(read_minute.error());
    minute = *read_minute;
    if (eat_punct(':', cursor)) {
      auto read_second = consume_second(cursor);
      if (!read_second) return Unexpected(read_second.error());
      second = std::move(*read_second);
    }
    period = consume_period(cursor);
  }

  // Every token has been read; now the checks, in order.
  if (hour->value == 0 && period) {
    return Unexpected(InvalidComponent{"hour", "0", hour->span, period->span});
  }
  const int hour_24 = to_24_hour(hour->value, period);
  if (hour_24 >= Hour::per_t<int>()) {
    return Unexpected(InvalidComponent{"hour", std::to_string(hour_24), hour->span,
                                       period ? period->span : hour->span});
  }
  if (minute.value >= Minute::per_t<std::uint8_t>()) {
    return Unexpected(
        InvalidComponent{"minute", std::to_string(minute.value), minute.span, minute.span});
  }
  const double seconds = second ? second->number.value : 0.0;
  if (second) {
    const Span span = second->number.span;
    // Only a literal made by another macro can carry its own minus sign (`-5`, `_-0.5`).
    if (std::bit_cast<std::uint64_t>(seconds) >> 63 != 0) {  // the sign bit, set for -0 too
      return Unexpected(InvalidComponent{"second", second->text, span, span});
    }
    if (seconds >= Second::per_t<double>()) {
      return Unexpected(InvalidComponent{"second", format_shortest(seconds), span, span});
    }
  }

  // seconds lies in [0, 60): its whole part fits, and its fraction gives at most 1e9
  // nanoseconds after rounding half away from zero, which is kept one below a whole second.
  // Truncated by casts, which for these ranges are exact, rather than by <cmath>, whose
  // special functions cost more compile time than the rest of this file.
  const auto whole = static_cast<std::uint8_t>(seconds);
  const double scaled = (seconds - whole) * Nanosecond::per_t<double>();  // [0, 1e9]
  const auto truncated = static_cast<std::uint32_t>(scaled);
  const std::uint32_t rounded = truncated + (scaled - truncated >= 0.5 ? 1 : 0);
  constexpr auto kMaxNanosecond = Nanosecond::per_t<std::uint32_t>() - 1;
  return Rede{
      .hour = static_cast<std::uint8_t>(hour_24),
      .minute = minute.value,
      .second = whole,
      .nanosecond = rounded < kMaxNanosecond ? rounded : kMaxNanosecond,
  };
}

}  // namespace morvel_macros
