// The core alone, without the compiler. One macro call through the C ABI entry, from the
// input buffer the bridge sends to the output buffer it reads back; and the description
// compiler on descriptions of 10 bytes to 10 MB, literal-heavy and component-heavy, with
// the time fitted to O(n) (the `_BigO` and `_RMS` rows) and the throughput of each size.
// Peak memory is measured by bench/core_benchmark_memory.cpp, whose counting allocator
// would distort these times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bridge_input.hpp"
#include "bench/core_benchmark_inputs.hpp"
#include "src/abi/expand.hpp"
#include "src/format_description/parse_with_version.hpp"
#include "src/lib.hpp"

namespace {

namespace pm = morvel_macros::proc_macro;
using morvel_macros::bench::description_sizes;
using morvel_macros::bench::repeated;

std::uint32_t macro_index(std::string_view name) {
  const auto table = morvel_macros::macro_table();
  return static_cast<std::uint32_t>(
      std::ranges::find(table, name, &morvel_macros::MacroEntry::name) - table.begin());
}

void c_abi(benchmark::State& state, std::string_view macro, std::string_view source) {
  const std::uint32_t index = macro_index(macro);
  const std::vector<std::uint8_t> input = morvel_macros::bench::bridge_input(source);
  for (auto _ : state) {
    MorvelOutput output;
    const MorvelStatus status = morvel_macros_expand(index, input.data(), input.size(), &output);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(output.data);
    morvel_macros_free(&output);
  }
}

BENCHMARK_CAPTURE(c_abi, date_calendar, "date", "2020-01-31");
BENCHMARK_CAPTURE(c_abi, date_ordinal, "date", "2020-123");
BENCHMARK_CAPTURE(c_abi, date_week, "date", "2020-W 05-5");
BENCHMARK_CAPTURE(c_abi, rede, "rede", "23:59:59.5");
BENCHMARK_CAPTURE(c_abi, offset, "offset", "-5:30");
BENCHMARK_CAPTURE(c_abi, datetime, "datetime", "2020-01-31 12:30 pm +1");
BENCHMARK_CAPTURE(c_abi, date_error, "date", "2020-13-01");
BENCHMARK_CAPTURE(c_abi, format_description, "format_description", "\"[year]-[month]-[day]\"");

void compile(benchmark::State& state, std::string_view unit) {
  const std::string description = repeated(unit, static_cast<std::size_t>(state.range(0)));
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(description.data()),
                        description.size());
  for (auto _ : state) {
    auto items = morvel_macros::format_description::parse_with_version(2, bytes,
                                                                       pm::Span::from_host(0));
    benchmark::DoNotOptimize(items);
  }
  state.SetComplexityN(static_cast<std::int64_t>(description.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(description.size()));
}

BENCHMARK_CAPTURE(compile, literal_heavy, morvel_macros::bench::kLiteralUnit)
    ->Apply(description_sizes);
BENCHMARK_CAPTURE(compile, component_heavy, morvel_macros::bench::kComponentUnit)
    ->Apply(description_sizes);

}  // namespace

BENCHMARK_MAIN();
