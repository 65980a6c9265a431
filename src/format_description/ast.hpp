#pragma once

#include <cstdint>
#include <vector>

#include "src/format_description/bytes.hpp"
#include "src/format_description/lexer.hpp"
#include "src/format_description/location.hpp"
#include "src/format_description/read.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"

// The shape of a description: literal text, `[name key:value ...]` components, and the nested
// forms `[optional [...]]` and `[first [...] [...]]`. Names, keys and values are not looked
// up here.
namespace morvel_macros::format_description::ast {

struct Item;

/// The items between the brackets of one nested description.
struct NestedFormatDescription {
  std::vector<Item> items;
};

/// `key:value`; neither is empty.
struct Modifier {
  Spanned<Bytes> key;
  Spanned<Bytes> value;
};

// One plain structure for every kind, as only the fields of its kind are set: items are made
// and moved once per few bytes of a description, and a kind compared costs less than an
// alternative visited.
struct Item {
  enum class Kind : std::uint8_t {
    /// Literal text, and inside a nested description also whitespace: `value`.
    Literal,
    /// Version 1: `[[`, standing for one `[`.
    EscapedBracket,
    /// `[name modifier ...]`: the name in `value`, `modifiers` in written order.
    Component,
    /// `[optional [...]]`: the brackets, and one nested description.
    Optional,
    /// `[first [...] [...] ...]`: the brackets, and the alternatives in written order,
    /// possibly none.
    First,
  };

  Kind kind = Kind::EscapedBracket;
  /// A literal's text or a component's name.
  Spanned<Bytes> value{};
  std::vector<Modifier> modifiers{};
  Location opening_bracket{};
  Location closing_bracket{};
  std::vector<NestedFormatDescription> nested_format_descriptions{};

  /// The nested description of an `Optional`.
  const NestedFormatDescription& nested_format_description() const {
    return nested_format_descriptions.front();
  }
};

namespace detail {

// The two versions share one parser; its token stream knows the version. Items are parsed
// into room the caller holds, as a long description's top-level items are made one after
// another in one place and most of them are a literal or a component: nothing is moved or
// freed per item, and a component's modifiers reuse the room of the last one's.
class Parser {
 public:
  explicit Parser(lexer::detail::Lexed tokens, int version)
      : tokens_(std::move(tokens)), version_(version) {}

  /// The next top-level item into `item`, whatever it held before, or the error into
  /// `error()`, or the end.
  Read read(Item& item);
  Optional<Expected<Item, Error>> next();
  /// The error the last request produced.
  const Error& error() const { return error_; }

 private:
  Read read_top_level(Item& item);
  Read read_nested(Location opening_bracket, Item& item);
  /// What a sequence gives where the tokens have none: their error, or its end.
  Read end_or_error();
  // Each of these parses into `item` and returns the error, if any.
  Optional<Error> parse_bracketed(Location opening_bracket, Item& item);
  Optional<Error> parse_component(Location opening_bracket, Item& item);
  Optional<Error> parse_component_body(Location opening_bracket, Item& item);
  /// The modifiers into `modifiers`, or the error.
  Optional<Error> parse_modifiers(std::vector<Modifier>& modifiers);
  /// One nested description, appended to `nested`.
  Optional<Error> parse_nested(Location last_location,
                                    std::vector<NestedFormatDescription>& nested);
  Optional<Error> open_bracket(Location bracket);

  lexer::detail::Lexed tokens_;
  int version_;
  /// Brackets the parser holds open, bounded so that no description nests the parser's
  /// recursion deeper than 255 levels.
  std::uint8_t depth_ = 0;
  Error error_{};
};

}  // namespace detail

/// The top-level items of a description, parsed one per request. Each item is parsed
/// completely, nested descriptions included, before it is produced; the first error ends
/// the sequence.
template <int Version>
class Parser : public detail::Parser {
 public:
  explicit Parser(lexer::Lexed<Version> tokens) : detail::Parser(std::move(tokens), Version) {}

  /// The next top-level item or the error that ends the description; nothing at the end.
  using detail::Parser::next;
  using detail::Parser::read;
  using detail::Parser::error;
};

/// The top-level items of the token stream.
template <int Version>
Parser<Version> parse(lexer::Lexed<Version> tokens) {
  return Parser<Version>(std::move(tokens));
}

}  // namespace morvel_macros::format_description::ast
