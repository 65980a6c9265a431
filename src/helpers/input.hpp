#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "src/error.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros {

/// A number read from one literal, with the literal's span.
template <typename Number>
struct SpannedNumber {
  Span span;
  Number value;
};

/// Takes the next tree, whatever it is, and reads it as a decimal `Number` after removing
/// every `_` from its text. `Number` is one of `std::uint8_t`, `std::uint16_t`,
/// `std::int32_t`, `std::int8_t` and `double`. A literal that does not read fails with
/// "invalid component: {component_name} was {the literal as written}".
template <typename Number>
Result<SpannedNumber<Number>> consume_number(std::string_view component_name,
                                              TokenCursor& cursor);

namespace detail {

/// The failure of a `consume_*` that found `tree`, or nothing, where it looked.
Error unexpected_at(const proc_macro::TokenTree* tree);

}  // namespace detail

// The token tests are in line: each is a few comparisons, fewer than a call and the return of
// its result through memory, and the literal macros make several per invocation.

/// Takes the next tree if it is an identifier spelled exactly as one of `idents`.
inline Optional<Span> eat_any_ident(std::initializer_list<std::string_view> idents,
                                         TokenCursor& cursor) {
  const proc_macro::TokenTree* tree = cursor.peek();
  const proc_macro::Ident* ident = tree != nullptr ? tree->ident() : nullptr;
  if (ident == nullptr) return kNone;
  const std::string_view text = ident->text();
  for (const std::string_view candidate : idents) {
    if (text == candidate) {
      cursor.skip();
      return ident->span();
    }
  }
  return kNone;
}

/// Takes the next tree if it is the punctuation `ch`, whatever its spacing.
inline Optional<Span> eat_punct(char ch, TokenCursor& cursor) {
  const proc_macro::TokenTree* tree = cursor.peek();
  const proc_macro::Punct* punct = tree != nullptr ? tree->punct() : nullptr;
  if (punct == nullptr || !(*punct == ch)) return kNone;
  cursor.skip();
  return punct->span();
}

/// Takes the next tree if it is the punctuation `ch`, whatever its spacing; otherwise
/// leaves it in place and fails with "unexpected token", or "unexpected end of input" at
/// the end.
inline Result<Span> consume_punct(char ch, TokenCursor& cursor) {
  if (Optional<Span> span = eat_punct(ch, cursor)) return *span;
  return Unexpected(detail::unexpected_at(cursor.peek()));
}

}  // namespace morvel_macros
