#include "src/format_description/public/modifier.hpp"

#include <array>
#include <initializer_list>
#include <utility>

#include "src/proc_macro/slice.hpp"

namespace morvel_macros::format_description::public_::modifier {
namespace {

using morvel_macros::append_to;
using morvel_macros::into_token_tree;
using proc_macro::Group;
using proc_macro::Literal;

/// An enum's name and its variants' names, in variant order.
template <typename E>
struct EnumNames;

// The primary template has no body, so writing out an enum that lacks a specialisation fails to
// compile. The names must follow the enumerators' numbers, counted from zero: number 1 here gives
// `Padding::Zero`.
template <>
struct EnumNames<Padding> {
  static constexpr std::string_view name = "Padding";
  static constexpr std::array<std::string_view, 3> variants = {"Space", "Zero", "None"};
};
template <>
struct EnumNames<MonthRepr> {
  static constexpr std::string_view name = "MonthRepr";
  static constexpr std::array<std::string_view, 3> variants = {"Numerical", "Long", "Short"};
};
template <>
struct EnumNames<WeekdayRepr> {
  static constexpr std::string_view name = "WeekdayRepr";
  // Short comes before Long here, the reverse of MonthRepr, so the two tables can't be swapped or
  // shared: number 1 is Long in both, but Short is 0 here and 2 there.
  static constexpr std::array<std::string_view, 4> variants = {"Short", "Long", "Sunday", "Monday"};
};
template <>
struct EnumNames<WeekNumberRepr> {
  static constexpr std::string_view name = "WeekNumberRepr";
  static constexpr std::array<std::string_view, 3> variants = {"Iso", "Sunday", "Monday"};
};
template <>
struct EnumNames<YearRepr> {
  static constexpr std::string_view name = "YearRepr";
  static constexpr std::array<std::string_view, 3> variants = {"Full", "Century", "LastTwo"};
};
template <>
struct EnumNames<YearRange> {
  static constexpr std::string_view name = "YearRange";
  static constexpr std::array<std::string_view, 2> variants = {"Standard", "Extended"};
};
template <>
struct EnumNames<SubsecondDigits> {
  static constexpr std::string_view name = "SubsecondDigits";
  // The number is one less than the digit count: 2 gives Three and 8 gives Nine. The last place,
  // 9, is OneOrMore.
  static constexpr std::array<std::string_view, 10> variants = {
      "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "OneOrMore"};
};
template <>
struct EnumNames<UnixTimestampPrecision> {
  static constexpr std::string_view name = "UnixTimestampPrecision";
  static constexpr std::array<std::string_view, 4> variants = {"Second", "Millisecond",
                                                               "Microsecond", "Nanosecond"};
};

// `Padding::Space`
void push_enum(TokenStream& out, std::string_view name, std::string_view variant) {
  push_ident(out, name);
  push_path_separator(out);
  push_ident(out, variant);
}

template <typename E>
void append_enum(E value, TokenStream& out) {
  // The number indexes the table without a range check, so a new enumerator needs its name added
  // at the same place.
  push_enum(out, EnumNames<E>::name, EnumNames<E>::variants[static_cast<std::size_t>(value)]);
}

/// One field of a struct: its name, whether it differs from its default, and how its value
/// is written.
struct Field {
  std::string_view name;
  bool differs;
  /// The enum's name and variant names; none for a boolean.
  std::string_view enum_name;
  Slice<std::string_view> variants;
  /// The variant's number, or the boolean.
  std::uint8_t value;
};

// Value and default must have the same type for `E` to be deduced. Storing the names as views lets
// fields of different enums stand in one list.
template <typename E>
Field field(std::string_view name, E value, E default_value) {
  return {name, value != default_value, EnumNames<E>::name, EnumNames<E>::variants,
          static_cast<std::uint8_t>(value)};
}

// As a non-template, this overload is preferred to the template above when both arguments are
// bool, so EnumNames is never asked about bool. The value is stored as 0 or 1.
Field field(std::string_view name, bool value, bool default_value) {
  return {name, value != default_value, {}, {}, value};
}

// `X::default()`
void push_default_call(TokenStream& out, std::string_view name) {
  push_ident(out, name);
  push_path_separator(out);
  push_ident(out, "default");
  out.push(Group(Delimiter::Parenthesis, TokenStream()));
}

// `X::default()` in invisible delimiters when no field differs from its default, else
// `{ let mut value = X::default(); value.field = v; ... value }`.
TokenTree struct_tree(std::string_view name, std::initializer_list<Field> fields) {
  TokenStream contents;
  // A loop, not <algorithm>: in C++20 that header costs each unity file including it a sixth
  // of its compile time.
  bool differs = false;
  for (const Field& field : fields) differs = differs || field.differs;
  if (!differs) {
    push_default_call(contents, name);
    return Group(Delimiter::None, std::move(contents));
  }
  push_ident(contents, "let");
  push_ident(contents, "mut");
  push_ident(contents, "value");
  push_punct(contents, '=');
  push_default_call(contents, name);
  push_punct(contents, ';');
  for (const Field& field : fields) {
    if (!field.differs) continue;
    push_ident(contents, "value");
    push_punct(contents, '.');
    push_ident(contents, field.name);
    push_punct(contents, '=');
    if (field.variants.empty()) {
      append_to(field.value != 0, contents);
    } else {
      push_enum(contents, field.enum_name, field.variants[field.value]);
    }
    push_punct(contents, ';');
  }
  push_ident(contents, "value");
  return Group(Delimiter::Brace, std::move(contents));
}

}  // namespace

// struct_tree doesn't go through these overloads: it calls push_enum with the names kept in the
// Field. Both routes read the same EnumNames tables, so the spelling agrees.
void append_to(Padding value, TokenStream& out) { append_enum(value, out); }
void append_to(MonthRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(WeekdayRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(WeekNumberRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(YearRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(YearRange value, TokenStream& out) { append_enum(value, out); }
void append_to(SubsecondDigits value, TokenStream& out) { append_enum(value, out); }
void append_to(UnixTimestampPrecision value, TokenStream& out) { append_enum(value, out); }

TokenTree into_token_tree(Day value) {
  // A default-made struct supplies the values to compare with, so a default changed in the
  // struct's definition is followed here without an edit. The overloads below work the same way.
  const Day d;
  return struct_tree(Day::name, {field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(Month value) {
  const Month d;
  return struct_tree(Month::name,
                     {field("padding", value.padding, d.padding), field("repr", value.repr, d.repr),
                      field("case_sensitive", value.case_sensitive, d.case_sensitive)});
}
TokenTree into_token_tree(Ordinal value) {
  const Ordinal d;
  return struct_tree(Ordinal::name, {field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(Weekday value) {
  const Weekday d;
  return struct_tree(
      Weekday::name,
      {field("repr", value.repr, d.repr), field("one_indexed", value.one_indexed, d.one_indexed),
       field("case_sensitive", value.case_sensitive, d.case_sensitive)});
}
TokenTree into_token_tree(WeekNumber value) {
  const WeekNumber d;
  return struct_tree(WeekNumber::name, {field("padding", value.padding, d.padding),
                                        field("repr", value.repr, d.repr)});
}
TokenTree into_token_tree(Year value) {
  const Year d;
  // Assignments come out in the order of this list. If just `range` and `repr` differ,
  // `value.repr` is assigned first, then `value.range`. A field left out of the list would never
  // be written, and its setting would be lost.
  return struct_tree(Year::name,
                     {field("padding", value.padding, d.padding), field("repr", value.repr, d.repr),
                      field("range", value.range, d.range),
                      field("iso_week_based", value.iso_week_based, d.iso_week_based),
                      field("sign_is_mandatory", value.sign_is_mandatory, d.sign_is_mandatory)});
}
TokenTree into_token_tree(Hour value) {
  const Hour d;
  return struct_tree(Hour::name,
                     {field("padding", value.padding, d.padding),
                      field("is_12_hour_clock", value.is_12_hour_clock, d.is_12_hour_clock)});
}
TokenTree into_token_tree(Minute value) {
  const Minute d;
  return struct_tree(Minute::name, {field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(Period value) {
  const Period d;
  return struct_tree(Period::name,
                     {field("is_uppercase", value.is_uppercase, d.is_uppercase),
                      field("case_sensitive", value.case_sensitive, d.case_sensitive)});
}
TokenTree into_token_tree(Second value) {
  const Second d;
  return struct_tree(Second::name, {field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(Subsecond value) {
  const Subsecond d;
  return struct_tree(Subsecond::name, {field("digits", value.digits, d.digits)});
}
TokenTree into_token_tree(OffsetHour value) {
  const OffsetHour d;
  // Each field has its own assignment, so listing the sign before the padding affects the order of
  // the tokens but not the value built.
  return struct_tree(OffsetHour::name,
                     {field("sign_is_mandatory", value.sign_is_mandatory, d.sign_is_mandatory),
                      field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(OffsetMinute value) {
  const OffsetMinute d;
  return struct_tree(OffsetMinute::name, {field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(OffsetSecond value) {
  const OffsetSecond d;
  return struct_tree(OffsetSecond::name, {field("padding", value.padding, d.padding)});
}
TokenTree into_token_tree(UnixTimestamp value) {
  const UnixTimestamp d;
  return struct_tree(UnixTimestamp::name,
                     {field("precision", value.precision, d.precision),
                      field("sign_is_mandatory", value.sign_is_mandatory, d.sign_is_mandatory)});
}
// The parameter is unnamed because nothing is read from it: the empty list always leads to the
// default call.
TokenTree into_token_tree(End) { return struct_tree(End::name, {}); }

TokenTree into_token_tree(Ignore value) {
  // The count is always written, whatever its value, as no default is compared. The result reads
  // `{ Ignore::count(...) }`, with the braces making one tree of the path and the call.
  TokenStream contents;
  push_ident(contents, "Ignore");
  push_path_separator(contents);
  push_ident(contents, "count");
  push_group(contents, Delimiter::Parenthesis,
             [&](TokenStream& argument) { append_to(value.count, argument); });
  return Group(Delimiter::Brace, std::move(contents));
}

// The emitted `new_unchecked` has a precondition, that its argument isn't zero, and this function
// passes the value on as it is. Whoever makes the NonZeroU16 has to keep that rule.
TokenTree into_token_tree(NonZeroU16 value) {
  TokenStream call;
  push_path(call, {"core", "num", "NonZero"});
  // In a Rust expression the generic argument needs `::` before `<`, which would otherwise be read
  // as a comparison.
  push_path_separator(call);
  push_punct(call, '<');
  push_ident(call, "u16");
  push_punct(call, '>');
  push_path_separator(call);
  push_ident(call, "new_unchecked");
  // The number needs no type suffix, since `<u16>` already fixes its type.
  push_group(call, Delimiter::Parenthesis,
             [&](TokenStream& argument) { argument.push(Literal::u16_unsuffixed(value.value)); });
  // `new_unchecked` is an unsafe function, so the call has to stand in an `unsafe` block. The
  // outer braces then join the keyword and its block into one tree: a value of 5 ends in
  // `new_unchecked(5)` inside both.
  TokenStream block;
  push_ident(block, "unsafe");
  block.push(Group(Delimiter::Brace, std::move(call)));
  return Group(Delimiter::Brace, std::move(block));
}

}  // namespace morvel_macros::format_description::public_::modifier
