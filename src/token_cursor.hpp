#pragma once

#include <optional>
#include <vector>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros {

/// A macro input's top-level trees with one tree of look-ahead. Groups are single trees:
/// nothing here descends into them.
class TokenCursor {
 public:
  explicit TokenCursor(proc_macro::TokenStream input)
      : trees_(std::move(input).into_trees()),
        next_(trees_.data()),
        end_(trees_.data() + trees_.size()) {}
  // The cursor points into its own trees.
  TokenCursor(const TokenCursor&) = delete;
  TokenCursor& operator=(const TokenCursor&) = delete;

  /// The next tree without taking it, or null at the end.
  const proc_macro::TokenTree* peek() const { return next_ != end_ ? next_ : nullptr; }

  /// Takes the next tree; nothing at the end.
  std::optional<proc_macro::TokenTree> next() {
    if (next_ == end_) return std::nullopt;
    return std::move(*next_++);
  }

  /// Moves past the next tree, which `peek` has shown to be there.
  void skip() { ++next_; }

 private:
  std::vector<proc_macro::TokenTree> trees_;
  // Pointers rather than an index: the end test then needs no division by the tree's size.
  proc_macro::TokenTree* next_;
  proc_macro::TokenTree* end_;
};

}  // namespace morvel_macros
