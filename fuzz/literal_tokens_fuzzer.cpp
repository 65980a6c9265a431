// Token sequences for each literal macro, generated from the input bytes: the first byte
// picks the macro, the rest the trees (see token_generator.hpp).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "fuzz/byte_source.hpp"
#include "fuzz/check.hpp"
#include "fuzz/expand_checked.hpp"
#include "fuzz/output_invariants.hpp"
#include "fuzz/token_generator.hpp"
#include "src/lib.hpp"

namespace pm = morvel_macros::proc_macro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::string_view kMacros[] = {"date", "datetime", "utc_datetime", "offset",
                                                 "rede"};
  morvel_fuzz::ByteSource source({data, size});
  const std::string_view name = source.pick(kMacros);
  const auto table = morvel_macros::macro_table();
  const auto macro = std::ranges::find(table, name, &morvel_macros::MacroEntry::name);

  pm::TokenStream input = morvel_fuzz::generate_tokens(source);
  std::set<std::uint32_t> input_spans;
  morvel_fuzz::for_each_span(input, [&](pm::Span span) { input_spans.insert(span.raw()); });

  const pm::TokenStream output = morvel_fuzz::expand_checked(*macro, std::move(input), "");
  morvel_fuzz::for_each_span(output, [&](pm::Span span) {
    // Compared by place: an error's path names have mixed-site hygiene at an input span.
    if (span.is_host() && !input_spans.contains(span.place().raw())) {
      morvel_fuzz::fail("an output span is none of the input's", "");
    }
  });
  return 0;
}
