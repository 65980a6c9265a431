#include "src/format_description/public/owned_format_item.hpp"

#include <new>
#include <utility>

namespace morvel_macros::format_description::public_ {

OwnedFormatItem::OwnedFormatItem(Literal literal) : kind_(Kind::Literal) {
  ::new (static_cast<void*>(&literal_)) Literal(std::move(literal));
}
OwnedFormatItem::OwnedFormatItem(Component component) : kind_(Kind::Component) {
  ::new (static_cast<void*>(&component_)) Component(component);
}
OwnedFormatItem::OwnedFormatItem(Compound compound) : kind_(Kind::Compound) {
  ::new (static_cast<void*>(&compound_)) Compound(std::move(compound));
}
OwnedFormatItem::OwnedFormatItem(Optional optional) : kind_(Kind::Optional) {
  ::new (static_cast<void*>(&optional_)) Optional(std::move(optional));
}
OwnedFormatItem::OwnedFormatItem(First first) : kind_(Kind::First) {
  ::new (static_cast<void*>(&first_)) First(std::move(first));
}

OwnedFormatItem::OwnedFormatItem(OwnedFormatItem&& other) noexcept : kind_(other.kind_) {
  switch (kind_) {
    case Kind::Literal:
      ::new (static_cast<void*>(&literal_)) Literal(std::move(other.literal_));
      return;
    case Kind::Component:
      ::new (static_cast<void*>(&component_)) Component(other.component_);
      return;
    case Kind::Compound:
      ::new (static_cast<void*>(&compound_)) Compound(std::move(other.compound_));
      return;
    case Kind::Optional:
      ::new (static_cast<void*>(&optional_)) Optional(std::move(other.optional_));
      return;
    case Kind::First:
      ::new (static_cast<void*>(&first_)) First(std::move(other.first_));
      return;
  }
}

OwnedFormatItem::~OwnedFormatItem() {
  switch (kind_) {
    case Kind::Literal: literal_.~Literal(); return;
    case Kind::Component: return;
    case Kind::Compound: compound_.~Compound(); return;
    case Kind::Optional: optional_.~Optional(); return;
    case Kind::First: first_.~First(); return;
  }
}

namespace {

using proc_macro::Literal;

// `BorrowedFormatItem::X`
void push_variant_path(TokenStream& out, std::string_view variant) {
  push_ident(out, "BorrowedFormatItem");
  push_path_separator(out);
  push_ident(out, variant);
}

// `X { 0: ... }`, the field-name form of a one-field tuple variant.
template <typename Fill>
void push_field_zero(TokenStream& out, std::string_view variant, Fill&& fill) {
  push_variant_path(out, variant);
  push_group(out, Delimiter::Brace, [&](TokenStream& body) {
    // The zero is a field name here, so it has to carry no suffix: `0usize: ...` would not be a
    // field.
    body.push(Literal::usize_unsuffixed(0));
    push_punct(body, ':');
    fill(body);
  });
}

// `&[a, b, ]`: every element followed by a comma.
void push_slice(TokenStream& out, OwnedFormatItem::Items items) {
  push_punct(out, '&');
  push_group(out, Delimiter::Bracket, [&](TokenStream& elements) {
    // An empty list may be held as a null pointer; it still yields a complete `&[]`.
    if (items.get() == nullptr) return;
    for (OwnedFormatItem& item : *items.get()) {
      append_to(std::move(item), elements);
      push_punct(elements, ',');
    }
  });
}

}  // namespace

void append_to(OwnedFormatItem item, TokenStream& out) {
  using Kind = OwnedFormatItem::Kind;
  switch (item.kind_) {
    case Kind::Literal:
      push_variant_path(out, "Literal");
      push_group(out, Delimiter::Parenthesis, [&](TokenStream& argument) {
        argument.push(Literal::byte_string(item.literal_.bytes.bytes()));
      });
      return;
    case Kind::Component:
      push_field_zero(out, "Component",
                      [&](TokenStream& body) { append_to(item.component_, body); });
      return;
    case Kind::Compound:
      push_field_zero(out, "Compound",
                      [&](TokenStream& body) { push_slice(body, std::move(item.compound_.items)); });
      return;
    case Kind::Optional:
      push_field_zero(out, "Optional", [&](TokenStream& body) {
        push_punct(body, '&');
        append_to(std::move(*item.optional_.item.get()), body);
      });
      return;
    case Kind::First:
      push_field_zero(out, "First",
                      [&](TokenStream& body) { push_slice(body, std::move(item.first_.items)); });
      return;
  }
}

}  // namespace morvel_macros::format_description::public_
