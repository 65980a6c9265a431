#include "src/format_description/lexer.hpp"

#include <limits>

namespace morvel_macros::format_description::lexer {
namespace {

// ASCII whitespace exactly: a vertical tab and every byte above 0x7F are not whitespace.
bool is_whitespace(std::uint8_t b) {
  return b == ' ' || b == '\t' || b == '\n' || b == '\f' || b == '\r';
}

}  // namespace

template <int Version>
Location Lexer<Version>::location(std::size_t index) const {
  return {static_cast<std::uint32_t>(index), proc_span_};
}

// The next `n` bytes as a token value, spanning them.
template <int Version>
Spanned<Bytes> Lexer<Version>::take(std::size_t n) {
  const Span span = location(next_).to(location(next_ + n - 1));
  const Bytes value = bytes_.subspan(next_, n);
  next_ += n;
  return spanned(value, span);
}

template <int Version>
std::optional<Element> Lexer<Version>::next() {
  if constexpr (Version == 1) {
    if (second_bracket_location_) {
      const Location second = *second_bracket_location_;
      second_bracket_location_.reset();
      return Token{Token::Bracket{BracketKind::Opening, second}};
    }
  }
  if (nesting_error_) return std::unexpected(*nesting_error_);
  if (next_ == bytes_.size()) return std::nullopt;

  const std::uint8_t b = bytes_[next_];
  const Location here = location(next_);
  if (b == '[') return opening_bracket();
  if (Version == 2 && b == '\\') return escape();
  if (b == ']' && depth_ > 0) {
    --depth_;
    ++next_;
    return Token{Token::Bracket{BracketKind::Closing, here}};
  }

  std::size_t n = 1;
  if (depth_ > 0) {
    // A component part: a run of whitespace or of anything else, up to the next bracket or
    // backslash (in version 1 the backslash then begins the next part).
    const bool whitespace = is_whitespace(b);
    while (next_ + n < bytes_.size()) {
      const std::uint8_t following = bytes_[next_ + n];
      if (following == '[' || following == '\\' || following == ']' ||
          is_whitespace(following) != whitespace) {
        break;
      }
      ++n;
    }
    const ComponentKind kind =
        whitespace ? ComponentKind::Whitespace : ComponentKind::NotWhitespace;
    return Token{Token::ComponentPart{kind, take(n)}};
  }
  // A literal runs up to the next opening bracket or, in version 2, backslash; a `]` with no
  // bracket open is literal text.
  while (next_ + n < bytes_.size()) {
    const std::uint8_t following = bytes_[next_ + n];
    if (following == '[' || (Version == 2 && following == '\\')) break;
    ++n;
  }
  return Token{Token::Literal{take(n)}};
}

template <int Version>
Element Lexer<Version>::opening_bracket() {
  const Location here = location(next_);
  if (Version == 1 && next_ + 1 < bytes_.size() && bytes_[next_ + 1] == '[') {
    // An escaped bracket: two opening tokens that open nothing.
    second_bracket_location_ = location(next_ + 1);
    next_ += 2;
    return Token{Token::Bracket{BracketKind::Opening, here}};
  }
  if (depth_ == std::numeric_limits<std::uint8_t>::max()) {
    nesting_error_ = here.error(kNestedTooDeeply);
    return std::unexpected(*nesting_error_);
  }
  ++depth_;
  ++next_;
  return Token{Token::Bracket{BracketKind::Opening, here}};
}

// Version 2: `\[`, `\]` or `\\`, standing for the byte after the backslash.
template <int Version>
Element Lexer<Version>::escape() {
  const Location backslash = location(next_);
  if (next_ + 1 == bytes_.size()) {
    ++next_;
    return std::unexpected(backslash.error("unexpected end of input"));
  }
  const std::uint8_t escaped = bytes_[next_ + 1];
  if (escaped != '[' && escaped != ']' && escaped != '\\') {
    const Location at = location(next_ + 1);
    next_ += 2;
    return std::unexpected(at.error("invalid escape sequence"));
  }
  const Spanned<Bytes> value =
      spanned(bytes_.subspan(next_ + 1, 1), backslash.to(location(next_ + 1)));
  next_ += 2;
  if (depth_ == 0) return Token{Token::Literal{value}};
  return Token{Token::ComponentPart{ComponentKind::NotWhitespace, value}};
}

template <int Version>
const std::optional<Element>& Lexed<Version>::peek() {
  if (!peeked_) {
    lookahead_ = lexer_.next();
    peeked_ = true;
  }
  return lookahead_;
}

template <int Version>
std::optional<Element> Lexed<Version>::next() {
  peek();
  peeked_ = false;
  return std::move(lookahead_);
}

template <int Version>
std::optional<Spanned<Bytes>> Lexed<Version>::next_if_component_part(ComponentKind kind) {
  const std::optional<Element>& element = peek();
  if (!element || !*element) return std::nullopt;
  const auto* part = std::get_if<Token::ComponentPart>(&(*element)->value);
  if (part == nullptr || part->kind != kind) return std::nullopt;
  const Spanned<Bytes> value = part->value;
  next();
  return value;
}

template <int Version>
std::optional<Location> Lexed<Version>::peek_bracket(BracketKind kind) {
  const std::optional<Element>& element = peek();
  if (!element || !*element) return std::nullopt;
  const auto* bracket = std::get_if<Token::Bracket>(&(*element)->value);
  if (bracket == nullptr || bracket->kind != kind) return std::nullopt;
  return bracket->location;
}

template <int Version>
std::optional<Spanned<Bytes>> Lexed<Version>::next_if_whitespace() {
  return next_if_component_part(ComponentKind::Whitespace);
}

template <int Version>
std::optional<Spanned<Bytes>> Lexed<Version>::next_if_not_whitespace() {
  return next_if_component_part(ComponentKind::NotWhitespace);
}

template <int Version>
std::optional<Location> Lexed<Version>::peek_opening_bracket() {
  return peek_bracket(BracketKind::Opening);
}

template <int Version>
std::optional<Location> Lexed<Version>::next_if_opening_bracket() {
  const std::optional<Location> location = peek_opening_bracket();
  if (location) next();
  return location;
}

template <int Version>
std::optional<Location> Lexed<Version>::peek_closing_bracket() {
  return peek_bracket(BracketKind::Closing);
}

template <int Version>
std::optional<Location> Lexed<Version>::next_if_closing_bracket() {
  const std::optional<Location> location = peek_closing_bracket();
  if (location) next();
  return location;
}

template class Lexer<1>;
template class Lexer<2>;
template class Lexed<1>;
template class Lexed<2>;

}  // namespace morvel_macros::format_description::lexer
