#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The descriptions the core benchmarks compile, shared by the timing and the memory runs.
namespace morvel_macros::bench {

/// Literal text with nothing to parse but bytes.
inline constexpr std::string_view kLiteralUnit = "Hello, world! ";
/// Components with and without modifiers, and little text between them.
inline constexpr std::string_view kComponentUnit =
    "[year]-[month]-[day]T[hour]:[minute]:[second].[subsecond digits:3] ";

/// As many copies of `unit` as fit in `size` bytes, at least one.
inline std::string repeated(std::string_view unit, std::size_t size) {
  const std::size_t copies = std::max<std::size_t>(1, size / unit.size());
  std::string out;
  out.reserve(copies * unit.size());
  for (std::size_t i = 0; i < copies; ++i) out += unit;
  return out;
}

/// Sizes from 10 bytes to 10 MB, a factor of ten apart, fitted to O(n).
inline void description_sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(10, 10'000'000);
  benchmark->Complexity(benchmark::oN);
}

}  // namespace morvel_macros::bench
