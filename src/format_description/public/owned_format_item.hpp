#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "src/format_description/public/component.hpp"
#include "src/to_tokens.hpp"

namespace morvel_macros::format_description::public_ {

/// Bytes a literal item owns. A string holds them because it keeps short ones inside itself:
/// most literals of a description then need no heap block of their own.
class LiteralBytes {
 public:
  LiteralBytes() = default;
  template <typename Iterator>
  LiteralBytes(Iterator first, Iterator last) : text_(first, last) {}
  /// Implicit, so that a literal item can be made in place from the bytes it copies.
  LiteralBytes(std::span<const std::uint8_t> bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  const std::uint8_t* begin() const { return reinterpret_cast<const std::uint8_t*>(text_.data()); }
  const std::uint8_t* end() const { return begin() + text_.size(); }
  std::size_t size() const { return text_.size(); }
  operator std::span<const std::uint8_t>() const { return {begin(), text_.size()}; }

 private:
  std::string text_;
};

/// The runtime library's format item, owning everything it holds.
struct OwnedFormatItem {
  /// Bytes to be written as they are; any bytes, not necessarily UTF-8.
  struct Literal {
    LiteralBytes bytes;
  };
  /// Items one after another.
  struct Compound {
    std::vector<OwnedFormatItem> items;
  };
  /// An item that may be absent.
  struct Optional {
    /// Exactly one item. A vector holds it, as one can hold a type not yet complete, without
    /// the weight of `<memory>` in every file that sees the items.
    std::vector<OwnedFormatItem> item;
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
