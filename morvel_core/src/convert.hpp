#pragma once

#include <cstdint>

namespace morvel_core {

/// How many of `Unit` make up the next larger unit.
template <typename Unit>
inline constexpr std::uint32_t multiple_of_value = 0;

/// A unit of the clock; `per_t<T>()` is `multiple_of_value<Unit>` in the caller's type.
template <typename Unit>
struct ClockUnit {
  template <typename T>
  static constexpr T per_t() {
    static_assert(multiple_of_value<Unit> != 0, "every clock unit names its multiple");
    return static_cast<T>(multiple_of_value<Unit>);
  }
};

struct Hour : ClockUnit<Hour> {};
struct Minute : ClockUnit<Minute> {};
struct Second : ClockUnit<Second> {};
struct Nanosecond : ClockUnit<Nanosecond> {};

template <>
inline constexpr std::uint32_t multiple_of_value<Hour> = 24;  // hours per day
template <>
inline constexpr std::uint32_t multiple_of_value<Minute> = 60;  // minutes per hour
template <>
inline constexpr std::uint32_t multiple_of_value<Second> = 60;  // seconds per minute
template <>
inline constexpr std::uint32_t multiple_of_value<Nanosecond> = 1'000'000'000;  // per second

}  // namespace morvel_core
