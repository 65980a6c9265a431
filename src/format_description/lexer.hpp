#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <variant>

#include "src/format_description/bytes.hpp"
#include "src/format_description/location.hpp"

// The lexer of format descriptions: bytes in, tokens out, one token per request. Version 1
// reads `[[` as an escaped bracket; version 2 has the escapes `\[`, `\]` and `\\` instead.
namespace morvel_macros::format_description::lexer {

enum class BracketKind : std::uint8_t {
  Opening,  ///< `[`
  Closing,  ///< `]` while a bracket is open
};

enum class ComponentKind : std::uint8_t {
  Whitespace,     ///< a run of ASCII whitespace inside brackets: ` ` in `[year repr:full]`
  NotWhitespace,  ///< a run of anything else inside brackets: `year`, `repr:full`
};

struct Token {
  /// Text outside brackets, and (version 2) an escaped character there: `-` in `[year]-`.
  struct Literal {
    Spanned<Bytes> value;
  };
  struct Bracket {
    BracketKind kind;
    Location location;
  };
  /// Text inside brackets, and (version 2) an escaped character there.
  struct ComponentPart {
    ComponentKind kind;
    Spanned<Bytes> value;
  };

  std::variant<Literal, Bracket, ComponentPart> value;
};

/// What the lexer produces for one request: a token or the error that ends the description.
using Element = std::expected<Token, Error>;

/// How many top-level items `bytes` hold, judged by their brackets alone: what a compiler
/// of the whole description may reserve room for. Exact for descriptions that compile.
std::size_t count_top_level_items(int version, Bytes bytes);

namespace detail {

/// Where the next byte of one value is, searched for again only once the reader has passed
/// it: the literal text of a description is scanned once, however the tokens split it.
class NextByte {
 public:
  explicit NextByte(std::uint8_t byte) : byte_(byte) {}

  std::uint8_t byte() const { return byte_; }

  /// The index of the first such byte at `from` or after, else the size of `bytes`.
  std::size_t find(Bytes bytes, std::size_t from);

 private:
  std::uint8_t byte_;
  bool searched_ = false;
  std::size_t at_ = 0;
};

// The two versions share one lexer, which is told its version at construction.
class Lexer {
 public:
  Lexer(int version, Bytes bytes, proc_macro::Span proc_span)
      : bytes_(bytes),
        proc_span_(proc_span),
        version_(version),
        next_escape_(version == 2 ? '\\' : '[') {}

  std::optional<Element> next();
  const std::optional<Error>& nesting_error() const { return nesting_error_; }

 private:
  Location location(std::size_t index) const {
    return {static_cast<std::uint32_t>(index), proc_span_};
  }
  Spanned<Bytes> take(std::size_t n);
  Element opening_bracket();
  Element escape();

  Bytes bytes_;
  proc_macro::Span proc_span_;
  int version_;
  /// Index of the first byte not yet turned into a token.
  std::size_t next_ = 0;
  /// Number of brackets open.
  std::uint8_t depth_ = 0;
  /// Version 1: the second bracket of a `[[` whose token is still to come.
  std::optional<Location> second_bracket_location_;
  std::optional<Error> nesting_error_;
  NextByte next_bracket_{'['};
  /// Version 1 has no escape character: `[` stands in for one.
  NextByte next_escape_;
};

class Lexed {
 public:
  explicit Lexed(Lexer lexer) : lexer_(lexer) {}

  std::optional<Element> next();
  const std::optional<Element>& peek();

  std::optional<Spanned<Bytes>> next_if_whitespace();
  std::optional<Spanned<Bytes>> next_if_not_whitespace();
  std::optional<Location> next_if_opening_bracket();
  std::optional<Location> peek_opening_bracket();
  std::optional<Location> peek_closing_bracket();
  std::optional<Location> next_if_closing_bracket();

  const std::optional<Error>& nesting_error() const { return lexer_.nesting_error(); }

