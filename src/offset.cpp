#include "src/offset.hpp"

#include <string>

#include "morvel_core/src/convert.hpp"
#include "src/helpers/input.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros {
namespace {

using morvel_core::Minute;
using morvel_core::Second;

constexpr std::int8_t kMaxHours = 25;  // offsets reach ±25:59:59

// One component as read, and whether its literal carried a minus sign of its own, which
// only a literal made by another macro can.
struct Component {
  std::string_view name;
  SpannedNumber<std::int8_t> number{Span::mixed_site(), 0};
  bool written_negative = false;
};

Result<Component> consume_component(std::string_view name, TokenCursor& cursor) {
  const TokenTree* next = cursor.peek();
  // Underscores may stand anywhere, even before the sign (`_-5`); a text that reads as a
  // number has a `-` only as its sign.
  const bool negative = next != nullptr && next->literal() != nullptr &&
                        next->literal()->text().find('-') != std::string::npos;
  auto number = consume_number<std::int8_t>(name, cursor);
  if (!number) return Unexpected(number.error());
  return Component{name, *number, negative};
}

// Fails for a negative component or one at or above `limit`.
Optional<Error> check(const Component& component, int limit) {
  const std::int8_t value = component.number.value;
  if (component.written_negative || value < 0 || value >= limit) {
    const Span span = component.number.span;
    return InvalidComponent{component.name, std::to_string(value), span, span};
  }
  return kNone;
}

}  // namespace

// offset := "utc" | "UTC" | sign hours [ ":" minutes [ ":" seconds ] ]
Result<Offset> Offset::parse(TokenCursor& cursor) {
  if (eat_any_ident({"utc", "UTC"}, cursor)) return Offset{0, 0, 0};

  std::int8_t sign = 1;
  if (eat_punct('+', cursor)) {
    sign = 1;
  } else if (eat_punct('-', cursor)) {
    sign = -1;
  } else {
    Optional<TokenTree> tree = cursor.next();
    if (!tree) return Unexpected(MissingComponent{"sign", kNone, kNone});
    return Unexpected(UnexpectedToken{std::move(*tree)});
  }

  auto hours = consume_component("hour", cursor);
  if (!hours) return Unexpected(hours.error());
  Component minutes{"minute"};
  Component seconds{"second"};
  if (eat_punct(':', cursor)) {
    auto read_minutes = consume_component("minute", cursor);
    if (!read_minutes) return Unexpected(read_minutes.error());
    minutes = *read_minutes;
    if (eat_punct(':', cursor)) {
      auto read_seconds = consume_component("second", cursor);
      if (!read_seconds) return Unexpected(read_seconds.error());
      seconds = *read_seconds;
    }
  }

  // Every component lies in [0, limit) after these, so applying the sign cannot overflow.
  if (auto error = check(*hours, kMaxHours + 1)) return Unexpected(std::move(*error));
  if (auto error = check(minutes, Minute::per_t<int>())) return Unexpected(std::move(*error));
  if (auto error = check(seconds, Second::per_t<int>())) return Unexpected(std::move(*error));

  return Offset{
      static_cast<std::int8_t>(sign * hours->number.value),
      static_cast<std::int8_t>(sign * minutes.number.value),
      static_cast<std::int8_t>(sign * seconds.number.value),
  };
}

}  // namespace morvel_macros
