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
      : trees_(std::move(input).into_trees()) {}

  /// The next tree without taking it, or null at the end.
  const proc_macro::TokenTree* peek() const {
    return next_ < trees_.size() ? &trees_[next_] : nullptr;
  }

  /// Takes the next tree; nothing at the end.
  std::optional<proc_macro::TokenTree> next() {
    if (next_ >= trees_.size()) return std::nullopt;
    return std::move(trees_[next_++]);
  }

  /// Moves past the next tree, which `peek` has shown to be there.
  void skip() { ++next_; }

 private:
  std::vector<proc_macro::TokenTree> trees_;
  std::size_t next_ = 0;
};

}  // namespace morvel_macros
