#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "src/format_description/bytes.hpp"
#include "src/format_description/format_item/modifier.hpp"
#include "src/format_description/location.hpp"
#include "src/format_description/plain_union.hpp"
#include "src/proc_macro/expected.hpp"

namespace morvel_macros::format_description::ast {
struct Modifier;
}  // namespace morvel_macros::format_description::ast

// The seventeen components a description can name. Each structure has one field per modifier
// key it accepts, absent until the modifier is written; defaults are applied only when the
// public items are built.
namespace morvel_macros::format_description::format_item {

struct Day {
  std::optional<Padding> padding;
};
struct End {};
struct Hour {
  std::optional<Padding> padding;
  std::optional<HourBase> repr;
};
struct Ignore {
  /// Never zero. Required: a built `Ignore` always has it.
  std::optional<std::uint16_t> count;
};
struct Minute {
  std::optional<Padding> padding;
};
struct Month {
  std::optional<Padding> padding;
  std::optional<MonthRepr> repr;
  std::optional<MonthCaseSensitive> case_sensitive;
};
struct OffsetHour {
  std::optional<SignBehavior> sign;
  std::optional<Padding> padding;
};
struct OffsetMinute {
  std::optional<Padding> padding;
};
struct OffsetSecond {
  std::optional<Padding> padding;
};
struct Ordinal {
  std::optional<Padding> padding;
};
struct Period {
  std::optional<PeriodCase> case_;
  std::optional<PeriodCaseSensitive> case_sensitive;
};
struct Second {
  std::optional<Padding> padding;
};
struct Subsecond {
  std::optional<SubsecondDigits> digits;
};
struct UnixTimestamp {
  std::optional<UnixTimestampPrecision> precision;
  std::optional<SignBehavior> sign;
};
struct Weekday {
  std::optional<WeekdayRepr> repr;
  std::optional<WeekdayOneIndexed> one_indexed;
  std::optional<WeekdayCaseSensitive> case_sensitive;
};
struct WeekNumber {
  std::optional<Padding> padding;
  std::optional<WeekNumberRepr> repr;
};
struct Year {
  std::optional<Padding> padding;
  std::optional<YearRepr> repr;
  std::optional<YearRange> range;
  std::optional<YearBase> base;
  std::optional<SignBehavior> sign;
};

/// One component, in the order in which the names are looked up.
using Component =
    PlainUnion<Day, End, Hour, Ignore, Minute, Month, OffsetHour, OffsetMinute, OffsetSecond,
               Ordinal, Period, Second, Subsecond, UnixTimestamp, Weekday, WeekNumber, Year>;

/// A modifier key of a component and the words its value may be; none for a number.
struct KeyWords {
  std::string_view key;
  std::span<const std::string_view> values;
};

/// A component name and its modifier keys, in lookup order.
struct ComponentWords {
  std::string_view name;
  std::vector<KeyWords> keys;
};

/// Every component name with its keys and their value words, in lookup order: the words the
/// description compiler accepts, for tools that suggest what a misspelt word meant.
std::vector<ComponentWords> component_words();

/// The component `name` names (ignoring ASCII case), built from `modifiers` in written order.
/// Fails with "invalid component" at an unknown name (before any modifier is looked at),
/// "invalid modifier key" at a key the component does not have, "invalid modifier value" at a
/// value that does not read, or "missing required modifier" at the name of an `ignore`
/// without a count. A key written twice keeps its last value.
Expected<Component, Error> component_from_ast(const Spanned<Bytes>& name,
                                              std::span<const ast::Modifier> modifiers);

}  // namespace morvel_macros::format_description::format_item
