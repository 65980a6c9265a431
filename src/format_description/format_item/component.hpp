#pragma once

#include <cstdint>
#include <expected>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/format_description/bytes.hpp"
#include "src/format_description/format_item/modifier.hpp"
#include "src/format_description/location.hpp"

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

namespace detail {

template <typename... T>
struct TypeList {};

/// The components' modifier structures, in lookup order.
using Components =
    TypeList<Day, End, Hour, Ignore, Minute, Month, OffsetHour, OffsetMinute, OffsetSecond, Ordinal,
             Period, Second, Subsecond, UnixTimestamp, Weekday, WeekNumber, Year>;

/// Where `T` is among `Ts`; their number when it is not among them.
template <typename T, typename... Ts>
constexpr std::uint8_t index_in(TypeList<Ts...>) {
  std::uint8_t i = 0;
  (void)((std::is_same_v<T, Ts> || (++i, false)) || ...);
  return i;
}

template <typename... Ts>
constexpr std::size_t largest_size(TypeList<Ts...>) {
  std::size_t most = 1;
  ((most = sizeof(Ts) > most ? sizeof(Ts) : most), ...);
  return most;
}

template <typename... Ts>
constexpr std::size_t largest_alignment(TypeList<Ts...>) {
  std::size_t most = 1;
  ((most = alignof(Ts) > most ? alignof(Ts) : most), ...);
  return most;
}

}  // namespace detail

/// One component: which of the seventeen, in the order in which the names are looked up, and
/// its modifiers.
// A tagged union written out rather than a variant of seventeen alternatives, whose machinery
// weighs on the compilation of every file that sees one: the alternatives are plain data,
// copied as bytes.
class Component {
 public:
  /// The number of components.
  static constexpr std::uint8_t kCount = 17;

  /// The number of `T` in lookup order; `kCount` for a type that is no component.
  template <typename T>
  static constexpr std::uint8_t index_of() {
    return detail::index_in<T>(detail::Components{});
  }

  Component() : Component(Day{}) {}
  /// Implicit, as a component is made from its modifiers.
  template <typename T>
  requires(index_of<T>() < kCount) Component(T modifiers) : index_(index_of<T>()) {
    ::new (static_cast<void*>(storage_)) T(modifiers);
  }

  /// The component's number in lookup order.
  std::size_t index() const { return index_; }

  /// The modifiers, when the component is a `T`.
  template <typename T>
  const T* get_if() const {
    if (index_ != index_of<T>()) return nullptr;
    return std::launder(reinterpret_cast<const T*>(storage_));
  }

  /// `f` called with the modifiers, whichever component this is.
  template <typename F>
  decltype(auto) visit(F&& f) const {
    return visit_in(f, detail::Components{});
  }

 private:
  // One call through a table of one function per component.
  template <typename F, typename... Ts>
  decltype(auto) visit_in(F& f, detail::TypeList<Ts...>) const {
    using Result = decltype(f(std::declval<const Day&>()));
    static constexpr Result (*kCalls[])(
        F&, const Component&) = {[](F& call, const Component& component) -> Result {
      return call(*std::launder(reinterpret_cast<const Ts*>(component.storage_)));
    }...};
    return kCalls[index_](f, *this);
  }

  std::uint8_t index_;
  alignas(detail::largest_alignment(
      detail::Components{})) unsigned char storage_[detail::largest_size(detail::Components{})];
};
static_assert(Component::index_of<Year>() + 1 == Component::kCount, "one number per component");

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
std::expected<Component, Error> component_from_ast(const Spanned<Bytes>& name,
                                                   std::span<const ast::Modifier> modifiers);

}  // namespace morvel_macros::format_description::format_item
