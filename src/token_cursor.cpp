#include "src/token_cursor.hpp"

#include "src/proc_macro/token_encoding.hpp"

namespace morvel_macros {
namespace {

using proc_macro::Delimiter;
using proc_macro::TokenTree;

bool is_invisible_group(const TokenTree& tree) {
  const proc_macro::Group* group = tree.group();
  return group != nullptr && group->delimiter() == Delimiter::None;
}

void append_unwrapped(std::vector<TokenTree>& out, TokenTree tree) {
  if (!is_invisible_group(tree)) {
    out.push_back(std::move(tree));
    return;
  }
  // Copied: a tree gives no access to move its group out, and only the tool's and the tests'
  // inputs come here, where invisible groups are rare.
  for (const TokenTree& inner : tree.group()->stream()) append_unwrapped(out, inner);
}

}  // namespace

Optional<proc_macro::Span> TokenCursor::first_group_nested_too_deeply(
    Slice<TokenTree> trees, unsigned depth) {
  for (const TokenTree& tree : trees) {
    const proc_macro::Group* group = tree.group();
    if (group == nullptr) continue;
    if (depth == proc_macro::kMaxNesting) return group->span();
    if (auto deeper = first_group_nested_too_deeply(group->stream().trees(), depth + 1)) {
      return deeper;
    }
  }
  return kNone;
}

std::vector<TokenTree> TokenCursor::without_invisible_groups(std::vector<TokenTree> trees) {
  // A loop, not <algorithm>: in C++20 that header costs each unity file including it a sixth
  // of its compile time.
  bool invisible = false;
  for (const TokenTree& tree : trees) invisible = invisible || is_invisible_group(tree);
  if (!invisible) return trees;
  std::vector<TokenTree> out;
  out.reserve(trees.size());
  for (TokenTree& tree : trees) append_unwrapped(out, std::move(tree));
  return out;
}

}  // namespace morvel_macros
