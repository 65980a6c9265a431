#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "src/error.hpp"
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

/// Takes the next tree if it is an identifier spelled exactly as one of `idents`; otherwise
/// leaves it in place and fails with "unexpected token".
Result<Span> consume_any_ident(std::initializer_list<std::string_view> idents,
                               TokenCursor& cursor);

/// Takes the next tree if it is the punctuation `ch`, whatever its spacing; otherwise
/// leaves it in place and fails with "unexpected token".
Result<Span> consume_punct(char ch, TokenCursor& cursor);

// For a token that may be absent, where its absence is no error: the same tests as
// `consume_any_ident` and `consume_punct`, without building the error they would return.

/// Takes the next tree if it is an identifier spelled exactly as one of `idents`.
std::optional<Span> eat_any_ident(std::initializer_list<std::string_view> idents,
                                  TokenCursor& cursor);

/// Takes the next tree if it is the punctuation `ch`, whatever its spacing.
std::optional<Span> eat_punct(char ch, TokenCursor& cursor);

}  // namespace morvel_macros
