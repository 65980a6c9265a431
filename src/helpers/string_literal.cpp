/*
 * Pulls two trees off the cursor before judging either, then leaves decoding of a lone literal to
 * `string::parse`.
 */
#include "src/helpers/string_literal.hpp"

namespace morvel_macros {

Result<string::StringLiteral> get_string_literal(TokenCursor& cursor) {
  Optional<TokenTree> first = cursor.next();
  Optional<TokenTree> second = cursor.next();
  // Checked before `first`, so `1 2` fails at the `2`, not at the `1`.
  if (second) return Unexpected(UnexpectedToken{std::move(*second)});
  // With no tree there is no span to give.
  if (!first) return Unexpected(ExpectedString{});
  if (const proc_macro::Literal* literal = first->literal()) return string::parse(*literal);
  return Unexpected(ExpectedString{first->span(), first->span()});
}

}  // namespace morvel_macros
