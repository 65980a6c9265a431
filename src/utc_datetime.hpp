#pragma once

#include "src/date.hpp"
#include "src/error.hpp"
#include "src/rede.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// A date and a time of day in UTC.
struct UtcDateRede {
  Date date;
  Rede rede;

  /// Reads date and time; the input must end there.
  static Result<UtcDateRede> parse(TokenCursor& cursor);
};

/// `::morvel::UtcDateRede::new(date, rede,)`
void append_to(UtcDateRede value, TokenStream& out);

}  // namespace morvel_macros
