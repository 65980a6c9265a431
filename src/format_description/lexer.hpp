#pragma once

#include <cstddef>
#include <cstdint>

#include "src/format_description/bytes.hpp"
#include "src/format_description/location.hpp"
#include "src/format_description/read.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"

// The lexer of format descriptions: bytes in, tokens out, one token per request. Version 1
// reads `[[` as an escaped bracket; version 2 has the escapes `\[`, `\]` and `\\` instead.
namespace morvel_macros::format_description::lexer {

enum class TokenKind : std::uint8_t {
  /// Text outside brackets, and (version 2) an escaped character there: `-` in `[year]-`.
  Literal,
  /// `[`
  OpeningBracket,
  /// `]` while a bracket is open
  ClosingBracket,
  /// A run of ASCII whitespace inside brackets: ` ` in `[year repr:full]`.
  Whitespace,
  /// A run of anything else inside brackets, and (version 2) an escaped character there:
  /// `year`, `repr:full`.
  NotWhitespace,
};

// One plain structure for every kind: tokens are made and looked at once per few bytes of a
// description, and a kind compared costs less than an alternative visited.
struct Token {
  TokenKind kind;
  /// The bytes the token stands for (a bracket's own byte, an escape's escaped byte), spanning
  /// the bytes it was read from.
  Spanned<Bytes> value;

  /// Where a bracket is.
  Location location() const { return value.span.start; }
};

/// What the lexer produces for one request: a token or the error that ends the description.
using Element = Expected<Token, Error>;

/// How many top-level items `bytes` hold, judged by their brackets alone: what a compiler
/// of the whole description may reserve room for. Exact for descriptions that compile.
std::size_t count_top_level_items(int version, Bytes bytes);

/// At least as many as the top-level items `bytes` hold, of any description, worked out far
/// faster than their count: twice the bytes that may begin an item other than a literal
/// (`[`, and in version 2 the backslash), plus one, as only one literal can come before each
/// such item and one after the last.
std::size_t top_level_items_at_most(int version, Bytes bytes);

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

  /// The next token into `token`, or the error into `error()`, or the end.
  Read read(Token& token);
  Optional<Element> next();
  /// The error the last request produced.
  const Error& error() const { return error_; }
  const Optional<Error>& nesting_error() const { return nesting_error_; }

 private:
  Location location(std::size_t index) const {
    return {static_cast<std::uint32_t>(index), proc_span_};
  }
  /// The `n` bytes from `from` on, spanning them.
  Spanned<Bytes> bytes_at(std::size_t from, std::size_t n) const {
    return {Bytes(bytes_.data() + from, n), {location(from), location(from + n - 1)}};
  }
  Read read_unusual(Token& token);
  // Out of line, the less frequent tokens and those that search leave the others' way short.
  /// A version 1 `[[`, or a bracket refused for nesting.
  [[gnu::noinline]] Read unusual_bracket(Token& token);
  [[gnu::noinline]] Read literal(Token& token);
  Read escape(Token& token);
  Read fail(Error error);

  Bytes bytes_;
  proc_macro::Span proc_span_;
  int version_;
  /// Index of the first byte not yet turned into a token.
  std::size_t next_ = 0;
  /// Number of brackets open.
  std::uint8_t depth_ = 0;
  /// Version 1: the second bracket of a `[[` whose token is still to come.
  Optional<Location> second_bracket_location_;
  Optional<Error> nesting_error_;
  /// Whether either of the two above is set.
  bool unusual_ = false;
  Error error_{};
  NextByte next_bracket_{'['};
  /// Version 1 has no escape character: `[` stands in for one.
  NextByte next_escape_;
};

class Lexed {
 public:
  explicit Lexed(Lexer lexer) : lexer_(lexer) {}

  Optional<Element> next();
  Optional<Element> peek();
  /// The next element, taken: its token, or none at an error (then `error()` tells it) or
  /// at the end. The token stays valid until the next request.
  const Token* take();
  /// The error that the last take met, if it met one.
  const Error* error() const { return ahead_ == Read::Error ? &lexer_.error() : nullptr; }

  Optional<Spanned<Bytes>> next_if_whitespace();
  Optional<Spanned<Bytes>> next_if_not_whitespace();
  Optional<Location> next_if_opening_bracket();
  Optional<Location> peek_opening_bracket();
  Optional<Location> peek_closing_bracket();
  Optional<Location> next_if_closing_bracket();

  const Optional<Error>& nesting_error() const { return lexer_.nesting_error(); }

 private:
  /// The next token when one comes next, read if need be; nothing at an error or the end.
  const Token* peek_token();
  /// The next token when it is of `kind`, left in place.
  const Token* peek_kind(TokenKind kind);
  /// The next token when it is of `kind`, taken.
  const Token* next_if(TokenKind kind);

  Lexer lexer_;
  /// Whether `ahead_` tells the next element; a take of it only clears this.
  bool peeked_ = false;
  Read ahead_ = Read::End;
  /// The next token, when `ahead_` says one.
  Token token_{};
};

inline Optional<Element> Lexer::next() { return next_of<Token>(*this); }

inline const Token* Lexed::peek_token() {
  if (!peeked_) {
    ahead_ = lexer_.read(token_);
    peeked_ = true;
  }
  return ahead_ == Read::Value ? &token_ : nullptr;
}

inline Optional<Element> Lexed::peek() {
  if (peek_token() != nullptr) return token_;
  if (ahead_ == Read::Error) return Unexpected(lexer_.error());
  return kNone;
}

inline Optional<Element> Lexed::next() {
  Optional<Element> element = peek();
  peeked_ = false;
  return element;
}

inline const Token* Lexed::take() {
  const Token* token = peek_token();
  peeked_ = false;
  return token;
}

inline const Token* Lexed::peek_kind(TokenKind kind) {
  const Token* token = peek_token();
  return token != nullptr && token->kind == kind ? token : nullptr;
}

inline const Token* Lexed::next_if(TokenKind kind) {
  const Token* token = peek_kind(kind);
  if (token != nullptr) peeked_ = false;
  return token;
}

inline Optional<Spanned<Bytes>> Lexed::next_if_whitespace() {
  if (const Token* token = next_if(TokenKind::Whitespace)) return token->value;
  return kNone;
}

inline Optional<Spanned<Bytes>> Lexed::next_if_not_whitespace() {
  if (const Token* token = next_if(TokenKind::NotWhitespace)) return token->value;
  return kNone;
}

inline Optional<Location> Lexed::peek_opening_bracket() {
  if (const Token* token = peek_kind(TokenKind::OpeningBracket)) return token->location();
  return kNone;
}

inline Optional<Location> Lexed::next_if_opening_bracket() {
  if (const Token* token = next_if(TokenKind::OpeningBracket)) return token->location();
  return kNone;
}

inline Optional<Location> Lexed::peek_closing_bracket() {
  if (const Token* token = peek_kind(TokenKind::ClosingBracket)) return token->location();
  return kNone;
}

inline Optional<Location> Lexed::next_if_closing_bracket() {
  if (const Token* token = next_if(TokenKind::ClosingBracket)) return token->location();
  return kNone;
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
