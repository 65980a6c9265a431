#include "src/helpers/input.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "src/helpers/decimal.hpp"

namespace morvel_macros {

template <typename Number>
Result<SpannedNumber<Number>> consume_number(std::string_view component_name,
                                              TokenCursor& cursor) {
  // Looked at in place: only an error needs a copy of the tree.
  const TokenTree* tree = cursor.peek();
  if (tree == nullptr) return std::unexpected(UnexpectedEndOfInput{});
  const proc_macro::Literal* literal = tree->literal();
  if (literal == nullptr) return std::unexpected(UnexpectedToken{*tree});
  cursor.skip();

  // A text with `_`s is no number as it stands, so it is read again without them, copied:
  // few literals have any.
  const std::string_view text = literal->text();
  std::optional<Number> value = parse_decimal<Number>(text);
  if (!value && text.find('_') != std::string_view::npos) {
    std::string digits(text);
    std::erase(digits, '_');
    value = parse_decimal<Number>(digits);
  }
  if (!value) {
    return std::unexpected(InvalidComponent{component_name, std::string(text), literal->span(),
                                            literal->span()});
  }
  return SpannedNumber<Number>{literal->span(), *value};
}

template Result<SpannedNumber<std::uint8_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::uint16_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::int32_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::int8_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<double>> consume_number(std::string_view, TokenCursor&);

std::optional<Span> eat_any_ident(std::initializer_list<std::string_view> idents,
                                  TokenCursor& cursor) {
  const TokenTree* tree = cursor.peek();
  const proc_macro::Ident* ident = tree != nullptr ? tree->ident() : nullptr;
  if (ident == nullptr || std::ranges::find(idents, ident->text()) == idents.end()) {
    return std::nullopt;
  }
  const Span span = ident->span();
  cursor.skip();
  return span;
}

std::optional<Span> eat_punct(char ch, TokenCursor& cursor) {
  const TokenTree* tree = cursor.peek();
  const proc_macro::Punct* punct = tree != nullptr ? tree->punct() : nullptr;
  if (punct == nullptr || !(*punct == ch)) return std::nullopt;
  const Span span = punct->span();
  cursor.skip();
  return span;
}

namespace {

// The failure of a `consume_*` that found `tree`, or nothing, where it looked.
Error unexpected_at(const TokenTree* tree) {
  if (tree == nullptr) return UnexpectedEndOfInput{};
  return UnexpectedToken{*tree};
}

}  // namespace

Result<Span> consume_any_ident(std::initializer_list<std::string_view> idents,
                               TokenCursor& cursor) {
  if (std::optional<Span> span = eat_any_ident(idents, cursor)) return *span;
  return std::unexpected(unexpected_at(cursor.peek()));
}

Result<Span> consume_punct(char ch, TokenCursor& cursor) {
  if (std::optional<Span> span = eat_punct(ch, cursor)) return *span;
  return std::unexpected(unexpected_at(cursor.peek()));
}

}  // namespace morvel_macros
