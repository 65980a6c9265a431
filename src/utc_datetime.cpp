/*
 * Reads a date, then a rede, from one shared cursor; the first failure ends the parse.
 */
#include "src/utc_datetime.hpp"

#include "src/to_tokens.hpp"

namespace morvel_macros {

// utc_datetime := date rede
Result<UtcDateRede> UtcDateRede::parse(TokenCursor& cursor) {
  auto date = Date::parse(cursor);
  if (!date) return Unexpected(date.error());
  // Continues wherever the date left the cursor.
  auto rede = Rede::parse(cursor);
  if (!rede) return Unexpected(rede.error());
  return UtcDateRede{*date, *rede};
}

}  // namespace morvel_macros
