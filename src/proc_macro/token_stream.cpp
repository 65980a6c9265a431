#include "src/proc_macro/token_stream.hpp"

#include <span>
#include <vector>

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

namespace {

// How many group copies, and group drops, are running on this thread, one inside another.
// Shallow nesting recurses, as it costs nothing; past `kRecursionLimit` groups, a copy or a
// drop goes on with a stack of its own, so that nesting of any depth costs no call stack.
thread_local std::size_t copies_running = 0;
thread_local std::size_t drops_running = 0;
constexpr std::size_t kRecursionLimit = 64;

class Running {
 public:
  explicit Running(std::size_t& count) : count_(count) { ++count_; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() { --count_; }

 private:
  std::size_t& count_;
};

}  // namespace

Group::Group(const Group& other)
    : host_text_(other.host_text_), span_(other.span_), delimiter_(other.delimiter_) {
  if (copies_running < kRecursionLimit) {
    const Running running(copies_running);
    stream_ = other.stream_;
  } else {
    stream_ = copy_of(other.stream_);
  }
}

Group& Group::operator=(const Group& other) {
  if (this != &other) *this = Group(other);
  return *this;
}

Group::~Group() {
  if (stream_.empty()) return;
  if (drops_running < kRecursionLimit) {
    const Running running(drops_running);
    const TokenStream dropped = std::move(stream_);
    return;
  }
  // Each group below gives up its trees before it is dropped, so that no drop reaches
  // further down.
  std::vector<TokenStream> pending;
  pending.push_back(std::move(stream_));
  while (!pending.empty()) {
    std::vector<TokenTree> trees = std::move(pending.back()).into_trees();
    pending.pop_back();
    for (const TokenTree& tree : trees) {
      if (tree.group() == nullptr) continue;
      // The tree is this destructor's own, so its group may be emptied.
      pending.push_back(std::move(*const_cast<Group*>(tree.group())).into_stream());
    }
  }
}

TokenStream Group::copy_of(const TokenStream& stream) {
  // The groups being copied, innermost last, with the copies of their trees so far; the
  // first stands for `stream` itself.
  struct Frame {
    const Group* group;
    std::span<const TokenTree> trees;
    std::size_t next;
    TokenStream copy;
  };
  std::vector<Frame> frames;
  frames.push_back({nullptr, stream.trees(), 0, {}});
  frames.back().copy.reserve(stream.size());
  for (;;) {
    Frame& frame = frames.back();
    if (frame.next < frame.trees.size()) {
      const TokenTree& tree = frame.trees[frame.next++];
      if (const Group* group = tree.group()) {
        frames.push_back({group, group->stream_.trees(), 0, {}});
        frames.back().copy.reserve(group->stream_.size());
      } else {
        frame.copy.push(tree);
      }
      continue;
    }
    if (frames.size() == 1) return std::move(frame.copy);
    Frame done = std::move(frame);
    frames.pop_back();
    Group copy(done.group->delimiter_, std::move(done.copy));
    copy.host_text_ = done.group->host_text_;
    copy.span_ = done.group->span_;
    frames.back().copy.push(std::move(copy));
  }
}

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
  if (const Group* g = group(); g != nullptr && g->host_text()) return *g->host_text();
  return print(*this);
}

}  // namespace morvel_macros::proc_macro
