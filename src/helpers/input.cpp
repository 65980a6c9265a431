#include "src/helpers/input.hpp"

#include <charconv>
#include <string>

#include "src/helpers/decimal.hpp"

namespace morvel_macros {

template <typename Number>
Result<SpannedNumber<Number>> consume_number(std::string_view component_name,
                                              TokenCursor& cursor) {
  // Looked at in place: only an error needs a copy of the tree.
  const TokenTree* tree = cursor.peek();
  const proc_macro::Literal* literal = tree != nullptr ? tree->literal() : nullptr;
  if (literal == nullptr) return Unexpected(detail::unexpected_at(tree));
  cursor.skip();

  // A text with `_`s is no number as it stands, so it is read again without them, copied:
  // few literals have any.
  const std::string_view text = literal->text();
  Optional<Number> value = parse_decimal<Number>(text);
  if (!value && text.find('_') != std::string_view::npos) {
    std::string digits(text);
    std::erase(digits, '_');
    value = parse_decimal<Number>(digits);
  }
  if (!value) {
    return Unexpected(
        InvalidComponent{component_name, std::string(text), literal->span(), literal->span()});
  }
  return SpannedNumber<Number>{literal->span(), *value};
}

template Result<SpannedNumber<std::uint8_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::uint16_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::int32_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<std::int8_t>> consume_number(std::string_view, TokenCursor&);
template Result<SpannedNumber<double>> consume_number(std::string_view, TokenCursor&);

namespace detail {

Error unexpected_at(const TokenTree* tree) {
  if (tree == nullptr) return UnexpectedEndOfInput{};
  return UnexpectedToken{*tree};
}

}  // namespace detail

}  // namespace morvel_macros
