#pragma once

#include "src/date.hpp"
#include "src/error.hpp"
#include "src/offset.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/rede.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// A date and a time of day, with the offset when one was written.
struct DateRede {
  Date date;
  Rede rede;
  Optional<Offset> offset;

  /// Reads date, time and optional offset; the input must end there.
  static Result<DateRede> parse(TokenCursor& cursor);
};

/// `::morvel::PrimitiveDateRede::new(date, rede,)`, followed by `.assume_offset(offset)`
/// when there is an offset.
template <TokenSink Out>
void append_to(DateRede value, Out& out) {
  push_path(out, {"morvel", "PrimitiveDateRede", "new"});
  push_arguments(out, value.date, value.rede);
  if (value.offset) {
    push_punct(out, '.');
    push_static_ident(out, "assume_offset");
    push_group(out, Delimiter::Parenthesis, [&](auto& args) { append_to(*value.offset, args); });
  }
}

}  // namespace morvel_macros
