#pragma once

#include <vector>

#include "src/format_description/ast.hpp"
#include "src/format_description/bytes.hpp"
#include "src/format_description/format_item/component.hpp"
#include "src/format_description/read.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"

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
  static Expected<Item, Error> from_ast(const ast::Item& item);
  /// The same into `out`, whatever it held before; the error, if any.
  static Optional<Error> from_ast(const ast::Item& item, Item& out);
};

/// The items of a lazy sequence of syntax-tree items, each validated as it is pulled; errors
/// of the syntax tree pass through.
template <typename AstItems>
class Items {
 public:
  explicit Items(AstItems ast_items) : ast_items_(std::move(ast_items)) {}

  /// The next item into `item`, whatever it held before, or the error into `error()`, or the
  /// end. The syntax-tree item it is built from is parsed into room kept from the last one.
  Read read(Item& item) {
    switch (ast_items_.read(ast_item_)) {
      case Read::Value:
        break;
      case Read::Error:
        error_ = ast_items_.error();
        return Read::Error;
      case Read::End:
        return Read::End;
    }
    if (Optional<Error> error = Item::from_ast(ast_item_, item)) {
      error_ = *error;
      return Read::Error;
    }
    return Read::Value;
  }

  Optional<Expected<Item, Error>> next() { return next_of<Item>(*this); }

  /// The error the last request produced.
  const Error& error() const { return error_; }

 private:
  AstItems ast_items_;
  ast::Item ast_item_;
  Error error_{};
};

template <typename AstItems>
Items<AstItems> parse(AstItems ast_items) {
  return Items<AstItems>(std::move(ast_items));
}

}  // namespace morvel_macros::format_description::format_item
