/*
 * Recognises a failed macro's output by its exact shape of eight token trees, from the leading
 * `::` to the parenthesised literal, and returns the parsed message with the places of its two
 * ends; output of another shape counts as generated code.
 */
#include "tools/morvel-expand/expand/compile_error.hpp"

#include "src/helpers/string.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::Delimiter;
using morvel_macros::proc_macro::Spacing;
using morvel_macros::proc_macro::TokenTree;

bool is_punct(const TokenTree& tree, char ch, Spacing spacing) {
  const auto* punct = tree.punct();
  return punct != nullptr && *punct == ch && punct->spacing() == spacing;
}

bool is_ident(const TokenTree& tree, std::string_view text) {
  const auto* ident = tree.ident();
  return ident != nullptr && ident->text() == text;
}

}  // namespace

std::optional<CompileError> as_compile_error(const morvel_macros::proc_macro::TokenStream& output) {
  const auto trees = output.trees();
  // Fixing the count here lets the checks below index up to 7 directly.
  if (trees.size() != 8) return std::nullopt;
  // Each `::` is two puncts, Joint then Alone, so the pairs start at 0 and 3.
  for (std::size_t separator : {0, 3}) {
    if (!is_punct(trees[separator], ':', Spacing::Joint) ||
        !is_punct(trees[separator + 1], ':', Spacing::Alone)) {
      return std::nullopt;
    }
  }
  if (!is_ident(trees[2], "core") || !is_ident(trees[5], "compile_error") ||
      !is_punct(trees[6], '!', Spacing::Alone)) {
    return std::nullopt;
  }
  const auto* arguments = trees[7].group();
  // The size test comes before `trees()[0]`, so empty parentheses are rejected without being
  // indexed.
  if (arguments == nullptr || arguments->delimiter() != Delimiter::Parenthesis ||
      arguments->stream().size() != 1 || arguments->stream().trees()[0].literal() == nullptr) {
    return std::nullopt;
  }
  auto message = morvel_macros::string::parse(*arguments->stream().trees()[0].literal());
  if (!message) return std::nullopt;
  // Places only: the core gives an error's tokens mixed-site hygiene at the user's spans.
  return CompileError{std::string(message->bytes.begin(), message->bytes.end()),
                      trees[0].span().place(), arguments->span().place()};
}

}  // namespace morvel_expand
