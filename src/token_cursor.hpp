#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/slice.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros {

/// A macro input's top-level trees with one tree of look-ahead. Groups are single trees:
/// nothing here descends into them, but for invisible groups (`Delimiter::None`, what the
/// compiler wraps a `macro_rules!` fragment such as `$l:literal` or `$e:expr` in), whose trees
/// the cursor holds in their place, at any depth, as if the group were not there.
///
/// A cursor either takes over a stream's trees or is filled tree by tree (`push`), as the
/// bridge's decoder does, which unwraps invisible groups itself as it reads them. A filled
/// cursor holds its first trees in place, so that a literal, a handful of trees, is read
/// without the heap block a stream would take for them.
class TokenCursor {
 public:
  /// How many pushed trees are held in place; the rest go to the heap.
  static constexpr std::size_t kInPlace = 16;

  /// An empty cursor, to be filled by `push`.
  TokenCursor() : next_(in_place()), end_(in_place()) {}
  /// A cursor over a stream's trees. A group nested deeper than the bridge's encoding
  /// carries is recorded as `too_deep_group`, so that every host gives the compiler's verdict.
  explicit TokenCursor(proc_macro::TokenStream input)
      : heap_(without_invisible_groups(std::move(input).into_trees())),
        next_(heap_.data()),
        end_(heap_.data() + heap_.size()),
        too_deep_group_(first_group_nested_too_deeply(heap_, 0)) {}
  // The cursor points into its own trees.
  TokenCursor(const TokenCursor&) = delete;
  TokenCursor& operator=(const TokenCursor&) = delete;
  ~TokenCursor() {
    for (std::size_t i = 0; i < in_place_count_; ++i) in_place()[i].~TokenTree();
  }

  /// Appends a tree after the last, to a cursor made empty, before any is looked at. The tree
  /// is no invisible group: the filler puts the group's trees in its place.
  template <typename Tree>
  void push(Tree&& tree) {
    if (in_place_count_ < kInPlace) {
      new (end_++) proc_macro::TokenTree(std::forward<Tree>(tree));
      ++in_place_count_;
    } else {
      push_to_heap(std::forward<Tree>(tree));
    }
  }

  /// The next tree without taking it, or null at the end.
  const proc_macro::TokenTree* peek() const { return next_ != end_ ? next_ : nullptr; }

  /// Takes the next tree; nothing at the end.
  Optional<proc_macro::TokenTree> next() {
    if (next_ == end_) return kNone;
    return std::move(*next_++);
  }

  /// Moves past the next tree, which `peek` has shown to be there.
  void skip() { ++next_; }

  /// Records a group of the input whose contents did not arrive for being nested too
  /// deeply, while the cursor is filled; the first one counts.
  void set_too_deep_group(proc_macro::Span span) {
    if (!too_deep_group_) too_deep_group_ = span;
  }
  /// The span of such a group, if the input has one: the input is then not to be read.
  Optional<proc_macro::Span> too_deep_group() const { return too_deep_group_; }

  /// Gives up the trees not yet taken, in order.
  proc_macro::TokenStream into_stream() && {
    std::vector<proc_macro::TokenTree> rest;
    rest.reserve(static_cast<std::size_t>(end_ - next_));
    for (proc_macro::TokenTree* tree = next_; tree != end_; ++tree) {
      rest.push_back(std::move(*tree));
    }
    return proc_macro::TokenStream(std::move(rest));
  }

 private:
  // `trees` with each invisible group replaced by its trees, recursively; `trees` itself when
  // it holds none, which a stream written in source text never does.
  static std::vector<proc_macro::TokenTree> without_invisible_groups(
      std::vector<proc_macro::TokenTree> trees);
  // The span of the first group, in reading order, inside as many others as the encoding's
  // bound, where `trees` are inside `depth` groups.
  static Optional<proc_macro::Span> first_group_nested_too_deeply(
      Slice<proc_macro::TokenTree> trees, unsigned depth);

  // Once the trees in place are full, every tree goes to the heap, those in place first. Out
  // of line: a literal never gets here. Trees are moved one by one, into room made first,
  // rather than by a range insert, whose generality costs every file that fills a cursor
  // more compile time than the rest of the cursor.
  [[gnu::noinline]] void push_to_heap(proc_macro::TokenTree tree) {
    if (heap_.empty()) {
      heap_.reserve(2 * kInPlace);
      for (std::size_t i = 0; i < in_place_count_; ++i) heap_.push_back(std::move(in_place()[i]));
    }
    heap_.push_back(std::move(tree));
    next_ = heap_.data();
    end_ = heap_.data() + heap_.size();
  }

  proc_macro::TokenTree* in_place() {
    return reinterpret_cast<proc_macro::TokenTree*>(in_place_bytes_);
  }

  // Trees in place are made and destroyed here; those on the heap belong to the vector.
  alignas(proc_macro::TokenTree) std::byte
      in_place_bytes_[kInPlace * sizeof(proc_macro::TokenTree)];
  std::size_t in_place_count_ = 0;
  std::vector<proc_macro::TokenTree> heap_;
  // Pointers rather than an index: the end test then needs no division by the tree's size.
  proc_macro::TokenTree* next_;
  proc_macro::TokenTree* end_;
  Optional<proc_macro::Span> too_deep_group_;
};

}  // namespace morvel_macros
