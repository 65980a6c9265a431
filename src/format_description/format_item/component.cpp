#include "src/format_description/format_item/component.hpp"

#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace morvel_macros::format_description::format_item {
namespace {

/// A modifier key and the field of component `C` it sets.
template <typename C, typename Value>
struct Key {
  std::string_view name;
  std::optional<Value> C::*field;
};

/// A component's name and its keys, in the order they are tried.
template <typename C>
struct Keys;

template <>
struct Keys<Day> {
  static constexpr std::string_view name = "day";
  static constexpr std::tuple keys{Key<Day, Padding>{"padding", &Day::padding}};
};
template <>
struct Keys<End> {
  static constexpr std::string_view name = "end";
  static constexpr std::tuple<> keys{};
};
template <>
struct Keys<Hour> {
  static constexpr std::string_view name = "hour";
  static constexpr std::tuple keys{Key<Hour, Padding>{"padding", &Hour::padding},
                                   Key<Hour, HourBase>{"repr", &Hour::repr}};
};
template <>
struct Keys<Ignore> {
  static constexpr std::string_view name = "ignore";
  static constexpr std::tuple keys{Key<Ignore, std::uint16_t>{"count", &Ignore::count}};
};
template <>
struct Keys<Minute> {
  static constexpr std::string_view name = "minute";
  static constexpr std::tuple keys{Key<Minute, Padding>{"padding", &Minute::padding}};
};
template <>
struct Keys<Month> {
  static constexpr std::string_view name = "month";
  static constexpr std::tuple keys{
      Key<Month, Padding>{"padding", &Month::padding}, Key<Month, MonthRepr>{"repr", &Month::repr},
      Key<Month, MonthCaseSensitive>{"case_sensitive", &Month::case_sensitive}};
};
template <>
struct Keys<OffsetHour> {
  static constexpr std::string_view name = "offset_hour";
  static constexpr std::tuple keys{Key<OffsetHour, SignBehavior>{"sign", &OffsetHour::sign},
                                   Key<OffsetHour, Padding>{"padding", &OffsetHour::padding}};
};
template <>
struct Keys<OffsetMinute> {
  static constexpr std::string_view name = "offset_minute";
  static constexpr std::tuple keys{Key<OffsetMinute, Padding>{"padding", &OffsetMinute::padding}};
};
template <>
struct Keys<OffsetSecond> {
  static constexpr std::string_view name = "offset_second";
  static constexpr std::tuple keys{Key<OffsetSecond, Padding>{"padding", &OffsetSecond::padding}};
};
template <>
struct Keys<Ordinal> {
  static constexpr std::string_view name = "ordinal";
  static constexpr std::tuple keys{Key<Ordinal, Padding>{"padding", &Ordinal::padding}};
};
template <>
struct Keys<Period> {
  static constexpr std::string_view name = "period";
  static constexpr std::tuple keys{
      Key<Period, PeriodCase>{"case", &Period::case_},
      Key<Period, PeriodCaseSensitive>{"case_sensitive", &Period::case_sensitive}};
};
template <>
struct Keys<Second> {
  static constexpr std::string_view name = "second";
  static constexpr std::tuple keys{Key<Second, Padding>{"padding", &Second::padding}};
};
template <>
struct Keys<Subsecond> {
  static constexpr std::string_view name = "subsecond";
  static constexpr std::tuple keys{Key<Subsecond, SubsecondDigits>{"digits", &Subsecond::digits}};
};
template <>
struct Keys<UnixTimestamp> {
  static constexpr std::string_view name = "unix_timestamp";
  static constexpr std::tuple keys{
      Key<UnixTimestamp, UnixTimestampPrecision>{"precision", &UnixTimestamp::precision},
      Key<UnixTimestamp, SignBehavior>{"sign", &UnixTimestamp::sign}};
};
template <>
struct Keys<Weekday> {
  static constexpr std::string_view name = "weekday";
  static constexpr std::tuple keys{
      Key<Weekday, WeekdayRepr>{"repr", &Weekday::repr},
      Key<Weekday, WeekdayOneIndexed>{"one_indexed", &Weekday::one_indexed},
      Key<Weekday, WeekdayCaseSensitive>{"case_sensitive", &Weekday::case_sensitive}};
};
template <>
struct Keys<WeekNumber> {
  static constexpr std::string_view name = "week_number";
  static constexpr std::tuple keys{Key<WeekNumber, Padding>{"padding", &WeekNumber::padding},
                                   Key<WeekNumber, WeekNumberRepr>{"repr", &WeekNumber::repr}};
};
template <>
struct Keys<Year> {
  static constexpr std::string_view name = "year";
  static constexpr std::tuple keys{
      Key<Year, Padding>{"padding", &Year::padding}, Key<Year, YearRepr>{"repr", &Year::repr},
      Key<Year, YearRange>{"range", &Year::range}, Key<Year, YearBase>{"base", &Year::base},
      Key<Year, SignBehavior>{"sign", &Year::sign}};
};

template <typename Value>
std::expected<Value, Error> parse_value(const Spanned<Bytes>& value) {
  if constexpr (std::is_same_v<Value, std::uint16_t>) {
    return parse_from_modifier_value(value);
  } else {
    return from_modifier_value<Value>(value);
  }
}

// Sets the field of `key` from `modifier` when the modifier has that key; false otherwise.
template <typename C, typename Value>
bool try_key(const Key<C, Value>& key, const ast::Modifier& modifier, C& component,
             std::optional<Error>& error) {
  if (!eq_ignore_ascii_case(*modifier.key, key.name)) return false;
  std::expected<Value, Error> value = parse_value<Value>(modifier.value);
  if (value) {
    component.*key.field = *value;
  } else {
    error = value.error();
  }
  return true;
}

template <typename C>
std::expected<C, Error> with_modifiers(std::span<const ast::Modifier> modifiers, Span name_span) {
  C component{};
  for (const ast::Modifier& modifier : modifiers) {
    std::optional<Error> error;
    const bool known = std::apply(
        [&](const auto&... key) { return (try_key(key, modifier, component, error) || ...); },
        Keys<C>::keys);
    if (!known) return std::unexpected(modifier.key.span.error("invalid modifier key"));
    if (error) return std::unexpected(*error);
  }
  if constexpr (std::is_same_v<C, Ignore>) {
    if (!component.count) return std::unexpected(name_span.error("missing required modifier"));
  }
  return component;
}

// Tries the names in variant order from the `I`th on.
template <std::size_t I = 0>
std::expected<Component, Error> lookup(const Spanned<Bytes>& name,
                                       std::span<const ast::Modifier> modifiers) {
  if constexpr (I == std::variant_size_v<Component>) {
    return std::unexpected(name.span.error("invalid component"));
  } else {
    using C = std::variant_alternative_t<I, Component>;
    if (!eq_ignore_ascii_case(*name, Keys<C>::name)) return lookup<I + 1>(name, modifiers);
    std::expected<C, Error> component = with_modifiers<C>(modifiers, name.span);
    if (!component) return std::unexpected(component.error());
    return *component;
  }
}

template <typename C, typename Value>
KeyWords key_words(const Key<C, Value>& key) {
  if constexpr (std::is_same_v<Value, std::uint16_t>) {
    return {key.name, {}};
  } else {
    return {key.name, ModifierValue<Value>::words};
  }
}

template <typename C>
ComponentWords words_of() {
  return std::apply(
      [](const auto&... key) { return ComponentWords{Keys<C>::name, {key_words(key)...}}; },
      Keys<C>::keys);
}

}  // namespace

std::vector<ComponentWords> component_words() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::vector<ComponentWords>{words_of<std::variant_alternative_t<I, Component>>()...};
  }(std::make_index_sequence<std::variant_size_v<Component>>{});
}

std::expected<Component, Error> component_from_ast(const Spanned<Bytes>& name,
                                                   std::span<const ast::Modifier> modifiers) {
  return lookup(name, modifiers);
}

}  // namespace morvel_macros::format_description::format_item
