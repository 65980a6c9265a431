#pragma once

#include <vector>

#include "src/format_description/format_item/component.hpp"
#include "src/format_description/format_item/item.hpp"

// Declared, not included: the public items' headers bring the token model, which only the
// definitions and the callers that hold public items need.
namespace morvel_macros::format_description::public_ {
struct Component;
class OwnedFormatItem;
}  // namespace morvel_macros::format_description::public_

// Internal items into the runtime library's model: modifiers that were not written take
// their defaults, two-valued modifiers become booleans, literal bytes are copied.
namespace morvel_macros::format_description::format_item {

/// One item into one public item.
public_::OwnedFormatItem to_public(const Item& item);

/// One item as the public item it converts to, for making that item where it goes:
/// `items.emplace_back(PublicItem{item})` builds it in the vector's room instead of moving it
/// there.
struct PublicItem {
  const Item& item;

  operator public_::OwnedFormatItem() const;
};

/// A sequence into one public item: its one item itself, else (none, or two or more) a
/// compound of them.
public_::OwnedFormatItem to_public(const std::vector<Item>& items);

/// Throws `InternalError` for an ignore component without a count, which validated
/// components never are.
public_::Component to_public(const Component& component);

}  // namespace morvel_macros::format_description::format_item
