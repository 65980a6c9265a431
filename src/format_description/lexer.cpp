#include "src/format_description/lexer.hpp"

#include <array>
#include <cstring>
#include <limits>

namespace morvel_macros::format_description::lexer {
namespace {

/// What a byte inside brackets does to a component part.
enum class ByteClass : std::uint8_t {
  Other,
  /// ASCII whitespace exactly: a vertical tab and every byte above 0x7F are not whitespace.
  Whitespace,
  /// `[`, `]` and the backslash, which end any part.
  Stop,
};

// One load per byte instead of eight comparisons: component parts are scanned byte by byte.
constexpr auto kByteClass = [] {
  std::array<ByteClass, 256> table{};
  for (const char b : {' ', '\t', '\n', '\f', '\r'}) {
    table[static_cast<std::uint8_t>(b)] = ByteClass::Whitespace;
  }
  for (const char b : {'[', ']', '\\'}) table[static_cast<std::uint8_t>(b)] = ByteClass::Stop;
  return table;
}();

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

Read Lexer::fail(Error error) {
  error_ = error;
  return Read::Error;
}

// A version 1 `[[` leaves its second bracket to come, and a refused bracket stops the lexer:
// neither is looked for on the way of every other token.
Read Lexer::read_unusual(Token& token) {
  if (second_bracket_location_) {
    token = {TokenKind::OpeningBracket, bytes_at(second_bracket_location_->byte, 1)};
    second_bracket_location_.reset();
    unusual_ = nesting_error_.has_value();
    return Read::Value;
  }
  return fail(*nesting_error_);
}

Read Lexer::unusual_bracket(Token& token) {
  if (version_ == 1 && next_ + 1 < bytes_.size() && bytes_[next_ + 1] == '[') {
    // An escaped bracket: two opening tokens that open nothing.
    second_bracket_location_ = location(next_ + 1);
    unusual_ = true;
    token = {TokenKind::OpeningBracket, bytes_at(next_, 1)};
    next_ += 2;
    return Read::Value;
  }
  nesting_error_ = location(next_).error(kNestedTooDeeply);
  unusual_ = true;
  return fail(*nesting_error_);
}

Read Lexer::read(Token& token) {
  if (unusual_) return read_unusual(token);
  if (next_ == bytes_.size()) return Read::End;

  const std::uint8_t b = bytes_[next_];
  TokenKind kind = TokenKind::OpeningBracket;
  std::size_t n = 1;
  if (b == '[') {
    if ((version_ == 1 && next_ + 1 < bytes_.size() && bytes_[next_ + 1] == '[') ||
        depth_ == std::numeric_limits<std::uint8_t>::max()) {
      return unusual_bracket(token);
    }
    ++depth_;
  } else if (version_ == 2 && b == '\\') {
    return escape(token);
  } else if (b == ']' && depth_ > 0) {
    --depth_;
    kind = TokenKind::ClosingBracket;
  } else if (depth_ > 0) {
    // A component part: a run of whitespace or of anything else, up to the next bracket or
    // backslash (in version 1 the backslash then begins the next part).
    const bool whitespace = kByteClass[b] == ByteClass::Whitespace;
    const ByteClass same = whitespace ? ByteClass::Whitespace : ByteClass::Other;
    const std::uint8_t* const first = bytes_.data() + next_;
    const std::uint8_t* const end = bytes_.data() + bytes_.size();
    const std::uint8_t* last = first + 1;
    while (last != end && kByteClass[*last] == same) ++last;
    n = static_cast<std::size_t>(last - first);
    kind = whitespace ? TokenKind::Whitespace : TokenKind::NotWhitespace;
  } else {
    return literal(token);
  }
  token = {kind, bytes_at(next_, n)};
  next_ += n;
  return Read::Value;
}

// A literal runs up to the next opening bracket or, in version 2, backslash; a `]` with no
// bracket open is literal text.
Read Lexer::literal(Token& token) {
  const std::size_t n = literal_end(bytes_, next_ + 1, next_bracket_, next_escape_) - next_;
  token = {TokenKind::Literal, bytes_at(next_, n)};
  next_ += n;
  return Read::Value;
}

// Version 2: `\[`, `\]` or `\\`, standing for the byte after the backslash.
Read Lexer::escape(Token& token) {
  const Location backslash = location(next_);
  if (next_ + 1 == bytes_.size()) {
    ++next_;
    return fail(backslash.error("unexpected end of input"));
  }
  const std::uint8_t escaped = bytes_[next_ + 1];
  if (escaped != '[' && escaped != ']' && escaped != '\\') {
    const Location at = location(next_ + 1);
    next_ += 2;
    return fail(at.error("invalid escape sequence"));
  }
  token.kind = depth_ == 0 ? TokenKind::Literal : TokenKind::NotWhitespace;
  token.value = spanned(bytes_.subspan(next_ + 1, 1), backslash.to(location(next_ + 1)));
  next_ += 2;
  return Read::Value;
}

}  // namespace detail

std::size_t top_level_items_at_most(int version, Bytes bytes) {
  if (bytes.empty()) return 1;
  const std::uint8_t escape = version == 2 ? '\\' : '[';
  // Literal text up to the first such byte is passed at the speed of a search.
  detail::NextByte next_bracket('[');
  detail::NextByte next_escape(escape);
  // Comparisons, not std::min: <algorithm> costs each unity file including it a sixth of its
  // compile time.
  const std::size_t bracket_at = next_bracket.find(bytes, 0);
  const std::size_t escape_at = next_escape.find(bytes, 0);
  const std::size_t first = bracket_at < escape_at ? bracket_at : escape_at;
  // The rest is counted with no branch into a byte per run of bytes, so that the compiler
  // counts many bytes a step; a run is as many such steps as a byte's count can take.
  constexpr std::size_t kRun = 240;
  std::size_t starts = 0;
  for (std::size_t from = first; from < bytes.size(); from += kRun) {
    const std::size_t to = from + kRun < bytes.size() ? from + kRun : bytes.size();
    std::uint8_t in_run = 0;
    for (std::size_t i = from; i < to; ++i) {
      in_run += static_cast<int>(bytes[i] == '[') | static_cast<int>(bytes[i] == escape);
    }
    starts += in_run;
  }
  return 2 * starts + 1;
}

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
      // Stopping at a backslash in version 1 too only splits the run.
      do {
        ++i;
      } while (i < bytes.size() && kByteClass[bytes[i]] != ByteClass::Stop);
    }
  }
  return count;
}

}  // namespace morvel_macros::format_description::lexer
