#include "src/datetime.hpp"

#include "src/to_tokens.hpp"

namespace morvel_macros {

// datetime := date rede [ offset ]
Result<DateRede> DateRede::parse(TokenCursor& cursor) {
  auto date = Date::parse(cursor);
  if (!date) return Unexpected(date.error());
  auto rede = Rede::parse(cursor);
  if (!rede) return Unexpected(rede.error());

  // The offset is there when anything follows the rede. An offset cut short (`+`, `+1:`) is
  // reported like any other malformed offset rather than dropped: what the user wrote is
  // never silently ignored.
  Optional<Offset> offset;
  if (cursor.peek() != nullptr) {
    auto parsed = Offset::parse(cursor);
    if (!parsed) return Unexpected(parsed.error());
    offset = *parsed;
  }
  return DateRede{*date, *rede, offset};
}

}  // namespace morvel_macros
