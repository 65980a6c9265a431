#include "tools/morvel-expand/scan/macro_input.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "tools/morvel-expand/scan/pretty_printer.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;
using morvel_macros::proc_macro::Delimiter;
using morvel_macros::proc_macro::Group;
using morvel_macros::proc_macro::SourceSpans;
using morvel_macros::proc_macro::Spacing;
using morvel_macros::proc_macro::TokenStream;
using morvel_macros::proc_macro::TokenTree;

// The operators rustc's lexer glues from punctuation characters written together.
constexpr std::array<std::string_view, 26> kOperators = {
    "==", "=>", "<=", "<<", "<<=", "<-", ">=", ">>", ">>=", "!=",  "+=",  "-=", "*=",
    "/=", "%=", "^=", "&=", "|=",  "&&", "||", "->", "..",  "...", "..=", "::"};

// The identifiers that are reserved in edition 2021, for which rustc writes a space before a
// `(` or a `!` (`let (a, b)`, `if !x`).
constexpr std::array<std::string_view, 53> kReserved = {
    "_",        "as",    "break",  "const",    "continue", "crate",  "else", "enum",    "extern",
    "false",    "fn",    "for",    "if",       "impl",     "in",     "let",  "loop",    "match",
    "mod",      "move",  "mut",    "pub",      "ref",      "return", "self", "Self",    "static",
    "struct",   "super", "trait",  "true",     "type",     "unsafe", "use",  "where",   "while",
    "async",    "await", "dyn",    "abstract", "become",   "box",    "do",   "final",   "macro",
    "override", "priv",  "typeof", "unsized",  "virtual",  "yield",  "try",  "{{root}}"};

// One token as rustc has it: a glued operator, a lifetime and a doc comment are one token,
// which the source lexer splits into several trees.
struct Unit {
  enum class Kind { Punct, Ident, Literal, Lifetime, DocComment, Group };
  Kind kind;
  std::string text;
  const Group* group = nullptr;
  ByteRange range;
  std::size_t trees = 1;

  bool is(Kind k, std::string_view t) const { return kind == k && text == t; }
  bool is_punct() const { return kind == Kind::Punct; }
};

bool is_reserved(std::string_view ident) {
  return std::ranges::find(kReserved, ident) != kReserved.end();
}

bool glues(std::string_view op) { return std::ranges::find(kOperators, op) != kOperators.end(); }

class Reader {
 public:
  Reader(const SourceSpans& spans, std::string_view source) : spans_(spans), source_(source) {}

  ByteRange range(const TokenTree& tree) const { return spans_.range(tree.span()); }

  Unit read(std::span<const TokenTree> trees, std::size_t i) const {
    const TokenTree& tree = trees[i];
    const ByteRange at = range(tree);
    if (const auto* group = tree.group()) return {Unit::Kind::Group, {}, group, at};
    if (const auto* ident = tree.ident()) {
      return {Unit::Kind::Ident, std::string(ident->text()), nullptr, at};
    }
    if (const auto* literal = tree.literal()) {
      return {Unit::Kind::Literal, std::string(literal->text()), nullptr, at};
    }
    const auto* punct = tree.punct();
    const auto same_span = [&](std::size_t k) {
      return k < trees.size() && trees[k].span() == tree.span();
    };
    // `'a` is a quote and an identifier of one span.
    if (*punct == '\'' && same_span(i + 1) && trees[i + 1].ident() != nullptr) {
      return {Unit::Kind::Lifetime, "'" + std::string(trees[i + 1].ident()->text()), nullptr, at,
              2};
    }
    // A doc comment is `#`, maybe `!`, and a bracket group, all of the comment's span.
    if (*punct == '#') {
      std::size_t k = i + 1;
      if (same_span(k) && trees[k].punct() != nullptr && *trees[k].punct() == '!') ++k;
      if (same_span(k) && trees[k].group() != nullptr) {
        std::string comment(source_.substr(at.begin, at.end - at.begin));
        std::erase(comment, '\r');
        return {Unit::Kind::DocComment, std::move(comment), nullptr, at, k + 1 - i};
      }
    }
    Unit unit{Unit::Kind::Punct, std::string(1, punct->as_char()), nullptr, at};
    for (std::size_t k = i; trees[k].punct()->spacing() == Spacing::Joint && k + 1 < trees.size();
         ++k) {
      const auto* next = trees[k + 1].punct();
      if (next == nullptr || !glues(unit.text + next->as_char())) break;
      unit.text += next->as_char();
      unit.range.end = range(trees[k + 1]).end;
      ++unit.trees;
    }
    return unit;
  }

 private:
  const SourceSpans& spans_;
  std::string_view source_;
};

