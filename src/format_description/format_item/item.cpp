/*
 * Turns parsed syntax-tree items into validated ones, resolving component names and modifiers on
 * the way. The in-place `Item::from_ast` and the local list helper call each other, going one
 * level deeper per nested description. The first error stops the walk and is passed up unchanged,
 * leaving the output partly filled.
 */
#include "src/format_description/format_item/item.hpp"

#include <cstdint>

#include "src/format_description/ast.hpp"

namespace morvel_macros::format_description::format_item {
namespace {

// What version 1's `[[` stands for.
constexpr std::uint8_t kOpeningBracket[] = {'['};

// The items of a nested description into `out`, each built where it stays.
Optional<Error> from_ast(const std::vector<ast::Item>& items, std::vector<Item>& out) {
  out.reserve(items.size());
  for (const ast::Item& item : items) {
    if (Optional<Error> error = Item::from_ast(item, out.emplace_back())) return error;
  }
  return kNone;
}

}  // namespace

Expected<Item, Error> Item::from_ast(const ast::Item& item) {
  Item out;
  if (Optional<Error> error = from_ast(item, out)) return Unexpected(*error);
  return out;
}

Optional<Error> Item::from_ast(const ast::Item& item, Item& out) {
  // Only `nested` is reset: a reused `out` may keep an old literal or component, so readers must
  // go by `kind`.
  out.nested.clear();
  switch (item.kind) {
    case ast::Item::Kind::Literal:
      out.kind = Kind::Literal;
      out.literal = *item.value;
      return kNone;
    case ast::Item::Kind::EscapedBracket:
      out.kind = Kind::Literal;
      // The array has static storage, so the borrowed bytes outlive this call.
      out.literal = kOpeningBracket;
      return kNone;
    case ast::Item::Kind::Component: {
      Expected<Component, Error> built = component_from_ast(item.value, item.modifiers);
      if (!built) return built.error();
      out.kind = Kind::Component;
      out.component = *built;
      return kNone;
    }
    case ast::Item::Kind::Optional:
    case ast::Item::Kind::First:
      break;
  }
  out.kind = item.kind == ast::Item::Kind::Optional ? Kind::Optional : Kind::First;
  out.nested.reserve(item.nested_format_descriptions.size());
  for (const ast::NestedFormatDescription& nested : item.nested_format_descriptions) {
    // The qualifier is needed: inside a member, plain `from_ast` finds only the `Item` overloads,
    // not the list helper.
    if (Optional<Error> error = format_item::from_ast(nested.items, out.nested.emplace_back())) {
      return error;
    }
  }
  return kNone;
}

}  // namespace morvel_macros::format_description::format_item
