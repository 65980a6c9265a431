#include "src/format_description/lexer.hpp"

#include <cstring>
#include <limits>

namespace morvel_macros::format_description::lexer {
namespace {

// ASCII whitespace exactly: a vertical tab and every byte above 0x7F are not whitespace.
bool is_whitespace(std::uint8_t b) {
  return b == ' ' || b == '\t' || b == '\n' || b == '\f' || b == '\r';
}

// Where the literal text from `from` on ends: at the next `[` or escape character, else at the
// end. The short literals between components end within a few bytes, which are looked at
// before anything is searched for.
std::size_t literal_end(Bytes bytes, std::size_t from, detail::NextByte& bracket,
                        detail::NextByte& escape) {
  constexpr std::size_t kNear = 16;
  const std::size_t near_end = bytes.size() - from < kNear ? bytes.size() : from + kNear;
  for (std::size_t i = from; i < near_end; ++i) {
    if (bytes[i] == '[' || bytes[i] == escape.byte()) return i;
  }
  if (near_end == bytes.size()) return near_end;
  const std::size_t next_bracket = bracket.find(bytes, near_end);
  const std::size_t next_escape = escape.find(bytes, near_end);
  return next_bracket < next_escape ? next_bracket : next_escape;
}

}  // namespace

namespace detail {

std::size_t NextByte::find(Bytes bytes, std::size_t from) {
  if (!searched_ || at_ < from) {
    const void* found = std::memchr(bytes.data() + from, byte_, bytes.size() - from);
    at_ = found != nullptr
              ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data())
              : bytes.size();
    searched_ = true;
  }
  return at_;
}

// The next `n` bytes as a token value, spanning them.
Spanned<Bytes> Lexer::take(std::size_t n) {
  const Span span = location(next_).to(location(next_ + n - 1));
  const Bytes value = bytes_.subspan(next_, n);
  next_ += n;
  return spanned(value, span);
}

std::optional<Element> Lexer::next() {
  if (version_ == 1) {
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
  if (version_ == 2 && b == '\\') return escape();
  if (b == ']' && depth_ > 0) {
    --depth_;
    ++next_;
    return Token{Token::Bracket{BracketKind::Closing, here}};
  }

  if (depth_ > 0) {
    // A component part: a run of whitespace or of anything else, up to the next bracket or
    // backslash (in version 1 the backslash then begins the next part).
    const bool whitespace = is_whitespace(b);
    std::size_t n = 1;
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
  return Token{
      Token::Literal{take(literal_end(bytes_, next_ + 1, next_bracket_, next_escape_) - next_)}};
}

Element Lexer::opening_bracket() {
  const Location here = location(next_);
  if (version_ == 1 && next_ + 1 < bytes_.size() && bytes_[next_ + 1] == '[') {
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
Element Lexer::escape() {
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

}  // namespace detail

// Follows the lexer's bracket depth and counts where an item starts at depth 0: a literal
// run, an escape (version 2), a `[[` (version 1) or a bracket that opens a component.
std::size_t count_top_level_items(int version, Bytes bytes) {
  // Version 1 has no escape character: `[` stands in for one, as it is tested first.
  const std::uint8_t escape = version == 2 ? '\\' : '[';
  detail::NextByte next_bracket('[');
  detail::NextByte next_escape(escape);
  std::size_t count = 0;
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i];
    if (depth == 0) ++count;
    if (b == '[') {
      const bool escaped = version == 1 && i + 1 < bytes.size() && bytes[i + 1] == '[';
      if (!escaped) ++depth;
      i += escaped ? 2 : 1;
    } else if (b == escape) {
      i += 2;
    } else if (depth == 0) {
      i = literal_end(bytes, i + 1, next_bracket, next_escape);
    } else if (b == ']') {
      --depth;
      ++i;
    } else {
      do {
        ++i;
      } while (i < bytes.size() && bytes[i] != '[' && bytes[i] != ']' && bytes[i] != escape);
    }
  }
  return count;
}

}  // namespace morvel_macros::format_description::lexer
