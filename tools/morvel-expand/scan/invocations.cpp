#include "tools/morvel-expand/scan/invocations.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "tools/morvel-expand/scan/macro_names.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::MacroEntry;
using morvel_macros::proc_macro::Delimiter;
using morvel_macros::proc_macro::SourceSpans;
using morvel_macros::proc_macro::Spacing;
using morvel_macros::proc_macro::TokenStream;
using morvel_macros::proc_macro::TokenTree;

// Sorted, for a binary search: `is_keyword` runs at every `::` of every file.
constexpr std::array<std::string_view, 43> kKeywords = {
    "abstract", "as",       "async",  "await", "become", "box",    "break",  "const",  "continue",
    "do",       "dyn",      "else",   "enum",  "extern", "false",  "final",  "fn",     "for",
    "if",       "impl",     "in",     "let",   "loop",   "macro",  "match",  "mod",    "move",
    "mut",      "override", "priv",   "pub",   "ref",    "return", "static", "struct", "trait",
    "true",     "type",     "unsafe", "use",   "where",  "while",  "yield"};
static_assert(std::ranges::is_sorted(kKeywords));

// Whether the identifier at `i` is a lifetime's name, after its `'`: the lexer hands a lifetime
// on as the two, and a character literal is a literal of its own.
bool is_lifetime_name(std::span<const TokenTree> trees, std::size_t i) {
  return i > 0 && is_punct(trees[i - 1], '\'');
}

bool is_path_segment(const TokenTree& tree) {
  const auto* ident = tree.ident();
  return ident != nullptr && !is_keyword(ident->text());
}

// path := [ "::" ] { segment "::" } name; the index of the path's first tree, given the
// index of its name.
std::size_t path_start(std::span<const TokenTree> trees, std::size_t name) {
  std::size_t start = name;
  while (start >= 2 && is_path_separator(trees, start - 2)) {
    start -= 2;
    if (start == 0 || !is_path_segment(trees[start - 1]) || is_lifetime_name(trees, start - 1)) {
      break;
    }
    --start;
  }
  return start;
}

// Whether the input holds a `$` followed by an identifier or a `(` group, at any depth.
bool holds_metavariable(const TokenStream& input) {
  std::vector<std::span<const TokenTree>> pending = {input.trees()};
  while (!pending.empty()) {
    const std::span<const TokenTree> trees = pending.back();
    pending.pop_back();
    for (std::size_t i = 0; i < trees.size(); ++i) {
      if (const auto* group = trees[i].group()) {
        pending.push_back(group->stream().trees());
        continue;
      }
      if (!is_punct(trees[i], '$') || i + 1 == trees.size()) continue;
      const TokenTree& next = trees[i + 1];
      if (next.ident() != nullptr ||
          (next.group() != nullptr && next.group()->delimiter() == Delimiter::Parenthesis)) {
        return true;
      }
    }
  }
  return false;
}

// Whether the group at `i` is the input of a macro, `name!(...)`, or the body of a
// `macro_rules! name {...}`: a group that rustc may hand on as tokens, unexpanded.
bool is_macro_input(std::span<const TokenTree> trees, std::size_t i) {
  if (i >= 2 && is_punct(trees[i - 1], '!') && trees[i - 2].ident() != nullptr) return true;
  return i >= 3 && trees[i - 1].ident() != nullptr && is_punct(trees[i - 2], '!') &&
         trees[i - 3].ident() != nullptr && trees[i - 3].ident()->text() == "macro_rules";
}

// The trees of a stream still to be searched, from `next` on, and whether they are inside
// the input of a macro or the body of a macro definition.
struct Pending {
  std::span<const TokenTree> trees;
  std::size_t next;
  bool in_macro;
};

void find_in(const TokenStream& stream, const SourceSpans& spans, const MacroNames& names,
             std::vector<Invocation>& out) {
  // Depth first with a stack of its own, so that deep nesting costs no call stack.
  std::vector<Pending> pending = {{stream.trees(), 0, false}};
  while (!pending.empty()) {
    Pending& top = pending.back();
    if (top.next == top.trees.size()) {
      pending.pop_back();
      continue;
    }
    const auto trees = top.trees;
    const std::size_t i = top.next++;
    const bool in_macro = top.in_macro;
    if (const auto* group = trees[i].group()) {
      pending.push_back({group->stream().trees(), 0, in_macro || is_macro_input(trees, i)});
      continue;
    }
    const auto* ident = trees[i].ident();
    if (ident == nullptr || i + 2 >= trees.size() || !is_punct(trees[i + 1], '!')) continue;
    // The name of a lifetime (`'date!(x)`) is no macro's.
    if (is_lifetime_name(trees, i)) continue;
    const auto* arguments = trees[i + 2].group();
    if (arguments == nullptr || arguments->delimiter() == Delimiter::None) continue;
    const MacroEntry* macro = names.candidate(ident->text());
    if (macro == nullptr && !is_stringify(ident->text())) continue;
    top.next = i + 3;
    // A metavariable may stand in a transcriber: such an input is known only where the
    // transcriber is used. Outside any macro it is a `$` token like any other.
    if (macro == nullptr || (in_macro && holds_metavariable(arguments->stream()))) continue;
    const std::size_t begin = spans.range(trees[path_start(trees, i)].span()).begin;
    out.push_back({macro,
                   arguments,
                   {begin, spans.range(arguments->span()).end},
                   {begin, spans.range(trees[i].span()).end}});
  }
}

}  // namespace

bool is_punct(const TokenTree& tree, char ch) {
  const auto* punct = tree.punct();
  return punct != nullptr && *punct == ch;
}

bool is_path_separator(std::span<const TokenTree> trees, std::size_t first) {
  return first + 1 < trees.size() && is_punct(trees[first], ':') &&
         trees[first].punct()->spacing() == Spacing::Joint && is_punct(trees[first + 1], ':');
}

const MacroEntry* macro_named(std::string_view name) {
  // `r#date!` calls `date!`.
  if (name.starts_with("r#")) name.remove_prefix(2);
  const auto table = morvel_macros::macro_table();
  const auto entry = std::ranges::find(table, name, &MacroEntry::name);
  return entry == table.end() ? nullptr : &*entry;
}

bool is_stringify(std::string_view name) { return name == "stringify" || name == "r#stringify"; }

bool is_keyword(std::string_view name) {
  // Two to eight lower-case letters: most names are ruled out before the search.
  if (name.size() < 2 || name.size() > 8 || name[0] < 'a' || name[0] > 'z') return false;
  return std::ranges::binary_search(kKeywords, name);
}

std::vector<Invocation> find_invocations(const TokenStream& trees, const SourceSpans& spans,
                                         const MacroNames& names) {
  std::vector<Invocation> out;
  find_in(trees, spans, names, out);
  return out;
}

}  // namespace morvel_expand
