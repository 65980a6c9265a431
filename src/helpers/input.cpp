#include "src/helpers/input.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "src/helpers/decimal.hpp"

namespace morvel_macros {

template <typename Number>
Result<SpannedNumber<Number>> consume_number(std::string_view component_name,
                                              TokenCursor& cursor) {
  std::optional<TokenTree> tree = cursor.next();
  if (!tree) return std::unexpected(UnexpectedEndOfInput{});
  const proc_macro::Literal* literal = tree->literal();
  if (literal == nullptr) return std::unexpected(UnexpectedToken{std::move(*tree)});

  std::string digits = literal->text();
  std::erase(digits, '_');
  std::optional<Number> value = parse_decimal<Number>(digits);
  if (!value) {
    return std::unexpected(InvalidComponent{component_name, literal->text(), literal->span(),
                                            literal->span()});
  }
  return SpannedNumber<Number>{literal->span(), *value};
}

template Result<SpannedNumber<std::uint8_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::uint16_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::int32_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::int8_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<double>> consume_number(std::string_view, TokenCursor&);

Result<Span> consume_any_ident(std::initializer_list<std::string_view> idents,
                               TokenCursor& cursor) {
  const TokenTree* tree = cursor.peek();
  if (tree == nullptr) return std::unexpected(UnexpectedEndOfInput{});
  const proc_macro::Ident* ident = tree->ident();
  if (ident != nullptr && std::ranges::find(idents, ident->text()) != idents.end()) {
    Span span = ident->span();
    cursor.next();
    return span;
  }
  return std::unexpected(UnexpectedToken{*tree});
}

Result<Span> consume_punct(char ch, TokenCursor& cursor) {
  const TokenTree* tree = cursor.peek();
  if (tree == nullptr) return std::unexpected(UnexpectedEndOfInput{});
  const proc_macro::Punct* punct = tree->punct();
  if (punct != nullptr && *punct == ch) {
    Span span = punct->span();
    cursor.next();
    return span;
  }
  return std::unexpected(UnexpectedToken{*tree});
}

}  // namespace morvel_macros
