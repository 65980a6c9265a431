#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/format_description/bytes.hpp"
#include "src/format_description/format_item/modifier.hpp"
#include "src/format_description/location.hpp"
#include "src/format_description/plain_union.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/slice.hpp"

namespace morvel_macros::format_description::ast {
struct Modifier;
}  // namespace morvel_macros::format_description::ast

// The seventeen components a description can name. Each structure has one field per modifier
// key it accepts, absent until the modifier is written; defaults are applied only when the
// public items are built.
namespace morvel_macros::format_description::format_item {

/// A modifier's value as written, or none when it is not: an `Optional` of a plain value, with
/// nothing to choose between trivial and other special members. The components' fields are of
/// sixteen value types, and as many `Optional`s cost the description compiler's unity file 2 %
/// more compile time than these.
template <typename Value>
class Written {
 public:
  constexpr Written() = default;
  constexpr Written(Value value) : value_(value), written_(true) {}

  constexpr bool has_value() const { return written_; }
  constexpr explicit operator bool() const { return written_; }
  /// The value; only when there is one.
  constexpr Value operator*() const { return value_; }
  constexpr Value value_or(Value otherwise) const { return written_ ? value_ : otherwise; }

  /// Whether a value is written and is `value`.
  friend constexpr bool operator==(Written written, Value value) {
    return written.written_ && written.value_ == value;
  }

 private:
  Value value_{};
  bool written_ = false;
};

struct Day {
  Written<Padding> padding;
};
struct End {};
struct Hour {
  Written<Padding> padding;
  Written<HourBase> repr;
};
struct Ignore {
  /// Never zero. Required: a built `Ignore` always has it.
  Written<std::uint16_t> count;
};
struct Minute {
  Written<Padding> padding;
};
struct Month {
  Written<Padding> padding;
  Written<MonthRepr> repr;
  Written<MonthCaseSensitive> case_sensitive;
};
struct OffsetHour {
  Written<SignBehavior> sign;
  Written<Padding> padding;
};
struct OffsetMinute {
  Written<Padding> padding;
};
struct OffsetSecond {
  Written<Padding> padding;
};
struct Ordinal {
  Written<Padding> padding;
};
struct Period {
  Written<PeriodCase> case_;
  Written<PeriodCaseSensitive> case_sensitive;
};
struct Second {
  Written<Padding> padding;
};
struct Subsecond {
  Written<SubsecondDigits> digits;
};
struct UnixTimestamp {
  Written<UnixTimestampPrecision> precision;
  Written<SignBehavior> sign;
};
struct Weekday {
  Written<WeekdayRepr> repr;
  Written<WeekdayOneIndexed> one_indexed;
  Written<WeekdayCaseSensitive> case_sensitive;
};
struct WeekNumber {
  Written<Padding> padding;
  Written<WeekNumberRepr> repr;
};
struct Year {
  Written<Padding> padding;
  Written<YearRepr> repr;
  Written<YearRange> range;
  Written<YearBase> base;
  Written<SignBehavior> sign;
};

/// One component, in the order in which the names are looked up.
using Component =
    PlainUnion<Day, End, Hour, Ignore, Minute, Month, OffsetHour, OffsetMinute, OffsetSecond,
               Ordinal, Period, Second, Subsecond, UnixTimestamp, Weekday, WeekNumber, Year>;

/// A modifier key of a component and the words its value may be; none for a number.
struct KeyWords {
  std::string_view key;
  Slice<std::string_view> values;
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
                                              Slice<ast::Modifier> modifiers);

}  // namespace morvel_macros::format_description::format_item