// Whether rustc writes a space between two tokens that the source separates.
bool space_between(const Unit& first, const Unit& second) {
  using Kind = Unit::Kind;
  if (first.kind == Kind::DocComment && first.text.starts_with("//")) return false;
  if (first.is(Kind::Punct, ".") && !second.is_punct()) return false;
  if (first.is(Kind::Punct, "$") && second.kind == Kind::Ident) return false;
  if (!first.is_punct() &&
      (second.is(Kind::Punct, ",") || second.is(Kind::Punct, ";") || second.is(Kind::Punct, "."))) {
    return false;
  }
  if (first.kind == Kind::Ident) {
    // A raw identifier keeps its `r#`, so it is never reserved.
    const bool reserved = is_reserved(first.text);
    const bool call_like =
        !reserved || first.text == "fn" || first.text == "Self" || first.text == "pub";
    if (call_like && second.kind == Kind::Group &&
        second.group->delimiter() == Delimiter::Parenthesis) {
      return false;
    }
    if (!reserved && second.is(Kind::Punct, "!")) return false;
  }
  if (first.is(Kind::Punct, "#") && second.kind == Kind::Group &&
      second.group->delimiter() == Delimiter::Bracket) {
    return false;
  }
  return true;
}

}  // namespace

std::string group_text(const Group& group, const SourceSpans& spans, std::string_view source) {
  const Reader reader(spans, source);
  // The groups being written, innermost last, each with the token it wrote last.
  struct Frame {
    const Group* group;
    std::span<const TokenTree> trees;
    std::size_t next;
    bool spaced;
    std::optional<Unit> previous;
    std::optional<Unit> itself;
  };
  PrettyPrinter printer;
  std::vector<Frame> frames;
  // A group's delimiters and boxes as rustc writes them. A brace group is a box indented by
  // four, with a space inside each brace when the source has one after the opening brace (the
  // group written as a whole always has them); its contents, like those of the others, are a
  // box of their own.
  auto open = [&](const Group& g, std::optional<Unit> itself) {
    const auto trees = g.stream().trees();
    const bool spaced =
        !trees.empty() && (!itself || reader.range(trees.front()).begin > itself->range.begin + 1);
    switch (g.delimiter()) {
      case Delimiter::Parenthesis:
        printer.word("(");
        break;
      case Delimiter::Bracket:
        printer.word("[");
        break;
      case Delimiter::Brace:
        printer.cbox(4);
        printer.word("{");
        if (spaced) printer.space();
        break;
      case Delimiter::None:
        break;
    }
    printer.ibox(0);
    frames.push_back({&g, trees, 0, spaced, std::nullopt, std::move(itself)});
  };
  auto close = [&](const Frame& frame) {
    printer.end();
    switch (frame.group->delimiter()) {
      case Delimiter::Parenthesis:
        printer.word(")");
        break;
      case Delimiter::Bracket:
        printer.word("]");
        break;
      case Delimiter::Brace:
        if (frame.spaced) printer.break_offset(1, -4);
        printer.word("}");
        printer.end();
        break;
      case Delimiter::None:
        break;
    }
  };
  open(group, std::nullopt);
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (frame.next == frame.trees.size()) {
      close(frame);
      std::optional<Unit> done = std::move(frame.itself);
      frames.pop_back();
      if (!frames.empty()) frames.back().previous = std::move(done);
      continue;
    }
    Unit unit = reader.read(frame.trees, frame.next);
    frame.next += unit.trees;
    if (frame.previous) {
      const bool alone = frame.previous->range.end < unit.range.begin;
      if (alone && space_between(*frame.previous, unit)) printer.space();
    }
    if (unit.kind == Unit::Kind::Group) {
      const Group& inner = *unit.group;
      open(inner, std::move(unit));
      continue;
    }
    printer.word(unit.text);
    // A doc comment ends its line.
    if (unit.kind == Unit::Kind::DocComment) printer.hardbreak();
    frame.previous = std::move(unit);
  }
  return std::move(printer).finish();
}

TokenStream macro_input(const TokenStream& arguments, const SourceSpans& spans,
                        std::string_view source) {
  // Most inputs hold no group, and are copied as they are.
  if (std::ranges::none_of(arguments.trees(),
                           [](const TokenTree& tree) { return tree.group() != nullptr; })) {
    return arguments;
  }
  // The groups being copied, innermost last, with the copies of their trees so far.
  struct Frame {
    std::span<const TokenTree> trees;
    std::size_t next;
    TokenStream copy;
    const Group* group;
  };
  std::vector<Frame> frames;
  frames.push_back({arguments.trees(), 0, {}, nullptr});
  for (;;) {
    Frame& frame = frames.back();
    if (frame.next < frame.trees.size()) {
      const TokenTree& tree = frame.trees[frame.next++];
      if (const Group* group = tree.group()) {
        frames.push_back({group->stream().trees(), 0, {}, group});
      } else {
        frame.copy.push(tree);
      }
      continue;
    }
    if (frames.size() == 1) return std::move(frame.copy);
    Frame done = std::move(frame);
    frames.pop_back();
    Group copy(done.group->delimiter(), std::move(done.copy));
    copy.set_span(done.group->span());
    if (frames.size() == 1) copy.set_host_text(group_text(*done.group, spans, source));
    frames.back().copy.push(std::move(copy));
  }
}

}  // namespace morvel_expand
