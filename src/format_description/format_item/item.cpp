#include "src/format_description/format_item/item.hpp"

#include <cstdint>

#include "src/format_description/ast.hpp"

namespace morvel_macros::format_description::format_item {
namespace {

// What version 1's `[[` stands for.
constexpr std::uint8_t kOpeningBracket[] = {'['};

std::expected<std::vector<Item>, Error> from_ast(const std::vector<ast::Item>& items) {
  std::vector<Item> out;
  out.reserve(items.size());
  for (const ast::Item& item : items) {
    std::expected<Item, Error> converted = Item::from_ast(item);
    if (!converted) return std::unexpected(converted.error());
    out.push_back(std::move(*converted));
  }
  return out;
}

}  // namespace

std::expected<Item, Error> Item::from_ast(const ast::Item& item) {
  switch (item.kind) {
    case ast::Item::Kind::Literal:
      return Item{.kind = Kind::Literal, .literal = *item.value};
    case ast::Item::Kind::EscapedBracket:
      return Item{.kind = Kind::Literal, .literal = kOpeningBracket};
    case ast::Item::Kind::Component: {
      std::expected<Component, Error> built = component_from_ast(item.value, item.modifiers);
      if (!built) return std::unexpected(built.error());
      return Item{.kind = Kind::Component, .component = *built};
    }
    case ast::Item::Kind::Optional: {
      std::expected<std::vector<Item>, Error> items =
          format_item::from_ast(item.nested_format_description().items);
      if (!items) return std::unexpected(items.error());
      Item optional{.kind = Kind::Optional};
      optional.nested.push_back(std::move(*items));
      return optional;
    }
    case ast::Item::Kind::First:
      break;
  }
  Item first{.kind = Kind::First};
  first.nested.reserve(item.nested_format_descriptions.size());
  for (const ast::NestedFormatDescription& alternative : item.nested_format_descriptions) {
    std::expected<std::vector<Item>, Error> items = format_item::from_ast(alternative.items);
    if (!items) return std::unexpected(items.error());
    first.nested.push_back(std::move(*items));
  }
  return first;
}

std::optional<std::expected<Item, Error>> from_ast_element(
    const std::optional<std::expected<ast::Item, Error>>& element) {
  if (!element) return std::nullopt;
  if (!*element) return std::unexpected(element->error());
  return Item::from_ast(**element);
}

}  // namespace morvel_macros::format_description::format_item
