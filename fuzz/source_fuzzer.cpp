// Arbitrary bytes as a Rust source file: lexed as the compiler would, then every invocation
// of the library's macros in it expanded as the tool does. In every edition, the tool's quick
// scan agrees with the lexer.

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
#include "tools/morvel-expand/scan/macro_names.hpp"
#include "tools/morvel-expand/scan/prescan.hpp"

namespace pm = morvel_macros::proc_macro;

namespace {

// In `edition`: a lex error has words and lies in the source; the prescan vouches for no
// text the lexer rejects and, where it vouches, finds the invocations the trees give.
void check_edition(std::string_view source, pm::Edition edition) {
  pm::SourceSpans spans;
  const auto trees = pm::lex(source, spans, 0, edition);
  const auto found = morvel_expand::prescan(source, edition);
  if (!trees) {
    const pm::ByteRange range = trees.error().range;
    if (trees.error().message.empty() || range.begin > range.end || range.end > source.size()) {
      morvel_fuzz::fail("a lex error has no message or lies outside the source",
                        trees.error().message);
    }
    if (found) morvel_fuzz::fail("the prescan vouches for text the lexer rejects", source);
    return;
  }
  if (!found) return;
  const auto invocations =
      morvel_expand::find_invocations(*trees, spans, morvel_expand::MacroNames());
  const auto& candidates = found->invocations;
  bool same = candidates.size() == invocations.size();
  for (std::size_t i = 0; same && i < invocations.size(); ++i) {
    same = candidates[i].path_begin == invocations[i].range.begin &&
           candidates[i].end == invocations[i].range.end;
  }
  if (!same) morvel_fuzz::fail("the prescan and the trees find other invocations", source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  for (const auto& [edition, name] : pm::kEditions) check_edition(source, edition);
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
       morvel_expand::find_invocations(*trees, spans, morvel_expand::MacroNames())) {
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
