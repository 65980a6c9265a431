#include "src/proc_macro/token_stream.hpp"

#include "src/proc_macro/printer.hpp"

namespace morvel_macros::proc_macro {
TokenStream::TokenStream(std::vector<TokenTree> trees) : trees_(std::move(trees)) {}

void TokenStream::extend(TokenStream other) {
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
  return std::visit([](const auto& tree) { return tree.span(); }, value_);
}

void TokenTree::set_span(Span span) {
  std::visit([span](auto& tree) { tree.set_span(span); }, value_);
}

std::string TokenTree::to_string() const {
  if (const Group* g = group(); g != nullptr && g->host_text()) return *g->host_text();
  return print(*this);
}

}  // namespace morvel_macros::proc_macro
