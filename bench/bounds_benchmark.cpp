// Time and memory of the core on inputs of 1 to 10 MB: format descriptions and a Rust source
// file. Each benchmark fits its times to O(n) (the `_BigO` and `_RMS` rows) and reports the
// peak heap bytes per input byte as `peak_per_byte`, which stays flat when memory is linear.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "src/format_description/parse_with_version.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "tests/unit/support/allocation_counter.hpp"

namespace {

namespace pm = morvel_macros::proc_macro;
using morvel_macros::testing::AllocationCounter;

constexpr std::int64_t kMegabyte = 1 << 20;

std::string filled(std::string_view text, std::int64_t size) {
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  while (out.size() + text.size() <= static_cast<std::size_t>(size)) out += text;
  return out;
}

// Runs `work` on `input` each iteration and reports throughput, the complexity fit and the
// peak of the heap during one run relative to the input.
template <typename Work>
void measure(benchmark::State& state, const std::string& input, Work work) {
  std::size_t peak = 0;
  for (auto _ : state) {
    AllocationCounter counter;
    auto result = work(input);
    benchmark::DoNotOptimize(result);
    peak = std::max(peak, counter.peak_bytes());
  }
  state.SetComplexityN(static_cast<std::int64_t>(input.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(input.size());
}

auto compile(std::string_view description) {
  return morvel_macros::format_description::parse_with_version(
      2, {reinterpret_cast<const std::uint8_t*>(description.data()), description.size()},
      pm::Span::from_host(0));
}

void description_of_components(benchmark::State& state) {
  measure(state, filled("[year]-[month]-[day] [hour]:[minute]:[second] ", state.range(0)), compile);
}

void description_of_literal_text(benchmark::State& state) {
  measure(state, filled("Hello, world! ", state.range(0)), compile);
}

// The whole macro: the string literal decoded, compiled and emitted as code.
void format_description_macro(benchmark::State& state) {
  const std::string literal =
      "\"" + filled("[year]-[month]-[day] [hour]:[minute]:[second] ", state.range(0)) + "\"";
  measure(state, literal, [](const std::string& text) {
    pm::TokenStream input;
    input.push(pm::Literal(text, pm::Span::from_host(0)));
    return morvel_macros::format_description::format_description(std::move(input));
  });
}

void source_file(benchmark::State& state) {
  measure(state,
          filled("fn f(x: u32) -> u32 { let y = date!(2020-01-01); x + 1 } // comment\n",
                 state.range(0)),
          [](const std::string& text) {
            pm::SourceSpans spans;
            return pm::lex(text, spans);
          });
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(2)->Range(kMegabyte, 10 * kMegabyte);
  benchmark->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK(description_of_components)->Apply(sizes);
BENCHMARK(description_of_literal_text)->Apply(sizes);
BENCHMARK(format_description_macro)->Apply(sizes);
BENCHMARK(source_file)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
