#include "src/token_cursor.hpp"

#include <algorithm>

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

std::vector<TokenTree> TokenCursor::without_invisible_groups(std::vector<TokenTree> trees) {
  if (std::ranges::none_of(trees, is_invisible_group)) return trees;
  std::vector<TokenTree> out;
  out.reserve(trees.size());
  for (TokenTree& tree : trees) append_unwrapped(out, std::move(tree));
  return out;
}

}  // namespace morvel_macros
