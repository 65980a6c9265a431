#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "src/format_description/bytes.hpp"
#include "src/format_description/format_item/component.hpp"

namespace morvel_macros::format_description::ast {
struct Item;
}  // namespace morvel_macros::format_description::ast

namespace morvel_macros::format_description::format_item {

/// A validated item of a description. Literal bytes are still borrowed from the description.
// One plain structure for every kind, as only the fields of its kind are set (see the syntax
// tree's items).
struct Item {
  enum class Kind : std::uint8_t {
    /// `literal`.
    Literal,
    /// `component`.
    Component,
    /// `[optional [...]]`: the items of its nested description, the one entry of `nested`.
    Optional,
    /// `[first [...] ...]`: the items of each alternative, one entry of `nested` each, in
    /// order; possibly none.
    First,
  };

  Kind kind = Kind::Literal;
  Bytes literal{};
  Component component{};
  // One vector for both nested kinds: an item without nested items then frees nothing
  // through a call.
  std::vector<std::vector<Item>> nested{};

  /// Looks up the components of one syntax-tree item and everything nested in it; the first
  /// failing component, in description order, decides the error.
  static std::expected<Item, Error> from_ast(const ast::Item& item);
};

/// One element of the syntax tree's sequence, validated: an item through `Item::from_ast`, an
/// error as it is, the end as the end.
std::optional<std::expected<Item, Error>> from_ast_element(
    const std::optional<std::expected<ast::Item, Error>>& element);

/// The items of a lazy sequence of syntax-tree items, each validated as it is pulled; errors
/// of the syntax tree pass through.
template <typename AstItems>
class Items {
 public:
  explicit Items(AstItems ast_items) : ast_items_(std::move(ast_items)) {}

  std::optional<std::expected<Item, Error>> next() { return from_ast_element(ast_items_.next()); }

 private:
  AstItems ast_items_;
};

template <typename AstItems>
Items<AstItems> parse(AstItems ast_items) {
  return Items<AstItems>(std::move(ast_items));
}

}  // namespace morvel_macros::format_description::format_item
