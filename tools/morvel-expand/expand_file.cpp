/*
 * Turns one source file into its expanded text and a list of diagnostics. The source is lexed
 * once; then the invocations found are walked in order, and the text is built by alternating
 * untouched source with printed expansions. A failed invocation adds a diagnostic and the walk
 * goes on, so later ones are still expanded and reported.
 */
#include "tools/morvel-expand/expand_file.hpp"

#include "src/internal_error.hpp"
#include "src/proc_macro/printer.hpp"
#include "tools/morvel-expand/compile_error.hpp"
#include "tools/morvel-expand/invocations.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;
using morvel_macros::proc_macro::SourceSpans;
using morvel_macros::proc_macro::Span;
using morvel_macros::proc_macro::TokenStream;

// The bytes a diagnostic underlines: from the start of its start span to the end of its end
// span, or just the start span when the end lies before it.
ByteRange covered(const CompileError& error, const SourceSpans& spans, ByteRange invocation) {
  auto range = [&](Span span) { return span.is_host() ? spans.range(span) : invocation; };
  const ByteRange start = range(error.start);
  const ByteRange end = range(error.end);
  if (end.end < start.begin) return start;
  // The end span may lie inside the start span: 10..20 and 12..15 give 10..20, not a range cut
  // short at 15.
  return {start.begin, std::max(start.end, end.end)};
}

}  // namespace

FileExpansion expand_file(const SourceFile& file) {
  const std::string& source = file.text();
  SourceSpans spans;
  auto trees = morvel_macros::proc_macro::lex(source, spans);
  if (!trees) return {std::nullopt, {{trees.error().message, trees.error().range, {}}}};

  FileExpansion expansion{std::string(), {}};
  std::string& text = *expansion.text;
  std::size_t copied = 0;
  for (const Invocation& invocation : find_invocations(*trees, spans)) {
    const auto [begin, end] = invocation.range;
    // Relies on the invocations coming in source order without overlap, as `begin` must not lie
    // before `copied`.
    text.append(source, copied, begin - copied);
    copied = end;
    try {
      const TokenStream output = invocation.macro->expand(invocation.arguments->stream());
      if (auto error = as_compile_error(output)) {
        expansion.diagnostics.push_back(
            {std::move(error->message), covered(*error, spans, invocation.range), {}});
      }
      // A `compile_error!` output is printed into the text too, besides its diagnostic.
      text += morvel_macros::proc_macro::print(output);
    } catch (const morvel_macros::InternalError& panic) {
      expansion.diagnostics.push_back(
          {"proc macro panicked", invocation.range, {"message: " + panic.text()}});
      // Nothing was appended for this invocation before the throw, so its own source fills the
      // gap.
      text.append(source, begin, end - begin);
    }
  }
  text.append(source, copied);
  return expansion;
}

}  // namespace morvel_expand
