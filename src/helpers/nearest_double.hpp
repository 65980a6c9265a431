#pragma once

#include <string_view>

namespace morvel_macros {

/// The double nearest to `mantissa` × 10^`exponent`, where `mantissa` is ASCII digits with
/// at most one `.` among them: a tie goes to the neighbour with an even significand, a value
/// that rounds past the largest double is infinity, one at most half the smallest subnormal
/// is zero. Exact for a mantissa of any length.
///
/// It stands in for `std::from_chars`, which libc++ does not have for `double` and which in
/// libstdc++ before 12 reports every subnormal as out of range: this reads the same on every
/// standard library.
double nearest_double(std::string_view mantissa, long exponent);

}  // namespace morvel_macros
