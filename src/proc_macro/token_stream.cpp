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

Group::Group(const Group& other)
    : stream_(other.stream_),
      host_text_(other.host_text_ != nullptr ? new std::string(*other.host_text_) : nullptr),
      span_(other.span_),
      delimiter_(other.delimiter_) {}

Group& Group::operator=(const Group& other) {
  if (this != &other) *this = Group(other);
  return *this;
}

Group& Group::operator=(Group&& other) noexcept {
  if (this != &other) {
    stream_ = std::move(other.stream_);
    delete host_text_;
    host_text_ = std::exchange(other.host_text_, nullptr);
    span_ = other.span_;
    delimiter_ = other.delimiter_;
  }
  return *this;
}

void Group::set_host_text(std::string text) {
  std::string* owned = new std::string(std::move(text));
  delete host_text_;
  host_text_ = owned;
}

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
