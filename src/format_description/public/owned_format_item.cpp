/*
 * Turns one `OwnedFormatItem` into the tokens of a `BorrowedFormatItem` constant expression.
 * `append_to` dispatches on the variant's alternative and recurses through `push_slice` for
 * compounds and alternatives, or directly for an optional, so the token nesting mirrors the item
 * tree. Items are consumed as they are written.
 */
#include "src/format_description/public/owned_format_item.hpp"

namespace morvel_macros::format_description::public_ {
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
  if (auto* literal = std::get_if<OwnedFormatItem::Literal>(&item.value)) {
    push_variant_path(out, "Literal");
    push_group(out, Delimiter::Parenthesis,
               [&](TokenStream& argument) { argument.push(Literal::byte_string(literal->bytes)); });
  } else if (auto* component = std::get_if<Component>(&item.value)) {
    push_field_zero(out, "Component",
                    [&](TokenStream& body) { append_to(std::move(*component), body); });
  } else if (auto* compound = std::get_if<OwnedFormatItem::Compound>(&item.value)) {
    push_field_zero(out, "Compound",
                    [&](TokenStream& body) { push_slice(body, std::move(compound->items)); });
  } else if (auto* optional = std::get_if<OwnedFormatItem::Optional>(&item.value)) {
    push_field_zero(out, "Optional", [&](TokenStream& body) {
      // The nested item is emitted as a reference to a constant. The box is dereferenced
      // unchecked, relying on `Optional` holding exactly one item.
      push_punct(body, '&');
      append_to(std::move(*optional->item.get()), body);
    });
  } else {
    // Reached by elimination: an alternative added to the variant without its own branch would
    // make this `std::get` throw.
    auto& first = std::get<OwnedFormatItem::First>(item.value);
    push_field_zero(out, "First",
                    [&](TokenStream& body) { push_slice(body, std::move(first.items)); });
  }
}

}  // namespace morvel_macros::format_description::public_
