// Peak heap of the description compiler on descriptions of 10 bytes to 10 MB, per input byte
// (`peak_per_byte`, flat when memory grows linearly). A separate program from
// bench/core_benchmark.cpp because the allocator that counts slows every allocation.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bench/core_benchmark_inputs.hpp"
#include "src/format_description/parse_with_version.hpp"
#include "tests/unit/support/allocation_counter.hpp"

namespace {

using morvel_macros::bench::repeated;

void peak_memory(benchmark::State& state, std::string_view unit) {
  const std::string description = repeated(unit, static_cast<std::size_t>(state.range(0)));
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(description.data()),
                        description.size());
  std::size_t peak = 0;
  for (auto _ : state) {
    morvel_macros::testing::AllocationCounter counter;
    auto items = morvel_macros::format_description::parse_with_version(
        2, bytes, morvel_macros::proc_macro::Span::from_host(0));
    benchmark::DoNotOptimize(items);
    peak = std::max(peak, counter.peak_bytes());
  }
  state.counters["bytes"] = static_cast<double>(description.size());
  state.counters["peak_per_byte"] =
      static_cast<double>(peak) / static_cast<double>(description.size());
}

BENCHMARK_CAPTURE(peak_memory, literal_heavy, morvel_macros::bench::kLiteralUnit)
    ->RangeMultiplier(10)
    ->Range(10, 10'000'000);
BENCHMARK_CAPTURE(peak_memory, component_heavy, morvel_macros::bench::kComponentUnit)
    ->RangeMultiplier(10)
    ->Range(10, 10'000'000);

}  // namespace

BENCHMARK_MAIN();
