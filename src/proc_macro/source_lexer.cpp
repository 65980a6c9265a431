#include "src/proc_macro/source_lexer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "src/internal_error.hpp"
#include "src/proc_macro/literal_lexer.hpp"
#include "src/proc_macro/source_cursor.hpp"
#include "src/proc_macro/unicode_ident.hpp"

namespace morvel_macros::proc_macro {

Span SourceSpans::add(ByteRange range) {
  ranges_.push_back(range);
  return Span::from_host(static_cast<std::uint32_t>(ranges_.size() - 1));
}

ByteRange SourceSpans::range(Span span) const {
  if (!span.is_host() || span.host_index() >= ranges_.size()) {
    throw InternalError("span has no range in this source");
  }
  return ranges_[span.host_index()];
}

namespace {

using detail::is_ident_continue;
using detail::is_ident_start;
using detail::lex_error;
using detail::SourceCursor;

// The characters that are punctuation tokens of their own; `'` is one only as the head of
// a lifetime.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?";

// Identifiers that cannot be written as raw identifiers.
constexpr std::array<std::string_view, 5> kNotRaw = {"_", "crate", "self", "super", "Self"};

bool is_punct_char(char32_t c) {
  return c < 0x80 && kPunctChars.find(static_cast<char>(c)) != kPunctChars.npos;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The Pattern_White_Space characters.
bool is_whitespace(char32_t c) {
  return (c >= '\t' && c <= '\r') || c == ' ' || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

// The text of a doc comment as the string literal of its `doc` attribute, escaped the way
// the compiler does it (`\'` included).
std::string doc_literal(std::string_view data) {
  std::string out = "\"";
  for (char ch : data) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char digits[4];
          auto [end, ec] = std::to_chars(digits, digits + sizeof digits, byte, 16);
          out += "\\u{" + std::string(digits, end) + "}";
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

// The text with every CR dropped. The compiler turns each CRLF into LF before it lexes, and
// rejects any other CR inside a token, so a token's CRs are all halves of CRLFs.
std::string without_cr(std::string_view text) {
  std::string out(text);
  std::erase(out, '\r');
  return out;
}

std::optional<Delimiter> opening(char32_t c) {
  switch (c) {
    case '(':
      return Delimiter::Parenthesis;
    case '[':
      return Delimiter::Bracket;
    case '{':
      return Delimiter::Brace;
    default:
      return std::nullopt;
  }
}

std::optional<Delimiter> closing(char32_t c) {
  switch (c) {
    case ')':
      return Delimiter::Parenthesis;
    case ']':
      return Delimiter::Bracket;
    case '}':
      return Delimiter::Brace;
    default:
      return std::nullopt;
  }
}

enum class DocStyle { None, Outer, Inner };

class Lexer {
 public:
  // Spans are registered at `base_offset` + the byte index in `source`, so that trees made
  // from a part of a file have the file's offsets.
  Lexer(std::string_view source, std::size_t start, SourceSpans& spans, std::size_t base_offset)
      : cursor_(source, start), spans_(spans), base_offset_(base_offset) {}

  Expected<TokenStream, LexError> run() {
    while (!cursor_.at_end()) {
      if (auto stepped = token(); !stepped) return Unexpected(stepped.error());
    }
    if (!open_.empty()) {
      const std::size_t at = open_.back().open;
      return lex_error("unclosed delimiter", at, at + 1);
    }
    return std::move(top_);
  }

 private:
  struct OpenGroup {
    Delimiter delimiter;
    std::size_t open;
    TokenStream stream;
  };

  Span span(std::size_t begin, std::size_t end) {
    return spans_.add({base_offset_ + begin, base_offset_ + end});
  }
  std::string_view slice(std::size_t begin) const {
    return cursor_.text().substr(begin, cursor_.pos() - begin);
  }
  void push(TokenTree tree) { (open_.empty() ? top_ : open_.back().stream).push(std::move(tree)); }
  void push_literal(std::size_t begin) {
    push(Literal(without_cr(slice(begin)), span(begin, cursor_.pos())));
  }

  // token := whitespace | comment | ident | literal | lifetime | delimiter | punct
  Expected<void, LexError> token() {
    const std::size_t begin = cursor_.pos();
    const char32_t c = cursor_.peek();
    if (is_whitespace(c)) {
      cursor_.bump();
      return {};
    }
    if (c == '/' && cursor_.peek(1) == '/') return line_comment();
    if (c == '/' && cursor_.peek(1) == '*') return block_comment();
    if (is_ident_start(c)) return ident_or_prefixed_literal();
    if (is_digit(c)) return literal(detail::lex_number(cursor_), begin);
    if (c == '\'') return lifetime_or_char();
    if (c == '"')
      return literal(detail::lex_quoted(cursor_, detail::QuotedKind::Str, begin), begin);
    if (auto delimiter = opening(c)) return open(*delimiter);
    if (auto delimiter = closing(c)) return close(*delimiter);
    cursor_.bump();
    if (is_punct_char(c)) {
      Punct punct(static_cast<char>(c), starts_punct() ? Spacing::Joint : Spacing::Alone);
      punct.set_span(span(begin, cursor_.pos()));
      push(punct);
      return {};
    }
    return lex_error("unknown start of token: " + detail::describe_char(c), begin, cursor_.pos());
  }

  Expected<void, LexError> literal(Expected<void, LexError> read, std::size_t begin) {
    if (!read) return read;
    push_literal(begin);
    return {};
  }

  // Whether the next token is a punct, the one case in which a punct before it is `Joint`.
  // A comment is not a token, and a lifetime's `'` and a doc comment's `#` are not
  // punctuation the compiler joins to.
  bool starts_punct() const {
    const char32_t c = cursor_.peek();
    if (c == '/' && (cursor_.peek(1) == '/' || cursor_.peek(1) == '*')) return false;
    return is_punct_char(c);
  }

  // Prefixed literals are tried before identifiers: `b"a"` is one literal, not `b` and `"a"`.
  Expected<void, LexError> ident_or_prefixed_literal() {
    using detail::QuotedKind;
    using detail::RawKind;
    const std::size_t begin = cursor_.pos();
    const char32_t c0 = cursor_.peek();
    const char32_t c1 = cursor_.peek(1);
    const char32_t c2 = cursor_.peek(2);
    const bool raw_after_first = c1 == '#' || c1 == '"';
    const bool raw_after_second = c1 == 'r' && (c2 == '#' || c2 == '"');
    if (c0 == 'r' && c1 == '#' && is_ident_start(c2)) return raw_ident();
    if (c0 == 'r' && raw_after_first) {
      cursor_.bump();
      return literal(detail::lex_raw_string(cursor_, RawKind::Str, begin), begin);
    }
    if ((c0 == 'b' || c0 == 'c') && raw_after_second) {
      cursor_.bump();
      cursor_.bump();
      return literal(
          detail::lex_raw_string(cursor_, c0 == 'b' ? RawKind::ByteStr : RawKind::CStr, begin),
          begin);
    }
    if ((c0 == 'b' && (c1 == '\'' || c1 == '"')) || (c0 == 'c' && c1 == '"')) {
      cursor_.bump();
      const QuotedKind kind = c0 == 'c'   ? QuotedKind::CStr
                              : c1 == '"' ? QuotedKind::ByteStr
                                          : QuotedKind::Byte;
      return literal(detail::lex_quoted(cursor_, kind, begin), begin);
    }

    cursor_.bump();
    cursor_.bump_while(is_ident_continue);
    const char32_t next = cursor_.peek();
    // Reserved for future literal and identifier forms.
    if (next == '#' || next == '"' || next == '\'') {
      return lex_error("prefix `" + std::string(slice(begin)) + "` is unknown", begin,
                       cursor_.pos());
    }
    push(Ident(std::string(slice(begin)), span(begin, cursor_.pos())));
    return {};
  }

  // raw_ident := "r#" ident
  Expected<void, LexError> raw_ident() {
    const std::size_t begin = cursor_.pos();
    cursor_.bump();
    cursor_.bump();
    cursor_.bump();
    cursor_.bump_while(is_ident_continue);
    const std::string_view name = slice(begin + 2);
    if (std::ranges::find(kNotRaw, name) != kNotRaw.end()) {
      return lex_error("`" + std::string(name) + "` cannot be a raw identifier", begin,
                       cursor_.pos());
    }
    push(Ident(std::string(slice(begin)), span(begin, cursor_.pos())));
    return {};
  }

  // lifetime := "'" ( ident | "r#" ident ), not followed by a closing `'`. It becomes a
  // `Joint` quote and the identifier, as the compiler hands it to macros.
  Expected<void, LexError> lifetime_or_char() {
    const std::size_t begin = cursor_.pos();
    const char32_t c1 = cursor_.peek(1);
    const bool can_be_lifetime = cursor_.peek(2) != '\'' && (is_ident_start(c1) || is_digit(c1));
    const SourceCursor quote = cursor_;
    if (!can_be_lifetime) return char_literal(begin);

    cursor_.bump();
    if (cursor_.peek() == 'r' && cursor_.peek(1) == '#' && is_ident_start(cursor_.peek(2))) {
      cursor_.bump();
      cursor_.bump();
    }
    const bool starts_with_number = is_digit(cursor_.peek());
    cursor_.bump();
    cursor_.bump_while(is_ident_continue);
    // `'ab'`: a character literal with too many characters, which it reports.
    if (cursor_.peek() == '\'') {
      cursor_ = quote;
      return char_literal(begin);
    }
    if (starts_with_number) {
      return lex_error("lifetimes cannot start with a number", begin, cursor_.pos());
    }
    // Both trees span the whole lifetime, as the compiler's do.
    const Span whole = span(begin, cursor_.pos());
    Punct tick('\'', Spacing::Joint);
    tick.set_span(whole);
    push(tick);
    push(Ident(std::string(slice(begin + 1)), whole));
    return {};
  }

  Expected<void, LexError> char_literal(std::size_t begin) {
    return literal(detail::lex_quoted(cursor_, detail::QuotedKind::Char, begin), begin);
  }

  // line_comment := "//" { any but line feed }; "///" (not "////") and "//!" are doc comments.
  Expected<void, LexError> line_comment() {
    const std::size_t begin = cursor_.pos();
    cursor_.bump();
    cursor_.bump();
    const DocStyle style = cursor_.peek() == '!'                             ? DocStyle::Inner
                           : cursor_.peek() == '/' && cursor_.peek(1) != '/' ? DocStyle::Outer
                                                                             : DocStyle::None;
    cursor_.bump_while([](char32_t c) { return c != '\n'; });
    if (style == DocStyle::None) return {};
    std::string_view data = slice(begin + 3);
    // The CR of a CRLF line end is not part of the comment.
    if (data.ends_with('\r')) data.remove_suffix(1);
    if (const std::size_t cr = data.find('\r'); cr != data.npos) {
      return lex_error("bare CR not allowed in doc-comment", begin + 3 + cr, begin + 4 + cr);
    }
    push_doc(style, std::string(data), begin);
    return {};
  }

  // block_comment := "/*" { block_comment | any } "*/"; "/**" (not "/***" or "/**/") and "/*!"
  // are doc comments.
  Expected<void, LexError> block_comment() {
    const std::size_t begin = cursor_.pos();
    cursor_.bump();
    cursor_.bump();
    const char32_t c0 = cursor_.peek();
    const char32_t c1 = cursor_.peek(1);
    const DocStyle style = c0 == '!'                             ? DocStyle::Inner
                           : c0 == '*' && c1 != '*' && c1 != '/' ? DocStyle::Outer
                                                                 : DocStyle::None;
    for (std::size_t depth = 1; depth > 0;) {
      const char32_t c = cursor_.bump();
      if (c == SourceCursor::kEnd) {
        return lex_error(style == DocStyle::None ? "unterminated block comment"
                                                 : "unterminated block doc-comment",
                         begin, cursor_.pos(), "E0758");
      }
      if (c == '/' && cursor_.eat('*')) ++depth;
      if (c == '*' && cursor_.eat('/')) --depth;
    }
    if (style == DocStyle::None) return {};
    const std::string_view data = cursor_.text().substr(begin + 3, cursor_.pos() - begin - 5);
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n')) {
        return lex_error("bare CR not allowed in block doc-comment", begin + 3 + i, begin + 4 + i);
      }
    }
    push_doc(style, without_cr(data), begin);
    return {};
  }

  // A doc comment is the attribute `#[doc = "..."]` (`#![doc = "..."]` for an inner one),
  // every tree spanning the whole comment.
  void push_doc(DocStyle style, const std::string& data, std::size_t begin) {
    const Span whole = span(begin, cursor_.pos());
    auto punct = [whole](char ch) {
      Punct p(ch, Spacing::Alone);
      p.set_span(whole);
      return p;
    };
    push(punct('#'));
    if (style == DocStyle::Inner) push(punct('!'));
    TokenStream attribute;
    attribute.push(Ident("doc", whole));
    attribute.push(punct('='));
    attribute.push(Literal(doc_literal(data), whole));
    Group group(Delimiter::Bracket, std::move(attribute));
    group.set_span(whole);
    push(std::move(group));
  }

  Expected<void, LexError> open(Delimiter delimiter) {
    const std::size_t at = cursor_.pos();
    if (open_.size() >= kMaxGroupDepth) {
      return lex_error("too many nested delimiters: at most " + std::to_string(kMaxGroupDepth) +
                           " may be open at once",
                       at, at + 1);
    }
    cursor_.bump();
    open_.push_back({delimiter, at, TokenStream()});
    return {};
  }

  Expected<void, LexError> close(Delimiter delimiter) {
    const std::size_t at = cursor_.pos();
    const auto ch = static_cast<char>(cursor_.bump());
    if (open_.empty()) {
      return lex_error(std::string("unexpected closing delimiter: `") + ch + "`", at, at + 1);
    }
    if (open_.back().delimiter != delimiter) {
      return lex_error(std::string("mismatched closing delimiter: `") + ch + "`", at, at + 1);
    }
    OpenGroup closed = std::move(open_.back());
    open_.pop_back();
    Group group(closed.delimiter, std::move(closed.stream));
    group.set_span(span(closed.open, cursor_.pos()));
    push(std::move(group));
    return {};
  }

  SourceCursor cursor_;
  SourceSpans& spans_;
  std::size_t base_offset_;
  std::vector<OpenGroup> open_;
  TokenStream top_;
};

}  // namespace

namespace detail {

std::size_t tokens_begin(std::string_view source) {
  // A byte order mark at the start of a file is not part of its text.
  const std::size_t start = source.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  if (source.substr(start, 2) != "#!") return start;
  SourceCursor cursor(source, start + 2);
  while (!cursor.at_end()) {
    const char32_t c = cursor.peek();
    if (is_whitespace(c)) {
      cursor.bump();
      continue;
    }
    if (c != '/' || (cursor.peek(1) != '/' && cursor.peek(1) != '*')) break;
    // Plain comments are passed over, doc comments are tokens.
    const char32_t kind = cursor.peek(1);
    const char32_t c2 = cursor.peek(2);
    const char32_t c3 = cursor.peek(3);
    const bool doc = kind == '/' ? c2 == '!' || (c2 == '/' && c3 != '/')
                                 : c2 == '!' || (c2 == '*' && c3 != '*' && c3 != '/');
    if (doc) break;
    cursor.bump();
    cursor.bump();
    if (kind == '/') {
      cursor.bump_while([](char32_t ch) { return ch != '\n'; });
      continue;
    }
    for (std::size_t depth = 1; depth > 0 && !cursor.at_end();) {
      const char32_t ch = cursor.bump();
      if (ch == '/' && cursor.eat('*')) ++depth;
      if (ch == '*' && cursor.eat('/')) --depth;
    }
  }
  if (cursor.peek() == '[') return start;
  // The shebang line runs to its line end, a CRLF's CR excluded.
  std::size_t end = source.find('\n', start);
  if (end == source.npos) end = source.size();
  if (end > start && source[end - 1] == '\r' && end < source.size()) --end;
  return end;
}

}  // namespace detail

Expected<TokenStream, LexError> lex(std::string_view source, SourceSpans& spans,
                                    std::size_t base_offset) {
  auto offset = [base_offset](LexError error) {
    auto shift = [base_offset](ByteRange& range) {
      range.begin += base_offset;
      range.end += base_offset;
    };
    shift(error.range);
    for (LexLabel& label : error.labels) shift(label.range);
    return Unexpected(std::move(error));
  };
  if (const auto bad = detail::find_invalid_utf8(source)) {
    return offset({"stream did not contain valid UTF-8", {*bad, *bad + 1}});
  }
  auto trees = Lexer(source, detail::tokens_begin(source), spans, base_offset).run();
  if (!trees) return offset(std::move(trees).error());
  return trees;
}

}  // namespace morvel_macros::proc_macro
