// Arbitrary bytes as a Rust source file: lexed as the compiler would, then every invocation
// of the library's macros in it expanded as the tool does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.hpp"
#include "fuzz/expand_checked.hpp"
#include "fuzz/output_invariants.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "tools/morvel-expand/scan/invocations.hpp"

namespace pm = morvel_macros::proc_macro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  pm::SourceSpans spans;
  const auto trees = pm::lex(source, spans);
  if (!trees) {
    const pm::LexError& error = trees.error();
    auto outside = [size](pm::ByteRange range) {
      return range.begin > range.end || range.end > size;
    };
    if (error.message.empty() || outside(error.range)) {
      morvel_fuzz::fail("a lex error has no message or lies outside the source", error.message);
    }
    // The error is reported at the first of the places it marks as its own.
    std::optional<pm::ByteRange> first;
    for (const pm::LexLabel& label : error.labels) {
      if (outside(label.range)) {
        morvel_fuzz::fail("a lex error's label lies outside the source", error.message);
      }
      if (label.primary && (!first || label.range.begin < first->begin)) first = label.range;
    }
    if (!error.labels.empty() && first != error.range) {
      morvel_fuzz::fail("a lex error is not reported at its first primary place", error.message);
    }
    return 0;
  }
  for (const morvel_expand::Invocation& invocation :
       morvel_expand::find_invocations(*trees, spans)) {
    const std::string context(
        source.substr(invocation.range.begin, invocation.range.end - invocation.range.begin));
    const pm::TokenStream output =
        morvel_fuzz::expand_checked(*invocation.macro, invocation.arguments->stream(), context);
    // An error points into the invocation's input, or at the invocation as a whole; a
    // success carries no input span at all.
    const pm::ByteRange arguments = spans.range(invocation.arguments->span());
    const bool is_error = morvel_fuzz::compile_error_message(output).has_value();
    morvel_fuzz::for_each_span(output, [&](pm::Span span) {
      if (!span.is_host()) return;
      const pm::ByteRange range = spans.range(span);
      if (!is_error || range.begin <= arguments.begin || range.end >= arguments.end) {
        morvel_fuzz::fail("an output span lies outside the invocation's input", context);
      }
    });
  }
  return 0;
}
