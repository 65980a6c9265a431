#include "src/proc_macro/printer.hpp"

#include <array>
#include <vector>

#include "src/proc_macro/slice.hpp"

namespace morvel_macros::proc_macro {
namespace {

bool is_punct(const TokenTree& tree, char ch) {
  const Punct* p = tree.punct();
  return p != nullptr && *p == ch;
}

bool is_group(const TokenTree& tree, Delimiter delimiter) {
  const Group* g = tree.group();
  return g != nullptr && g->delimiter() == delimiter;
}

// Keywords that stand before a path or a group as words, not as the head of a path or call.
bool is_keyword(const TokenTree& tree) {
  static constexpr std::array<std::string_view, 12> kKeywords = {
      "as", "const", "in", "let", "mut", "move", "return", "unsafe", "use", "where", "if", "match"};
  const Ident* i = tree.ident();
  if (i == nullptr) return false;
  for (const std::string_view keyword : kKeywords) {
    if (i->text() == keyword) return true;
  }
  return false;
}

// Writes trees depth first with a stack of its own, so that deep nesting costs no call stack.
class Printer {
 public:
  std::string take() && { return std::move(out_); }

  void stream(const TokenStream& stream) {
    frames_.push_back({stream.trees(), 0, {}});
    run();
  }

  void tree(const TokenTree& tree) {
    write(tree, false);
    run();
  }

 private:
  // A stream being written: its trees, the next one, and what closes it.
  struct Frame {
    Slice<TokenTree> trees;
    std::size_t next;
    std::string_view close;
  };

  void run() {
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.next == frame.trees.size()) {
        out_ += frame.close;
        frames_.pop_back();
        continue;
      }
      const auto trees = frame.trees;
      const std::size_t i = frame.next++;
      if (i > 0 && space_between(trees, i)) out_ += ' ';
      write(trees[i], i > 0 && ends_path_separator(trees, i - 1));
    }
  }

  // Writes a token, or opens a group, whose trees `run` then writes.
  void write(const TokenTree& tree, bool after_path_separator) {
    tree.visit([&](const auto& t) {
      using T = std::decay_t<decltype(t)>;
      if constexpr (std::is_same_v<T, Group>) {
        open(t, after_path_separator);
      } else if constexpr (std::is_same_v<T, Punct>) {
        out_ += t.as_char();
      } else {
        out_ += t.text();
      }
    });
  }

  // A brace group right after `::` is a `use` list and prints tight: `::{*, modifier::*}`.
  void open(const Group& g, bool after_path_separator) {
    std::string_view opening;
    std::string_view closing;
    switch (g.delimiter()) {
      case Delimiter::Parenthesis: opening = "(", closing = ")"; break;
      case Delimiter::Bracket: opening = "[", closing = "]"; break;
      case Delimiter::None: break;
      case Delimiter::Brace:
        if (after_path_separator || g.stream().empty()) {
          opening = "{", closing = "}";
        } else {
          opening = "{ ", closing = " }";
        }
        break;
    }
    out_ += opening;
    frames_.push_back({g.stream().trees(), 0, closing});
  }

  // The second `:` of a `::` pair.
  static bool ends_path_separator(Slice<TokenTree> trees, std::size_t i) {
    if (i == 0 || !is_punct(trees[i], ':')) return false;
    const Punct* first = trees[i - 1].punct();
    return first != nullptr && *first == ':' && first->spacing() == Spacing::Joint;
  }

  static bool starts_path_separator(Slice<TokenTree> trees, std::size_t i) {
    return i + 1 < trees.size() && ends_path_separator(trees, i + 1);
  }

  // Whether a space goes between trees[i - 1] and trees[i].
  static bool space_between(Slice<TokenTree> trees, std::size_t i) {
    const TokenTree& prev = trees[i - 1];
    const TokenTree& next = trees[i];
    if (const Punct* p = prev.punct(); p != nullptr && p->spacing() == Spacing::Joint) {
      return false;
    }
    if (ends_path_separator(trees, i - 1)) return false;
    if (is_punct(next, ',') || is_punct(next, ';') || is_punct(next, '.')) return false;
    if (is_punct(prev, '.') || is_punct(prev, '&')) return false;
    // A lone `:` hugs the name before it: `{ 0: value }`.
    if (is_punct(next, ':') && !starts_path_separator(trees, i)) return false;
    // A macro call: `compile_error!(...)`.
    if (is_punct(next, '!') && prev.ident() != nullptr && !is_keyword(prev) &&
        i + 1 < trees.size() && trees[i + 1].group() != nullptr) {
      return false;
    }
    // `::` runs into the name before it, but not into a keyword: `use ::morvel`, `a::b`;
    // nor after a punct, except the `>` that closes generic arguments: `NonZero::<u16>::new`.
    if (starts_path_separator(trees, i)) {
      if (is_punct(prev, '>')) return false;
      return is_keyword(prev) || prev.punct() != nullptr;
    }
    // Generic arguments after `::` print tight: `NonZero::<u16>::new_unchecked`.
    if (is_punct(prev, '<') && i >= 2 && ends_path_separator(trees, i - 2)) return false;
    if (is_punct(next, '>') && i >= 3 && is_punct(trees[i - 2], '<') &&
        ends_path_separator(trees, i - 3)) {
      return false;
    }
    // A call or an index: `new(...)`, `compile_error!(...)`, `f(a)(b)`.
    if (is_group(next, Delimiter::Parenthesis) || is_group(next, Delimiter::Bracket)) {
      if (prev.ident() != nullptr) return is_keyword(prev);
      if (is_punct(prev, '!') || prev.group() != nullptr) return false;
    }
    // A unary minus before a number: `(-5)`.
    if (is_punct(prev, '-') && next.literal() != nullptr && (i == 1 || trees[i - 2].punct())) {
      return false;
    }
    return true;
  }

  std::string out_;
  std::vector<Frame> frames_;
};

}  // namespace

std::string print(const TokenStream& stream) {
  Printer printer;
  printer.stream(stream);
  return std::move(printer).take();
}

std::string print(const TokenTree& tree) {
  Printer printer;
  printer.tree(tree);
  return std::move(printer).take();
}

}  // namespace morvel_macros::proc_macro
