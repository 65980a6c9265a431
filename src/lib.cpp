#include "src/lib.hpp"

#include <array>

#include "src/date.hpp"
#include "src/datetime.hpp"
#include "src/error.hpp"
#include "src/offset.hpp"
#include "src/rede.hpp"
#include "src/to_tokens.hpp"
#include "src/token_cursor.hpp"
#include "src/utc_datetime.hpp"

namespace morvel_macros {
namespace {

// The frame every literal macro shares: parse, insist that nothing follows, and wrap the
// value's expression in an inline constant block.
template <typename Value>
TokenStream expand_literal(TokenStream input, Result<Value> (*parse)(TokenCursor&)) {
  TokenCursor cursor(std::move(input));
  Result<Value> value = parse(cursor);
  if (!value) return value.error().to_compile_error();
  if (const TokenTree* leftover = cursor.peek()) {
    return Error(UnexpectedToken{*leftover}).to_compile_error();
  }
  TokenStream out;
  push_static_ident(out, "const");
  push_group(out, Delimiter::Brace,
             [&](TokenStream& block) { append_to(std::move(*value), block); });
  return out;
}

}  // namespace

TokenStream date(TokenStream input) { return expand_literal(std::move(input), Date::parse); }
TokenStream datetime(TokenStream input) {
  return expand_literal(std::move(input), DateRede::parse);
}
TokenStream utc_datetime(TokenStream input) {
  return expand_literal(std::move(input), UtcDateRede::parse);
}
TokenStream offset(TokenStream input) { return expand_literal(std::move(input), Offset::parse); }
TokenStream rede(TokenStream input) { return expand_literal(std::move(input), Rede::parse); }

std::span<const MacroEntry> macro_table() {
  static constexpr std::array<MacroEntry, 6> kMacros = {{
      {"date", date},
      {"datetime", datetime},
      {"utc_datetime", utc_datetime},
      {"offset", offset},
      {"rede", rede},
      {"format_description", format_description::format_description},
  }};
  return kMacros;
}

}  // namespace morvel_macros
