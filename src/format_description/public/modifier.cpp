#include "src/format_description/public/modifier.hpp"

#include <array>
#include <tuple>
#include <utility>

namespace morvel_macros::format_description::public_::modifier {
namespace {

using morvel_macros::append_to;
using morvel_macros::into_token_tree;
using proc_macro::Group;
using proc_macro::Literal;

/// An enum's name and its variants' names, in variant order.
template <typename E>
struct EnumNames;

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
  static constexpr std::array<std::string_view, 10> variants = {
      "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "OneOrMore"};
};
template <>
struct EnumNames<UnixTimestampPrecision> {
  static constexpr std::string_view name = "UnixTimestampPrecision";
  static constexpr std::array<std::string_view, 4> variants = {"Second", "Millisecond",
                                                               "Microsecond", "Nanosecond"};
};

template <typename E>
void append_enum(E value, TokenStream& out) {
  push_ident(out, EnumNames<E>::name);
  push_path_separator(out);
  push_ident(out, EnumNames<E>::variants[std::to_underlying(value)]);
}

/// A field of struct `S`: its name and where it is.
template <typename S, typename Value>
struct Field {
  std::string_view name;
  Value S::*member;
};

/// The fields of a struct in declared order.
template <typename S>
struct Fields;

template <>
struct Fields<Day> {
  static constexpr std::tuple fields{Field<Day, Padding>{"padding", &Day::padding}};
};
template <>
struct Fields<Month> {
  static constexpr std::tuple fields{Field<Month, Padding>{"padding", &Month::padding},
                                     Field<Month, MonthRepr>{"repr", &Month::repr},
                                     Field<Month, bool>{"case_sensitive", &Month::case_sensitive}};
};
template <>
struct Fields<Ordinal> {
  static constexpr std::tuple fields{Field<Ordinal, Padding>{"padding", &Ordinal::padding}};
};
template <>
struct Fields<Weekday> {
  static constexpr std::tuple fields{
      Field<Weekday, WeekdayRepr>{"repr", &Weekday::repr},
      Field<Weekday, bool>{"one_indexed", &Weekday::one_indexed},
      Field<Weekday, bool>{"case_sensitive", &Weekday::case_sensitive}};
};
template <>
struct Fields<WeekNumber> {
  static constexpr std::tuple fields{Field<WeekNumber, Padding>{"padding", &WeekNumber::padding},
                                     Field<WeekNumber, WeekNumberRepr>{"repr", &WeekNumber::repr}};
};
template <>
struct Fields<Year> {
  static constexpr std::tuple fields{
      Field<Year, Padding>{"padding", &Year::padding}, Field<Year, YearRepr>{"repr", &Year::repr},
      Field<Year, YearRange>{"range", &Year::range},
      Field<Year, bool>{"iso_week_based", &Year::iso_week_based},
      Field<Year, bool>{"sign_is_mandatory", &Year::sign_is_mandatory}};
};
template <>
struct Fields<Hour> {
  static constexpr std::tuple fields{
      Field<Hour, Padding>{"padding", &Hour::padding},
      Field<Hour, bool>{"is_12_hour_clock", &Hour::is_12_hour_clock}};
};
template <>
struct Fields<Minute> {
  static constexpr std::tuple fields{Field<Minute, Padding>{"padding", &Minute::padding}};
};
template <>
struct Fields<Period> {
  static constexpr std::tuple fields{
      Field<Period, bool>{"is_uppercase", &Period::is_uppercase},
      Field<Period, bool>{"case_sensitive", &Period::case_sensitive}};
};
template <>
struct Fields<Second> {
  static constexpr std::tuple fields{Field<Second, Padding>{"padding", &Second::padding}};
};
template <>
struct Fields<Subsecond> {
  static constexpr std::tuple fields{
      Field<Subsecond, SubsecondDigits>{"digits", &Subsecond::digits}};
};
template <>
struct Fields<OffsetHour> {
  static constexpr std::tuple fields{
      Field<OffsetHour, bool>{"sign_is_mandatory", &OffsetHour::sign_is_mandatory},
      Field<OffsetHour, Padding>{"padding", &OffsetHour::padding}};
};
template <>
struct Fields<OffsetMinute> {
  static constexpr std::tuple fields{
      Field<OffsetMinute, Padding>{"padding", &OffsetMinute::padding}};
};
template <>
struct Fields<OffsetSecond> {
  static constexpr std::tuple fields{
      Field<OffsetSecond, Padding>{"padding", &OffsetSecond::padding}};
};
template <>
struct Fields<UnixTimestamp> {
  static constexpr std::tuple fields{
      Field<UnixTimestamp, UnixTimestampPrecision>{"precision", &UnixTimestamp::precision},
      Field<UnixTimestamp, bool>{"sign_is_mandatory", &UnixTimestamp::sign_is_mandatory}};
};
template <>
struct Fields<End> {
  static constexpr std::tuple<> fields{};
};

// `X::default()`
void push_default_call(TokenStream& out, std::string_view name) {
  push_ident(out, name);
  push_path_separator(out);
  push_ident(out, "default");
  push_group(out, Delimiter::Parenthesis, [](TokenStream&) {});
}

// `value.field = v;` when the field differs from its default.
template <typename S, typename Value>
void push_assignment(const S& value, const S& defaults, const Field<S, Value>& field,
                     TokenStream& out) {
  if (value.*field.member == defaults.*field.member) return;
  push_ident(out, "value");
  push_punct(out, '.');
  push_ident(out, field.name);
  push_punct(out, '=');
  append_to(value.*field.member, out);
  push_punct(out, ';');
}

template <typename S>
TokenTree struct_tree(const S& value) {
  const S defaults{};
  const bool all_default = std::apply(
      [&](const auto&... field) {
        return ((value.*field.member == defaults.*field.member) && ...);
      },
      Fields<S>::fields);
  TokenStream contents;
  if (all_default) {
    push_default_call(contents, S::name);
    return Group(Delimiter::None, std::move(contents));
  }
  push_ident(contents, "let");
  push_ident(contents, "mut");
  push_ident(contents, "value");
  push_punct(contents, '=');
  push_default_call(contents, S::name);
  push_punct(contents, ';');
  std::apply(
      [&](const auto&... field) { (push_assignment(value, defaults, field, contents), ...); },
      Fields<S>::fields);
  push_ident(contents, "value");
  return Group(Delimiter::Brace, std::move(contents));
}

}  // namespace

void append_to(Padding value, TokenStream& out) { append_enum(value, out); }
void append_to(MonthRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(WeekdayRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(WeekNumberRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(YearRepr value, TokenStream& out) { append_enum(value, out); }
void append_to(YearRange value, TokenStream& out) { append_enum(value, out); }
void append_to(SubsecondDigits value, TokenStream& out) { append_enum(value, out); }
void append_to(UnixTimestampPrecision value, TokenStream& out) { append_enum(value, out); }

TokenTree into_token_tree(Day value) { return struct_tree(value); }
TokenTree into_token_tree(Month value) { return struct_tree(value); }
TokenTree into_token_tree(Ordinal value) { return struct_tree(value); }
TokenTree into_token_tree(Weekday value) { return struct_tree(value); }
TokenTree into_token_tree(WeekNumber value) { return struct_tree(value); }
TokenTree into_token_tree(Year value) { return struct_tree(value); }
TokenTree into_token_tree(Hour value) { return struct_tree(value); }
TokenTree into_token_tree(Minute value) { return struct_tree(value); }
TokenTree into_token_tree(Period value) { return struct_tree(value); }
TokenTree into_token_tree(Second value) { return struct_tree(value); }
TokenTree into_token_tree(Subsecond value) { return struct_tree(value); }
TokenTree into_token_tree(OffsetHour value) { return struct_tree(value); }
TokenTree into_token_tree(OffsetMinute value) { return struct_tree(value); }
TokenTree into_token_tree(OffsetSecond value) { return struct_tree(value); }
TokenTree into_token_tree(UnixTimestamp value) { return struct_tree(value); }
TokenTree into_token_tree(End value) { return struct_tree(value); }

TokenTree into_token_tree(Ignore value) {
  TokenStream contents;
  push_ident(contents, "Ignore");
  push_path_separator(contents);
  push_ident(contents, "count");
  push_group(contents, Delimiter::Parenthesis,
             [&](TokenStream& argument) { append_to(value.count, argument); });
  return Group(Delimiter::Brace, std::move(contents));
}

TokenTree into_token_tree(NonZeroU16 value) {
  TokenStream call;
  push_path(call, {"core", "num", "NonZero"});
  push_path_separator(call);
  push_punct(call, '<');
  push_ident(call, "u16");
  push_punct(call, '>');
  push_path_separator(call);
  push_ident(call, "new_unchecked");
  push_group(call, Delimiter::Parenthesis,
             [&](TokenStream& argument) { argument.push(Literal::u16_unsuffixed(value.value)); });
  TokenStream block;
  push_ident(block, "unsafe");
  block.push(Group(Delimiter::Brace, std::move(call)));
  return Group(Delimiter::Brace, std::move(block));
}

}  // namespace morvel_macros::format_description::public_::modifier
