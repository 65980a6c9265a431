#include "tests/unit/support/expand.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "src/helpers/string.hpp"
#include "src/internal_error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/printer.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_encoder.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros::testing {
namespace {

using proc_macro::ByteRange;
using proc_macro::SourceSpans;
using proc_macro::Span;
using proc_macro::TokenStream;

bool is_compile_error(const TokenStream& out) {
  if (out.size() != 8) return false;
  const auto* name = out.trees()[5].ident();
  return name != nullptr && name->text() == "compile_error";
}

std::string covered_text(std::string_view input, const SourceSpans& spans, Span start, Span end) {
  if (!start.is_host() || !end.is_host()) return "<invocation>";
  const ByteRange from = spans.range(start);
  const ByteRange to = spans.range(end);
  return std::string(input.substr(from.begin, to.end - from.begin));
}

}  // namespace

Outcome expand(std::string_view name, std::string_view input) {
  return expand(name, input, LiteralRewrite{});
}

namespace {

// Runs the macro `name` on the tokens that `make` lexes from `input` into the spans it is
// given. Each run has a stream of its own, lexed afresh rather than copied, as a copy of deep
// nesting recurses as deep; fresh spans number the trees alike.
template <typename Make>
Outcome run(std::string_view name, std::string_view input, const Make& make) {
  const auto macros = macro_table();
  const auto entry = std::ranges::find(macros, name, &MacroEntry::name);
  if (entry == macros.end()) return {false, "no macro named " + std::string(name), ""};

  // Every macro is also written straight into the bridge's encoding. A literal macro's stream is
  // that encoding decoded, so encoding the stream again must give the same bytes: every case
  // checks the round trip through the decoder and the encoder on a real expansion.
  Optional<std::vector<std::uint8_t>> direct;
  try {
    SourceSpans cursor_spans;
    TokenCursor cursor(make(cursor_spans));
    proc_macro::TokenEncoder encoder;
    entry->expand_into(cursor, encoder);
    const proc_macro::Encoding encoding = std::move(encoder).finish();
    direct.emplace(encoding.bytes().begin(), encoding.bytes().end());
  } catch (const InternalError&) {
  }

  SourceSpans spans;
  TokenStream out;
  try {
    out = entry->expand(make(spans));
  } catch (const InternalError& error) {
    if (direct) return {false, "internal error only when built as a stream", ""};
    return {false, "internal error: " + error.text(), "<invocation>"};
  }
  if (direct != proc_macro::encode(out)) {
    return {false, "the direct encoding differs from the stream's: " + proc_macro::print(out), ""};
  }
  if (!is_compile_error(out)) return {true, proc_macro::print(out), ""};

  const auto& argument = *out.trees()[7].group();
  const auto& literal = *argument.stream().trees()[0].literal();
  const Optional<string::Bytes> message =
      string::parse_lit_str_cooked(std::string_view(literal.text()).substr(1));
  if (!message) {
    return {false, "the compile error's message does not read: " + proc_macro::print(out), ""};
  }
  return {false, std::string(message->begin(), message->end()),
          covered_text(input, spans, out.trees()[0].span(), out.trees()[7].span())};
}

proc_macro::TokenTree invisible(TokenStream contents) {
  return proc_macro::Group(proc_macro::Delimiter::None, std::move(contents));
}

}  // namespace

Outcome expand(std::string_view name, std::string_view input, LiteralRewrite rewrite) {
  SourceSpans spans;
  if (auto lexed = proc_macro::lex(input, spans); !lexed) {
    return {false, "lex error: " + lexed.error().message, ""};
  }
  return run(name, input, [&](SourceSpans& into) {
    std::vector<proc_macro::TokenTree> trees = std::move(*proc_macro::lex(input, into)).into_trees();
    TokenStream tokens;
    for (proc_macro::TokenTree& tree : trees) {
      if (const auto* literal = tree.literal();
          literal != nullptr && literal->text() == rewrite.from) {
        tree = proc_macro::Literal(std::string(rewrite.to), literal->span());
      }
      tokens.push(std::move(tree));
    }
    return tokens;
  });
}

Outcome expand_in_invisible_groups(std::string_view name, std::string_view input) {
  SourceSpans spans;
  if (auto lexed = proc_macro::lex(input, spans); !lexed) {
    return {false, "lex error: " + lexed.error().message, ""};
  }
  return run(name, input, [&](SourceSpans& into) {
    TokenStream wrapped;
    for (proc_macro::TokenTree& tree : std::move(*proc_macro::lex(input, into)).into_trees()) {
      wrapped.push(invisible(TokenStream({invisible(TokenStream({std::move(tree)}))})));
    }
    return TokenStream({invisible(std::move(wrapped)), invisible({})});
  });
}

}  // namespace morvel_macros::testing
