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
template <TokenSink Out>
void append_to(UtcDateRede value, Out& out) {
  push_path(out, {"morvel", "UtcDateRede", "new"});
  push_arguments(out, value.date, value.rede);
}

}  // namespace morvel_macros
