#include "src/format_description/ast.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "src/internal_error.hpp"

namespace morvel_macros::format_description::ast {
namespace {

using lexer::Token;
using lexer::TokenKind;

constexpr std::string_view kUnclosedBracket = "unclosed bracket";

}  // namespace

namespace detail {

std::optional<std::expected<Item, Error>> Parser::next() {
  std::optional<std::expected<Item, Error>> item = next_top_level();
  // Once the lexer has refused a bracket for nesting, that is what the description fails
  // with, whatever the grammar made of the error element in the bracket's place.
  if (item && !*item && tokens_.nesting_error()) item = std::unexpected(*tokens_.nesting_error());
  return item;
}

std::optional<std::expected<Item, Error>> Parser::end_or_error() const {
  if (const Error* error = tokens_.error()) return std::unexpected(*error);
  return std::nullopt;
}

// top-level item := literal | "[" "[" (version 1) | "[" component-body
std::optional<std::expected<Item, Error>> Parser::next_top_level() {
  const Token* taken = tokens_.take();
  if (taken == nullptr) return end_or_error();
  const Token& token = *taken;
  switch (token.kind) {
    case TokenKind::Literal:
      return Item{.kind = Item::Kind::Literal, .value = token.value};
    case TokenKind::OpeningBracket:
      return parse_bracketed(token.location());
    case TokenKind::ClosingBracket:
      // Every component body is read up to its own closing bracket.
      throw InternalError(
          "internal error: entered unreachable code: internal error: closing bracket should have "
          "been consumed by `parse_component`");
    case TokenKind::Whitespace:
    case TokenKind::NotWhitespace:
      break;
  }
  // Outside brackets the lexer makes only literals and brackets.
  throw InternalError(
      "internal error: entered unreachable code: internal error: component part should have "
      "been consumed by `parse_component`");
}

// nested item := component-part | "[" "[" (version 1) | "[" component-body
std::optional<std::expected<Item, Error>> Parser::next_nested(Location opening_bracket) {
  if (tokens_.peek_closing_bracket()) return std::nullopt;
  const Token* taken = tokens_.take();
  if (taken == nullptr) return end_or_error();
  const Token& token = *taken;
  switch (token.kind) {
    case TokenKind::Whitespace:
    case TokenKind::NotWhitespace:
      // Whitespace inside a nested description is literal text too.
      return Item{.kind = Item::Kind::Literal, .value = token.value};
    case TokenKind::OpeningBracket:
      return parse_bracketed(token.location());
    case TokenKind::ClosingBracket:
      throw InternalError(
          "internal error: entered unreachable code: internal error: closing bracket should be "
          "caught by the `if` statement");
    case TokenKind::Literal:
      break;
  }
  // Only version 1 gets here: a `[[` read as the opening brackets of this description and
  // of a component opens one bracket for the lexer but two for the grammar, so the `]` meant
  // to close this description arrives as literal text.
  return std::unexpected(opening_bracket.error(kUnclosedBracket));
}

std::expected<Item, Error> Parser::parse_bracketed(Location opening_bracket) {
  if (version_ == 1) {
    if (tokens_.next_if_opening_bracket()) return Item{.kind = Item::Kind::EscapedBracket};
  }
  return parse_component(opening_bracket);
}

std::optional<Error> Parser::open_bracket(Location bracket) {
  if (depth_ == std::numeric_limits<std::uint8_t>::max()) return bracket.error(kNestedTooDeeply);
  ++depth_;
  return std::nullopt;
}

std::expected<Item, Error> Parser::parse_component(Location opening_bracket) {
  if (std::optional<Error> refused = open_bracket(opening_bracket)) {
    return std::unexpected(*refused);
  }
  std::expected<Item, Error> item = parse_component_body(opening_bracket);
  --depth_;
  return item;
}

// component-body := [ WS ] name ( "optional" WS nested "]"
//                               | "first" WS { nested } "]"
//                               | { WS key ":" value } [ WS ] "]" )
std::expected<Item, Error> Parser::parse_component_body(Location opening_bracket) {
  const std::optional<Spanned<Bytes>> leading = tokens_.next_if_whitespace();
  const std::optional<Spanned<Bytes>> name = tokens_.next_if_not_whitespace();
  if (!name) {
    constexpr std::string_view kExpectedName = "expected component name";
    return std::unexpected(leading ? leading->span.error(kExpectedName)
                                   : opening_bracket.error(kExpectedName));
  }

  if (equals(**name, "optional")) {
    const std::optional<Spanned<Bytes>> whitespace = tokens_.next_if_whitespace();
    if (!whitespace) {
      return std::unexpected(name->span.error("expected whitespace after `optional`"));
    }
    std::expected<NestedFormatDescription, Error> nested = parse_nested(whitespace->span.end);
    if (!nested) return std::unexpected(nested.error());
    const std::optional<Location> closing = tokens_.next_if_closing_bracket();
    if (!closing) return std::unexpected(opening_bracket.error(kUnclosedBracket));
    Item optional{.kind = Item::Kind::Optional,
                  .opening_bracket = opening_bracket,
                  .closing_bracket = *closing};
    optional.nested_format_descriptions.push_back(std::move(*nested));
    return optional;
  }

  if (equals(**name, "first")) {
    const std::optional<Spanned<Bytes>> whitespace = tokens_.next_if_whitespace();
    if (!whitespace) return std::unexpected(name->span.error("expected whitespace after `first`"));
    std::vector<NestedFormatDescription> alternatives;
    while (tokens_.peek_opening_bracket()) {
      std::expected<NestedFormatDescription, Error> nested = parse_nested(whitespace->span.end);
      if (!nested) return std::unexpected(nested.error());
      alternatives.push_back(std::move(*nested));
    }
    const std::optional<Location> closing = tokens_.next_if_closing_bracket();
    if (!closing) return std::unexpected(opening_bracket.error(kUnclosedBracket));
    return Item{.kind = Item::Kind::First,
                .opening_bracket = opening_bracket,
                .closing_bracket = *closing,
                .nested_format_descriptions = std::move(alternatives)};
  }

  Item component{.kind = Item::Kind::Component, .value = *name};
  if (std::optional<Error> error = parse_modifiers(component.modifiers)) {
    return std::unexpected(*error);
  }
  if (!tokens_.next_if_closing_bracket()) {
    return std::unexpected(opening_bracket.error(kUnclosedBracket));
  }
  return component;
}

// modifiers := { WS key ":" value } [ WS ]
std::optional<Error> Parser::parse_modifiers(std::vector<Modifier>& modifiers) {
  constexpr std::string_view kForm = "modifier must be of the form `key:value`";
  while (tokens_.next_if_whitespace()) {
    if (const std::optional<Location> bracket = tokens_.next_if_opening_bracket()) {
      return bracket->error(kForm);
    }
    const std::optional<Spanned<Bytes>> part = tokens_.next_if_not_whitespace();
    // Whitespace before the closing bracket.
    if (!part) break;

    const Bytes bytes = **part;
    const auto colon = std::ranges::find(bytes, ':');
    if (colon == bytes.end()) return part->span.error(kForm);
    const auto colon_offset = static_cast<std::uint32_t>(colon - bytes.begin());
    const Bytes key = bytes.first(colon_offset);
    const Bytes value = bytes.subspan(colon_offset + 1);
    if (key.empty()) return part->span.shrink_to_start().error("expected modifier key");
    if (value.empty()) return part->span.shrink_to_end().error("expected modifier value");
    modifiers.push_back({spanned(key, part->span.shrink_to_before(colon_offset)),
                         spanned(value, part->span.shrink_to_after(colon_offset))});
  }
  return std::nullopt;
}

// nested := "[" { nested-item } "]" [ WS ]
std::expected<NestedFormatDescription, Error> Parser::parse_nested(Location last_location) {
  const std::optional<Location> opening = tokens_.next_if_opening_bracket();
  if (!opening) return std::unexpected(last_location.error("expected opening bracket"));
  if (std::optional<Error> refused = open_bracket(*opening)) return std::unexpected(*refused);

  NestedFormatDescription nested;
  while (std::optional<std::expected<Item, Error>> item = next_nested(*opening)) {
    if (!*item) return std::unexpected(item->error());
    nested.items.push_back(std::move(**item));
  }
  if (!tokens_.next_if_closing_bracket()) return std::unexpected(opening->error(kUnclosedBracket));
  --depth_;
  tokens_.next_if_whitespace();
  return nested;
}

}  // namespace detail
}  // namespace morvel_macros::format_description::ast
