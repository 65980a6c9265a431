#include "src/format_description/ast.hpp"

#include <cstring>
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
namespace {

// Kept out of line: the items it destroys hold vectors of items in turn.
[[gnu::noinline]] void clear(std::vector<NestedFormatDescription>& nested) { nested.clear(); }

// `item` made into an item of `kind` with nothing set, keeping the room of its vectors.
inline void reset(Item& item, Item::Kind kind) {
  item.kind = kind;
  item.value = {};
  item.modifiers.clear();
  item.opening_bracket = {};
  item.closing_bracket = {};
  if (!item.nested_format_descriptions.empty()) clear(item.nested_format_descriptions);
}

void make_literal(Item& item, const Spanned<Bytes>& text) {
  reset(item, Item::Kind::Literal);
  item.value = text;
}

}  // namespace

Read Parser::read(Item& item) {
  const Read read = read_top_level(item);
  // Once the lexer has refused a bracket for nesting, that is what the description fails
  // with, whatever the grammar made of the error element in the bracket's place.
  if (read == Read::Error && tokens_.nesting_error()) error_ = *tokens_.nesting_error();
  return read;
}

Optional<Expected<Item, Error>> Parser::next() { return next_of<Item>(*this); }

Read Parser::end_or_error() {
  if (const Error* error = tokens_.error()) {
    error_ = *error;
    return Read::Error;
  }
  return Read::End;
}

