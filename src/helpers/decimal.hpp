#pragma once

#include <string>
#include <string_view>

#include "src/proc_macro/optional.hpp"

namespace morvel_macros {

/// Reads `text` as a decimal number of type `Number` (`std::uint8_t`, `std::uint16_t`,
/// `std::int32_t`, `std::int8_t` or `double`), as Rust's `str::parse` does.
///
/// Integers: an optional sign (`+`, and for signed types also `-`) and one or more ASCII
/// digits, with a value that fits. `double`: an optional sign, digits with an optional `.`
/// and fraction (at least one digit in all), and an optional exponent; the nearest double,
/// infinity when the magnitude is too large, zero when too small. Anything else is nothing.
template <typename Number>
Optional<Number> parse_decimal(std::string_view text);

/// The shortest decimal text that reads back as `value`, without exponent and without a
/// fraction when whole: `60`, `60.5`, `1e21` as `1000000000000000000000`, `inf`.
std::string format_shortest(double value);

}  // namespace morvel_macros
