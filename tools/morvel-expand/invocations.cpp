/*
 * Finds the calls of the library's macros in a token stream, with their places in the source. The
 * search goes depth first through nested groups and matches a known name, `!` and a delimited
 * group side by side. From the name it then walks backwards to take in the path written before it.
 * Names are looked up in the core's macro table.
 */
#include "tools/morvel-expand/invocations.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace morvel_expand {
namespace {

using morvel_macros::MacroEntry;
using morvel_macros::proc_macro::Delimiter;
using morvel_macros::proc_macro::SourceSpans;
using morvel_macros::proc_macro::Spacing;
using morvel_macros::proc_macro::TokenStream;
using morvel_macros::proc_macro::TokenTree;

// `crate`, `self`, `super` and `Self` are left out because a path can hold them, as in
// `crate::date!`.
constexpr std::array<std::string_view, 43> kKeywords = {
    "as",     "async", "await", "break",  "const",    "continue", "dyn",    "else",     "enum",
    "extern", "false", "fn",    "for",    "if",       "impl",     "in",     "let",      "loop",
    "match",  "mod",   "move",  "mut",    "pub",      "ref",      "return", "static",   "struct",
    "trait",  "true",  "type",  "unsafe", "use",      "where",    "while",  "abstract", "become",
    "box",    "do",    "final", "macro",  "override", "priv",     "yield"};

const MacroEntry* macro_of(const TokenTree& tree) {
  const auto* ident = tree.ident();
  return ident == nullptr ? nullptr : macro_named(ident->text());
}

bool is_punct(const TokenTree& tree, char ch) {
  const auto* punct = tree.punct();
  return punct != nullptr && *punct == ch;
}

// `::` is two `:` trees, the first joint to the second. The caller must see to it that `first + 1`
// is in range.
bool is_path_separator(std::span<const TokenTree> trees, std::size_t first) {
  return is_punct(trees[first], ':') && trees[first].punct()->spacing() == Spacing::Joint &&
         is_punct(trees[first + 1], ':');
}

bool is_path_segment(const TokenTree& tree) {
  const auto* ident = tree.ident();
  return ident != nullptr && !is_keyword(ident->text());
}

// path := [ "::" ] { segment "::" } name; the index of the path's first tree, given the
// index of its name.
std::size_t path_start(std::span<const TokenTree> trees, std::size_t name) {
  std::size_t start = name;
  // For `a::date` the trees are `a`, `:`, `:`, `date`: from 3 the start moves to 1, then to 0. In
  // `return ::date` it stops at 1, as a keyword is no segment.
  while (start >= 2 && is_path_separator(trees, start - 2)) {
    start -= 2;
    if (start == 0 || !is_path_segment(trees[start - 1])) break;
    --start;
  }
  return start;
}

void find_in(const TokenStream& stream, const SourceSpans& spans, std::vector<Invocation>& out) {
  const auto trees = stream.trees();
  for (std::size_t i = 0; i < trees.size(); ++i) {
    const auto* group = trees[i].group();
    if (group != nullptr) {
      find_in(group->stream(), spans, out);
      continue;
    }
    const MacroEntry* macro = macro_of(trees[i]);
    if (macro == nullptr || i + 2 >= trees.size() || !is_punct(trees[i + 1], '!')) continue;
    const auto* arguments = trees[i + 2].group();
    if (arguments == nullptr || arguments->delimiter() == Delimiter::None) continue;
    const std::size_t begin = spans.range(trees[path_start(trees, i)].span()).begin;
    out.push_back({macro,
                   arguments,
                   {begin, spans.range(arguments->span()).end},
                   {begin, spans.range(trees[i].span()).end}});
    // With the loop's own step this passes the argument group, so calls inside a call's arguments
    // are not listed.
    i += 2;
  }
}

}  // namespace

const MacroEntry* macro_named(std::string_view name) {
  // `r#date!` calls `date!`.
  if (name.starts_with("r#")) name.remove_prefix(2);
  const auto table = morvel_macros::macro_table();
  const auto entry = std::ranges::find(table, name, &MacroEntry::name);
  return entry == table.end() ? nullptr : &*entry;
}

bool is_keyword(std::string_view name) {
  return std::ranges::find(kKeywords, name) != kKeywords.end();
}

// The argument group is handed over by pointer, so keep `trees` alive while the result is in use.
std::vector<Invocation> find_invocations(const TokenStream& trees, const SourceSpans& spans) {
  std::vector<Invocation> out;
  find_in(trees, spans, out);
  return out;
}

}  // namespace morvel_expand
