/*
 * Joins token streams and forwards a tree's span and text requests to whichever of its four values
 * the kind tag marks as live.
 */
#include "src/proc_macro/token_stream.hpp"

#include "src/proc_macro/printer.hpp"

namespace morvel_macros::proc_macro {
TokenStream::TokenStream(std::vector<TokenTree> trees) : trees_(std::move(trees)) {}

void TokenStream::extend(TokenStream other) {
  // An empty stream takes over the other's buffer, so no tree is moved one by one; room reserved
  // here earlier is given up with it.
  if (trees_.empty()) {
    trees_ = std::move(other.trees_);
    return;
  }
  trees_.insert(trees_.end(), std::make_move_iterator(other.trees_.begin()),
                std::make_move_iterator(other.trees_.end()));
}

Group::Group(Delimiter delimiter, TokenStream stream)
    : stream_(std::move(stream)), delimiter_(delimiter) {}

Span TokenTree::span() const {
  return visit([](const auto& tree) { return tree.span(); });
}

void TokenTree::set_span(Span span) {
  switch (kind_) {
    case Kind::Group: group_.set_span(span); return;
    case Kind::Ident: ident_.set_span(span); return;
    case Kind::Punct: punct_.set_span(span); return;
    case Kind::Literal: literal_.set_span(span); return;
  }
}

std::string TokenTree::to_string() const {
  // Only a group can carry host text, which wins over the printer's.
  if (const Group* g = group(); g != nullptr && g->host_text()) return *g->host_text();
  return print(*this);
}

}  // namespace morvel_macros::proc_macro
