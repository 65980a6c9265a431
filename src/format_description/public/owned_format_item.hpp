#pragma once

#include <variant>
#include <vector>

#include "src/format_description/public/component.hpp"
#include "src/format_description/public/literal_bytes.hpp"
#include "src/proc_macro/boxed.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros::format_description::public_ {

/// The runtime library's format item, owning everything it holds. Two words: every
/// alternative is one, the nested items behind a pointer, as a description holds far more
/// literals and components than nested items.
struct OwnedFormatItem {
  /// Nested items, owned; none when empty.
  using Items = proc_macro::Boxed<std::vector<OwnedFormatItem>>;

  /// Bytes to be written as they are; any bytes, not necessarily UTF-8.
  struct Literal {
    LiteralBytes bytes;
  };
  /// Items one after another.
  struct Compound {
    Items items;
  };
  /// An item that may be absent.
  struct Optional {
    /// Exactly one item.
    proc_macro::Boxed<OwnedFormatItem> item;
  };
  /// Alternatives, tried in order.
  struct First {
    Items items;
  };

  std::variant<Literal, Component, Compound, Optional, First> value;
};

/// The tokens of one constant expression of type `BorrowedFormatItem`:
/// `BorrowedFormatItem::Literal(b"...")`, `BorrowedFormatItem::Component { 0: ... }`,
/// `BorrowedFormatItem::Compound { 0: &[a, b, ] }`, `BorrowedFormatItem::Optional { 0: &a }`
/// or `BorrowedFormatItem::First { 0: &[a, b, ] }`.
void append_to(OwnedFormatItem item, TokenStream& out);

}  // namespace morvel_macros::format_description::public_