// top-level item := literal | "[" "[" (version 1) | "[" component-body
Read Parser::read_top_level(Item& item) {
  const Token* taken = tokens_.take();
  if (taken == nullptr) return end_or_error();
  const Token& token = *taken;
  switch (token.kind) {
    case TokenKind::Literal:
      make_literal(item, token.value);
      return Read::Value;
    case TokenKind::OpeningBracket:
      if (Optional<Error> error = parse_bracketed(token.location(), item)) {
        error_ = *error;
        return Read::Error;
      }
      return Read::Value;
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
Read Parser::read_nested(Location opening_bracket, Item& item) {
  if (tokens_.peek_closing_bracket()) return Read::End;
  const Token* taken = tokens_.take();
  if (taken == nullptr) return end_or_error();
  const Token& token = *taken;
  Optional<Error> error;
  switch (token.kind) {
    case TokenKind::Whitespace:
    case TokenKind::NotWhitespace:
      // Whitespace inside a nested description is literal text too.
      make_literal(item, token.value);
      return Read::Value;
    case TokenKind::OpeningBracket:
      error = parse_bracketed(token.location(), item);
      break;
    case TokenKind::ClosingBracket:
      throw InternalError(
          "internal error: entered unreachable code: internal error: closing bracket should be "
          "caught by the `if` statement");
    case TokenKind::Literal:
      // Only version 1 gets here: a `[[` read as the opening brackets of this description and
      // of a component opens one bracket for the lexer but two for the grammar, so the `]`
      // meant to close this description arrives as literal text.
      error = opening_bracket.error(kUnclosedBracket);
      break;
  }
  if (!error) return Read::Value;
  error_ = *error;
  return Read::Error;
}

Optional<Error> Parser::parse_bracketed(Location opening_bracket, Item& item) {
  if (version_ == 1) {
    if (tokens_.next_if_opening_bracket()) {
      reset(item, Item::Kind::EscapedBracket);
      return kNone;
    }
  }
  return parse_component(opening_bracket, item);
}

Optional<Error> Parser::open_bracket(Location bracket) {
  if (depth_ == std::numeric_limits<std::uint8_t>::max()) return bracket.error(kNestedTooDeeply);
  ++depth_;
  return kNone;
}

Optional<Error> Parser::parse_component(Location opening_bracket, Item& item) {
  if (Optional<Error> refused = open_bracket(opening_bracket)) return refused;
  Optional<Error> error = parse_component_body(opening_bracket, item);
  --depth_;
  return error;
}

// component-body := [ WS ] name ( "optional" WS nested "]"
//                               | "first" WS { nested } "]"
//                               | { WS key ":" value } [ WS ] "]" )
Optional<Error> Parser::parse_component_body(Location opening_bracket, Item& item) {
  const Optional<Spanned<Bytes>> leading = tokens_.next_if_whitespace();
  const Optional<Spanned<Bytes>> name = tokens_.next_if_not_whitespace();
  if (!name) {
    constexpr std::string_view kExpectedName = "expected component name";
    return leading ? leading->span.error(kExpectedName) : opening_bracket.error(kExpectedName);
  }

  if (equals(**name, "optional")) {
    const Optional<Spanned<Bytes>> whitespace = tokens_.next_if_whitespace();
    if (!whitespace) return name->span.error("expected whitespace after `optional`");
    reset(item, Item::Kind::Optional);
    if (Optional<Error> error =
            parse_nested(whitespace->span.end, item.nested_format_descriptions)) {
      return error;
    }
    const Optional<Location> closing = tokens_.next_if_closing_bracket();
    if (!closing) return opening_bracket.error(kUnclosedBracket);
    item.opening_bracket = opening_bracket;
    item.closing_bracket = *closing;
    return kNone;
  }

  if (equals(**name, "first")) {
    const Optional<Spanned<Bytes>> whitespace = tokens_.next_if_whitespace();
    if (!whitespace) return name->span.error("expected whitespace after `first`");
    reset(item, Item::Kind::First);
    while (tokens_.peek_opening_bracket()) {
      if (Optional<Error> error =
              parse_nested(whitespace->span.end, item.nested_format_descriptions)) {
        return error;
      }
    }
    const Optional<Location> closing = tokens_.next_if_closing_bracket();
    if (!closing) return opening_bracket.error(kUnclosedBracket);
    item.opening_bracket = opening_bracket;
    item.closing_bracket = *closing;
    return kNone;
  }

  reset(item, Item::Kind::Component);
  item.value = *name;
  if (Optional<Error> error = parse_modifiers(item.modifiers)) return error;
  if (!tokens_.next_if_closing_bracket()) return opening_bracket.error(kUnclosedBracket);
  return kNone;
}

// modifiers := { WS key ":" value } [ WS ]
Optional<Error> Parser::parse_modifiers(std::vector<Modifier>& modifiers) {
  constexpr std::string_view kForm = "modifier must be of the form `key:value`";
  while (tokens_.next_if_whitespace()) {
    if (const Optional<Location> bracket = tokens_.next_if_opening_bracket()) {
      return bracket->error(kForm);
    }
    const Optional<Spanned<Bytes>> part = tokens_.next_if_not_whitespace();
    // Whitespace before the closing bracket.
    if (!part) break;

    const Bytes bytes = **part;
    const void* colon = std::memchr(bytes.data(), ':', bytes.size());
    if (colon == nullptr) return part->span.error(kForm);
    const auto colon_offset =
        static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(colon) - bytes.data());
    const Bytes key = bytes.first(colon_offset);
    const Bytes value = bytes.subspan(colon_offset + 1);
    if (key.empty()) return part->span.shrink_to_start().error("expected modifier key");
    if (value.empty()) return part->span.shrink_to_end().error("expected modifier value");
    modifiers.push_back({spanned(key, part->span.shrink_to_before(colon_offset)),
                         spanned(value, part->span.shrink_to_after(colon_offset))});
  }
  return kNone;
}

// nested := "[" { nested-item } "]" [ WS ]
Optional<Error> Parser::parse_nested(Location last_location,
                                          std::vector<NestedFormatDescription>& nested) {
  const Optional<Location> opening = tokens_.next_if_opening_bracket();
  if (!opening) return last_location.error("expected opening bracket");
  if (Optional<Error> refused = open_bracket(*opening)) return refused;

  // Each item is parsed where it stays.
  std::vector<Item>& items = nested.emplace_back().items;
  while (true) {
    const Read read = read_nested(*opening, items.emplace_back());
    if (read == Read::Error) return error_;
    if (read == Read::End) break;
  }
  items.pop_back();
  if (!tokens_.next_if_closing_bracket()) return opening->error(kUnclosedBracket);
  --depth_;
  tokens_.next_if_whitespace();
  return kNone;
}

}  // namespace detail
}  // namespace morvel_macros::format_description::ast
