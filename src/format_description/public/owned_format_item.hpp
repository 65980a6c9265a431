#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "src/format_description/public/component.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros::format_description::public_ {

/// The runtime library's format item, owning everything it holds.
struct OwnedFormatItem {
  /// Bytes to be written as they are; any bytes, not necessarily UTF-8.
  struct Literal {
    std::vector<std::uint8_t> bytes;
  };
  /// Items one after another.
  struct Compound {
    std::vector<OwnedFormatItem> items;
  };
  /// An item that may be absent.
  struct Optional {
    std::unique_ptr<OwnedFormatItem> item;
  };
  /// Alternatives, tried in order.
  struct First {
    std::vector<OwnedFormatItem> items;
  };

  std::variant<Literal, Component, Compound, Optional, First> value;
};

/// The tokens of one constant expression of type `BorrowedFormatItem`:
/// `BorrowedFormatItem::Literal(b"...")`, `BorrowedFormatItem::Component { 0: ... }`,
/// `BorrowedFormatItem::Compound { 0: &[a, b, ] }`, `BorrowedFormatItem::Optional { 0: &a }`
/// or `BorrowedFormatItem::First { 0: &[a, b, ] }`.
void append_to(OwnedFormatItem item, TokenStream& out);

}  // namespace morvel_macros::format_description::public_
