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
  if (const auto* literal = std::get_if<ast::Item::Literal>(&item.value)) {
    return Item{Literal{*literal->value}};
  }
  if (std::holds_alternative<ast::Item::EscapedBracket>(item.value)) {
    return Item{Literal{kOpeningBracket}};
  }
  if (const auto* component = std::get_if<ast::Item::Component>(&item.value)) {
    std::expected<Component, Error> built =
        component_from_ast(component->name, component->modifiers);
    if (!built) return std::unexpected(built.error());
    return Item{*built};
  }
  if (const auto* optional = std::get_if<ast::Item::Optional>(&item.value)) {
    std::expected<std::vector<Item>, Error> items =
        format_item::from_ast(optional->nested_format_description.items);
    if (!items) return std::unexpected(items.error());
    return Item{Optional{std::move(*items)}};
  }
  const auto& first = std::get<ast::Item::First>(item.value);
  First converted;
  converted.alternatives.reserve(first.nested_format_descriptions.size());
  for (const ast::NestedFormatDescription& alternative : first.nested_format_descriptions) {
    std::expected<std::vector<Item>, Error> items = format_item::from_ast(alternative.items);
    if (!items) return std::unexpected(items.error());
    converted.alternatives.push_back(std::move(*items));
  }
  return Item{std::move(converted)};
}

std::optional<std::expected<Item, Error>> from_ast_element(
    const std::optional<std::expected<ast::Item, Error>>& element) {
  if (!element) return std::nullopt;
  if (!*element) return std::unexpected(element->error());
  return Item::from_ast(**element);
}

}  // namespace morvel_macros::format_description::format_item
