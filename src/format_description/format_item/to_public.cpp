/*
 * Converts the parser's own format items into the public item tree by mutual recursion. A sequence
 * hands its items to the item overload, which hands a component to the `convert` overload for its
 * type and sends the sequences nested in an optional or a first item back to the sequence
 * overload. Recursion is therefore as deep as the items are nested. The conversion keeps no state
 * between calls, and the order of items and alternatives is kept.
 */
#include "src/format_description/format_item/to_public.hpp"

#include <utility>

#include "src/format_description/public/component.hpp"
#include "src/format_description/public/owned_format_item.hpp"
#include "src/internal_error.hpp"

namespace morvel_macros::format_description::format_item {
namespace {

namespace modifier = public_::modifier;

// The public enum of the same name: the variants correspond one to one, in order.
template <typename Public, typename Internal>
Public enum_or_default(Written<Internal> value) {
  // The cast goes by number and checks no names: `WeekdayRepr::Sunday` is 2 and becomes whatever
  // public variant is 2. Reordering or inserting variants on one side alone still compiles but
  // changes the meaning.
  return static_cast<Public>(value.value_or(ModifierValue<Internal>::default_value));
}

// The answer comes from `true_value`, not from the variant's number: `HourBase::Twelve` is 0 yet
// gives true, and an hour base left unwritten becomes `TwentyFour`, so false.
template <typename Internal>
bool bool_or_default(Written<Internal> value) {
  return to_bool(value.value_or(ModifierValue<Internal>::default_value));
}

// In each `convert` overload the designated initializers must stay in the order in which the
// public struct declares its fields, or the code does not compile.
modifier::Day convert(const Day& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::End convert(const End&) { return {}; }
modifier::Hour convert(const Hour& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding),
          .is_12_hour_clock = bool_or_default(c.repr)};
}
modifier::Ignore convert(const Ignore& c) {
  // A count has no default to fall back on, so its absence has to stop the conversion before the
  // dereference below.
  if (!c.count) {
    throw InternalError(
        "internal error: entered unreachable code: internal error: required modifier was not "
        "set");
  }
  return {.count = {*c.count}};
}
modifier::Minute convert(const Minute& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::Month convert(const Month& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding),
          .repr = enum_or_default<modifier::MonthRepr>(c.repr),
          .case_sensitive = bool_or_default(c.case_sensitive)};
}
modifier::OffsetHour convert(const OffsetHour& c) {
  return {.sign_is_mandatory = bool_or_default(c.sign),
          .padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::OffsetMinute convert(const OffsetMinute& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::OffsetSecond convert(const OffsetSecond& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::Ordinal convert(const Ordinal& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::Period convert(const Period& c) {
  return {.is_uppercase = bool_or_default(c.case_),
          .case_sensitive = bool_or_default(c.case_sensitive)};
}
modifier::Second convert(const Second& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding)};
}
modifier::Subsecond convert(const Subsecond& c) {
  return {.digits = enum_or_default<modifier::SubsecondDigits>(c.digits)};
}
modifier::UnixTimestamp convert(const UnixTimestamp& c) {
  return {.precision = enum_or_default<modifier::UnixTimestampPrecision>(c.precision),
          .sign_is_mandatory = bool_or_default(c.sign)};
}
modifier::Weekday convert(const Weekday& c) {
  return {.repr = enum_or_default<modifier::WeekdayRepr>(c.repr),
          .one_indexed = bool_or_default(c.one_indexed),
          .case_sensitive = bool_or_default(c.case_sensitive)};
}
modifier::WeekNumber convert(const WeekNumber& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding),
          .repr = enum_or_default<modifier::WeekNumberRepr>(c.repr)};
}
// With no modifier written, a year gets zero padding, the full representation and the extended
// range, and both booleans are false.
modifier::Year convert(const Year& c) {
  return {.padding = enum_or_default<modifier::Padding>(c.padding),
          .repr = enum_or_default<modifier::YearRepr>(c.repr),
          .range = enum_or_default<modifier::YearRange>(c.range),
          .iso_week_based = bool_or_default(c.base),
          .sign_is_mandatory = bool_or_default(c.sign)};
}

}  // namespace

public_::Component to_public(const Component& component) {
  // The generic lambda picks the `convert` overload by the component's static type, so a new
  // component type needs an overload here too.
  return component.visit(
      [](const auto& internal) { return public_::Component{convert(internal)}; });
}

public_::OwnedFormatItem to_public(const Item& item) {
  using public_::OwnedFormatItem;
  switch (item.kind) {
    case Item::Kind::Literal:
      // The bytes copied once, into the literal the item takes over.
      return OwnedFormatItem::Literal{item.literal};
    case Item::Kind::Component:
      return {to_public(item.component)};
    // The optional's content is the first nested sequence, so `nested` must not be empty here. A
    // sequence of one item is boxed as that item, a longer one as a compound.
    case Item::Kind::Optional:
      return {OwnedFormatItem::Optional{
          proc_macro::Boxed<OwnedFormatItem>(to_public(item.nested.front()))}};
    // Leaves the switch for the loop below; the other kinds have returned by then.
    case Item::Kind::First:
      break;
  }
  std::vector<OwnedFormatItem> alternatives;
  alternatives.reserve(item.nested.size());
  for (const std::vector<Item>& alternative : item.nested) {
    // Each alternative is a whole sequence and yields exactly one public item; an empty one yields
    // an empty compound and so keeps its place.
    alternatives.push_back(to_public(alternative));
  }
  return {OwnedFormatItem::First{OwnedFormatItem::Items(std::move(alternatives))}};
}

PublicItem::operator public_::OwnedFormatItem() const { return to_public(item); }

public_::OwnedFormatItem to_public(const std::vector<Item>& items) {
  if (items.size() == 1) return to_public(items.front());
  std::vector<public_::OwnedFormatItem> compound;
  // Room for all items up front means the vector never regrows and moves items already built.
  compound.reserve(items.size());
  for (const Item& item : items) compound.emplace_back(PublicItem{item});
  return {public_::OwnedFormatItem::Compound{public_::OwnedFormatItem::Items(std::move(compound))}};
}

}  // namespace morvel_macros::format_description::format_item
