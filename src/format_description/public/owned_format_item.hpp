#pragma once

#include <cstdint>
#include <vector>

#include "src/format_description/public/component.hpp"
#include "src/format_description/public/literal_bytes.hpp"
#include "src/proc_macro/boxed.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros::format_description::public_ {

/// The runtime library's format item, owning everything it holds. Two words: every
/// alternative is one, the nested items behind a pointer, as a description holds far more
/// literals and components than nested items.
///
/// A tagged union written out rather than a `std::variant`: the variant's header and its
/// generated move, destruction and dispatch machinery cost every file that holds items more
/// compile time than the rest of the item model.
class OwnedFormatItem {
 public:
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

  /// Implicit, as an item is made from any one of its alternatives.
  OwnedFormatItem(Literal literal);
  OwnedFormatItem(Component component);
  OwnedFormatItem(Compound compound);
  OwnedFormatItem(Optional optional);
  OwnedFormatItem(First first);
  OwnedFormatItem(OwnedFormatItem&& other) noexcept;
  ~OwnedFormatItem();

  /// The literal, when the item is one.
  const Literal* literal() const { return kind_ == Kind::Literal ? &literal_ : nullptr; }

 private:
  enum class Kind : std::uint8_t { Literal, Component, Compound, Optional, First };

  friend void append_to(OwnedFormatItem item, TokenStream& out);

  Kind kind_;
  union {
    Literal literal_;
    Component component_;
    Compound compound_;
    Optional optional_;
    First first_;
  };
};

/// The tokens of one constant expression of type `BorrowedFormatItem`:
/// `BorrowedFormatItem::Literal(b"...")`, `BorrowedFormatItem::Component { 0: ... }`,
/// `BorrowedFormatItem::Compound { 0: &[a, b, ] }`, `BorrowedFormatItem::Optional { 0: &a }`
/// or `BorrowedFormatItem::First { 0: &[a, b, ] }`.
void append_to(OwnedFormatItem item, TokenStream& out);

}  // namespace morvel_macros::format_description::public_