 private:
  std::optional<Spanned<Bytes>> next_if_component_part(ComponentKind kind);
  std::optional<Location> peek_bracket(BracketKind kind);
  std::optional<Location> next_if_bracket(BracketKind kind);

  Lexer lexer_;
  /// Whether `lookahead_` holds the next element; a take of it only clears this.
  bool peeked_ = false;
  std::optional<Element> lookahead_;
};

inline const std::optional<Element>& Lexed::peek() {
  if (!peeked_) {
    lookahead_ = lexer_.next();
    peeked_ = true;
  }
  return lookahead_;
}

inline std::optional<Element> Lexed::next() {
  peek();
  peeked_ = false;
  return std::move(lookahead_);
}

inline std::optional<Spanned<Bytes>> Lexed::next_if_component_part(ComponentKind kind) {
  const std::optional<Element>& element = peek();
  if (!element || !*element) return std::nullopt;
  const auto* part = std::get_if<Token::ComponentPart>(&(*element)->value);
  if (part == nullptr || part->kind != kind) return std::nullopt;
  const Spanned<Bytes> value = part->value;
  peeked_ = false;
  return value;
}

inline std::optional<Location> Lexed::peek_bracket(BracketKind kind) {
  const std::optional<Element>& element = peek();
  if (!element || !*element) return std::nullopt;
  const auto* bracket = std::get_if<Token::Bracket>(&(*element)->value);
  if (bracket == nullptr || bracket->kind != kind) return std::nullopt;
  return bracket->location;
}

inline std::optional<Spanned<Bytes>> Lexed::next_if_whitespace() {
  return next_if_component_part(ComponentKind::Whitespace);
}

inline std::optional<Spanned<Bytes>> Lexed::next_if_not_whitespace() {
  return next_if_component_part(ComponentKind::NotWhitespace);
}

inline std::optional<Location> Lexed::peek_opening_bracket() {
  return peek_bracket(BracketKind::Opening);
}

inline std::optional<Location> Lexed::next_if_bracket(BracketKind kind) {
  const std::optional<Location> location = peek_bracket(kind);
  if (location) peeked_ = false;
  return location;
}

inline std::optional<Location> Lexed::next_if_opening_bracket() {
  return next_if_bracket(BracketKind::Opening);
}

inline std::optional<Location> Lexed::peek_closing_bracket() {
  return peek_bracket(BracketKind::Closing);
}

inline std::optional<Location> Lexed::next_if_closing_bracket() {
  return next_if_bracket(BracketKind::Closing);
}

}  // namespace detail

/// The lazy token stream over one description.
template <int Version>
class Lexer : public detail::Lexer {
  static_assert(Version == 1 || Version == 2, "descriptions have versions 1 and 2");

 public:
  Lexer(Bytes bytes, proc_macro::Span proc_span) : detail::Lexer(Version, bytes, proc_span) {}

  /// The next token or error; nothing once the description is used up.
  using detail::Lexer::next;

  /// The error of an opening bracket that arrived while 255 were open, once it has been
  /// produced. The lexer stops there; whatever the parser makes of the error element, this
  /// is what the description fails with.
  using detail::Lexer::nesting_error;
};

/// A token stream with one element of lookahead, and the conditional takes the grammar is
/// written with. A conditional operation takes nothing, and answers nothing, when the next
/// element is of another kind, is an error, or the stream has ended: errors reach the parser
/// only through `next()`.
template <int Version>
class Lexed : public detail::Lexed {
 public:
  explicit Lexed(Lexer<Version> lexer) : detail::Lexed(lexer) {}
};

/// The token stream over `bytes`, whose locations carry `proc_span`. Nothing is read yet.
template <int Version>
Lexed<Version> lex(Bytes bytes, proc_macro::Span proc_span) {
  return Lexed<Version>(Lexer<Version>(bytes, proc_span));
}

}  // namespace morvel_macros::format_description::lexer
