#include "src/format_description/format_item/component.hpp"

#include <array>
#include <utility>

#include "src/format_description/ast.hpp"

namespace morvel_macros::format_description::format_item {
namespace {

/// A modifier key and the words its value may be; none for the count, which is a number.
struct Key {
  FoldedWord name;
  Slice<std::string_view> words;
};

template <typename Value>
constexpr Key key(std::string_view name) {
  return {FoldedWord(name), ModifierValue<Value>::words};
}

/// The values of a component's keys as they are read, in the order of its keys: an
/// enumeration's variant number, or the count.
using Values = std::array<Optional<std::uint16_t>, 5>;

template <typename Value>
Written<Value> as(Optional<std::uint16_t> value) {
  if (!value) return {};
  return static_cast<Value>(*value);
}

/// A component's name, its keys in the order they are tried, and how it is made from the
/// values of its keys.
struct ComponentKeys {
  FoldedWord name;
  Slice<Key> keys;
  Component (*build)(const Values& values);
};

constexpr Key kPadding[] = {key<Padding>("padding")};
constexpr Key kHour[] = {key<Padding>("padding"), key<HourBase>("repr")};
constexpr Key kIgnore[] = {{"count", {}}};
constexpr Key kMonth[] = {key<Padding>("padding"), key<MonthRepr>("repr"),
                          key<MonthCaseSensitive>("case_sensitive")};
constexpr Key kOffsetHour[] = {key<SignBehavior>("sign"), key<Padding>("padding")};
constexpr Key kPeriod[] = {key<PeriodCase>("case"), key<PeriodCaseSensitive>("case_sensitive")};
constexpr Key kSubsecond[] = {key<SubsecondDigits>("digits")};
constexpr Key kUnixTimestamp[] = {key<UnixTimestampPrecision>("precision"),
                                  key<SignBehavior>("sign")};
constexpr Key kWeekday[] = {key<WeekdayRepr>("repr"), key<WeekdayOneIndexed>("one_indexed"),
                            key<WeekdayCaseSensitive>("case_sensitive")};
constexpr Key kWeekNumber[] = {key<Padding>("padding"), key<WeekNumberRepr>("repr")};
constexpr Key kYear[] = {key<Padding>("padding"), key<YearRepr>("repr"), key<YearRange>("range"),
                         key<YearBase>("base"), key<SignBehavior>("sign")};

// In the order of the components' numbers, which is the order the names are looked up.
constexpr ComponentKeys kComponents[] = {
    {"day", kPadding, [](const Values& v) -> Component { return Day{as<Padding>(v[0])}; }},
    {"end", {}, [](const Values&) -> Component { return End{}; }},
    {"hour", kHour,
     [](const Values& v) -> Component {
       return Hour{as<Padding>(v[0]), as<HourBase>(v[1])};
     }},
    {"ignore", kIgnore, [](const Values& v) -> Component { return Ignore{as<std::uint16_t>(v[0])}; }},
    {"minute", kPadding, [](const Values& v) -> Component { return Minute{as<Padding>(v[0])}; }},
    {"month", kMonth,
     [](const Values& v) -> Component {
       return Month{as<Padding>(v[0]), as<MonthRepr>(v[1]), as<MonthCaseSensitive>(v[2])};
     }},
    {"offset_hour", kOffsetHour,
     [](const Values& v) -> Component {
       return OffsetHour{as<SignBehavior>(v[0]), as<Padding>(v[1])};
     }},
    {"offset_minute", kPadding,
     [](const Values& v) -> Component { return OffsetMinute{as<Padding>(v[0])}; }},
    {"offset_second", kPadding,
     [](const Values& v) -> Component { return OffsetSecond{as<Padding>(v[0])}; }},
    {"ordinal", kPadding, [](const Values& v) -> Component { return Ordinal{as<Padding>(v[0])}; }},
    {"period", kPeriod,
     [](const Values& v) -> Component {
       return Period{as<PeriodCase>(v[0]), as<PeriodCaseSensitive>(v[1])};
     }},
    {"second", kPadding, [](const Values& v) -> Component { return Second{as<Padding>(v[0])}; }},
    {"subsecond", kSubsecond,
     [](const Values& v) -> Component { return Subsecond{as<SubsecondDigits>(v[0])}; }},
    {"unix_timestamp", kUnixTimestamp,
     [](const Values& v) -> Component {
       return UnixTimestamp{as<UnixTimestampPrecision>(v[0]), as<SignBehavior>(v[1])};
     }},
    {"weekday", kWeekday,
     [](const Values& v) -> Component {
       return Weekday{as<WeekdayRepr>(v[0]), as<WeekdayOneIndexed>(v[1]),
                      as<WeekdayCaseSensitive>(v[2])};
     }},
    {"week_number", kWeekNumber,
     [](const Values& v) -> Component {
       return WeekNumber{as<Padding>(v[0]), as<WeekNumberRepr>(v[1])};
     }},
    {"year", kYear,
     [](const Values& v) -> Component {
       return Year{as<Padding>(v[0]), as<YearRepr>(v[1]), as<YearRange>(v[2]), as<YearBase>(v[3]),
                   as<SignBehavior>(v[4])};
     }},
};
static_assert(std::size(kComponents) == Component::kCount,
              "one entry per component, in lookup order");

/// The entries of `kComponents` whose names have one length, in lookup order.
struct SameLength {
  std::array<std::uint8_t, 4> components;
  std::uint8_t count;
};

// The names by length: a name is compared only with the few names of its own length, which
// mostly differ from it in the first byte. No two names are equal without case, so the order
// among names of one length decides nothing.
constexpr auto kByLength = [] {
  std::array<SameLength, 15> table{};
  for (std::uint8_t i = 0; i < std::size(kComponents); ++i) {
    SameLength& same = table[kComponents[i].name.text().size()];
    same.components[same.count++] = i;
  }
  return table;
}();

// The value of one modifier whose key is `key`.
Expected<std::uint16_t, Error> read_value(const Key& key, const Spanned<Bytes>& value) {
  if (key.words.empty()) return parse_from_modifier_value(value);
  if (const Optional<std::size_t> i = find_word(*value, key.words)) {
    return static_cast<std::uint16_t>(*i);
  }
  return Unexpected(value.span.error(kInvalidModifierValue));
}

Expected<Component, Error> with_modifiers(const ComponentKeys& component,
                                          Slice<ast::Modifier> modifiers,
                                          Span name_span) {
  Values values{};
  for (const ast::Modifier& modifier : modifiers) {
    std::size_t k = 0;
    while (k < component.keys.size() && !component.keys[k].name.matches(*modifier.key)) {
      ++k;
    }
    if (k == component.keys.size()) {
      return Unexpected(modifier.key.span.error("invalid modifier key"));
    }
    const Expected<std::uint16_t, Error> value = read_value(component.keys[k], modifier.value);
    if (!value) return Unexpected(value.error());
    values[k] = *value;
  }
  // Only `ignore` has a key without words, its required count.
  if (!component.keys.empty() && component.keys[0].words.empty() && !values[0]) {
    return Unexpected(name_span.error("missing required modifier"));
  }
  return component.build(values);
}

}  // namespace

std::vector<ComponentWords> component_words() {
  std::vector<ComponentWords> out;
  out.reserve(std::size(kComponents));
  for (const ComponentKeys& component : kComponents) {
    ComponentWords& words = out.emplace_back(ComponentWords{component.name.text(), {}});
    for (const Key& key : component.keys) words.keys.push_back({key.name.text(), key.words});
  }
  return out;
}

Expected<Component, Error> component_from_ast(const Spanned<Bytes>& name,
                                              Slice<ast::Modifier> modifiers) {
  if (name->size() < kByLength.size()) {
    const SameLength& same = kByLength[name->size()];
    for (std::uint8_t i = 0; i < same.count; ++i) {
      const ComponentKeys& component = kComponents[same.components[i]];
      if (component.name.matches(*name)) {
        return with_modifiers(component, modifiers, name.span);
      }
    }
  }
  return Unexpected(name.span.error("invalid component"));
}

}  // namespace morvel_macros::format_description::format_item
