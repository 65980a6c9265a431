#include "src/proc_macro/source_lexer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "src/internal_error.hpp"
#include "src/proc_macro/confusables_table.hpp"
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

using detail::is_emoji;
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

Optional<Delimiter> opening(char32_t c) {
  switch (c) {
    case '(':
      return Delimiter::Parenthesis;
    case '[':
      return Delimiter::Bracket;
    case '{':
      return Delimiter::Brace;
    default:
      return kNone;
  }
}

Optional<Delimiter> closing(char32_t c) {
  switch (c) {
    case ')':
      return Delimiter::Parenthesis;
    case ']':
      return Delimiter::Bracket;
    case '}':
      return Delimiter::Brace;
    default:
      return kNone;
  }
}

enum class DocStyle { None, Outer, Inner };

class Lexer {
 public:
  // Spans are registered at `base_offset` + the byte index in `source`, so that trees made
  // from a part of a file have the file's offsets.
  Lexer(std::string_view source, std::size_t start, SourceSpans& spans, std::size_t base_offset,
        Edition edition, LateLexErrors* late = nullptr)
      : cursor_(source, start),
        spans_(spans),
        base_offset_(base_offset),
        edition_(edition),
        start_(start),
        late_(late) {}

  Expected<TokenStream, LexError> run() {
    while (!cursor_.at_end()) {
      if (auto stepped = token(); !stepped) return Unexpected(stepped.error());
    }
    if (!unmatched_.empty() || unexpected_close_ || !open_.empty()) return delimiter_error();
    return std::move(top_);
  }

  // Makes the lexer keep what rustc's delimiter errors mention beyond the open groups: the
  // brace blocks closed so far. Only a second run over text that failed does that.
  void keep_blocks() { keep_blocks_ = true; }

 private:
  struct OpenGroup {
    Delimiter delimiter;
    std::size_t open;
    TokenStream stream;
  };

  // A closing delimiter that did not match the innermost open group, which rustc reports
  // once the whole file is lexed, having closed that group there.
  struct Unmatched {
    Delimiter found;
    std::size_t at;
    std::size_t unclosed;
    Optional<std::size_t> candidate;
  };

  // A pair of braces, `{` at `open` and `}` at `close`.
  struct Block {
    std::size_t open;
    std::size_t close;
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
    if (c == '#' && edition_ >= Edition::Rust2024 &&
        (cursor_.peek(1) == '"' || cursor_.peek(1) == '#')) {
      return reserved_guarded_string();
    }
    if (auto delimiter = opening(c)) return open(*delimiter);
    if (auto delimiter = closing(c)) return close(*delimiter);
    cursor_.bump();
    if (is_punct_char(c)) {
      Punct punct(static_cast<char>(c), starts_punct() ? Spacing::Joint : Spacing::Alone);
      punct.set_span(span(begin, cursor_.pos()));
      push(punct);
      return {};
    }
    if (is_emoji(c)) return emoji_identifier(begin);
    return unknown_token(c, begin);
  }

  // A character that starts no token, the cursor past it; rustc marks it with the same ones
  // right after it and, for a look-alike of ASCII text, suggests that text.
  [[gnu::noinline]] Unexpected<LexError> unknown_token(char32_t c, std::size_t begin) {
    std::size_t repeats = 0;
    for (; cursor_.peek() == c; ++repeats) cursor_.bump();
    const std::size_t end = cursor_.pos();
    LexError error{"unknown start of token: " + detail::describe_char(c), {begin, end}};
    if (c == 0) {
      error.helps.emplace_back(
          "source files must contain UTF-8 encoded text, unexpected null bytes might occur when "
          "a different encoding is used");
    }
    if (repeats > 0) {
      error.notes.push_back(repeats == 1
                                ? "character appears once more"
                                : "character appears " + std::to_string(repeats) + " more times");
    }
    const auto confusable =
        std::ranges::lower_bound(detail::kConfusables, c, {}, &detail::Confusable::character);
    if (confusable == detail::kConfusables.end() || confusable->character != c) {
      return Unexpected(std::move(error));
    }
    const std::string_view text = cursor_.text();
    const std::string_view character = text.substr(begin, (end - begin) / (repeats + 1));
    auto named = [](std::string_view ch, std::string_view name) {
      return "'" + std::string(ch) + "' (" + std::string(name) + ")";
    };
    const std::string ascii = named(confusable->ascii, confusable->ascii_name);
    // Text between a left and a right double quotation mark was meant as a string.
    constexpr std::string_view kRightQuote = "\u201D";
    const std::size_t right = text.find(kRightQuote, begin + character.size());
    if (c == U'\u201C' && right != text.npos) {
      const std::size_t after = right + kRightQuote.size();
      error.suggestions.push_back(
          {"Unicode characters " + named(character, confusable->name) + " and " +
               named(kRightQuote, "Right Double Quotation Mark") + " look like " + ascii +
               ", but are not",
           {{{begin, after},
             "\"" +
                 std::string(
                     text.substr(begin + character.size(), right - begin - character.size())) +
                 "\""}}});
    } else {
      std::string replacement;
      for (std::size_t i = 0; i <= repeats; ++i) replacement += confusable->ascii;
      error.suggestions.push_back({"Unicode character " + named(character, confusable->name) +
                                       " looks like " + ascii + ", but it is not",
                                   {{{begin, end}, std::move(replacement)}}});
    }
    return Unexpected(std::move(error));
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

  // Since edition 2024, `#` before a string or another `#` is reserved: `#"a"#`, `##"a"##`
  // (with the suffix after it) and `##`. The string's text is not checked, as the compiler
  // reports the reserved form and nothing inside it.
  Expected<void, LexError> reserved_guarded_string() {
    const std::size_t begin = cursor_.pos();
    std::size_t hashes = 0;
    while (cursor_.eat('#')) ++hashes;
    if (cursor_.peek() != '"') {
      return lex_error("reserved multi-hash token is forbidden", begin, begin + 2);
    }
    const std::size_t quote = cursor_.pos();
    cursor_.bump();
    for (char32_t c = cursor_.bump(); c != '"'; c = cursor_.bump()) {
      if (c == SourceCursor::kEnd) {
        return lex_error("unterminated double quote string", quote, cursor_.text().size(), "E0765");
      }
      if (c == '\\') cursor_.bump();
    }
    for (std::size_t closing = 0; closing < hashes && cursor_.eat('#'); ++closing) {
    }
    detail::eat_literal_suffix(cursor_);
    return lex_error("invalid string literal", begin, cursor_.pos());
  }

  // Prefixed literals are tried before identifiers: `b"a"` is one literal, not `b` and `"a"`.
  // Before edition 2021 there are no C strings: `c"a"` is the identifier `c` and a string.
  Expected<void, LexError> ident_or_prefixed_literal() {
    using detail::QuotedKind;
    using detail::RawKind;
    const std::size_t begin = cursor_.pos();
    const char32_t c0 = cursor_.peek();
    const char32_t c1 = cursor_.peek(1);
    const char32_t c2 = cursor_.peek(2);
    const bool raw_after_first = c1 == '#' || c1 == '"';
    const bool raw_after_second = c1 == 'r' && (c2 == '#' || c2 == '"');
    const bool c_strings = edition_ >= Edition::Rust2021;
    if (c0 == 'r' && c1 == '#' && is_ident_start(c2)) return raw_ident();
    if (c0 == 'r' && raw_after_first) {
      cursor_.bump();
      return literal(detail::lex_raw_string(cursor_, RawKind::Str, begin), begin);
    }
    if ((c0 == 'b' || (c0 == 'c' && c_strings)) && raw_after_second) {
      cursor_.bump();
      cursor_.bump();
      return literal(
          detail::lex_raw_string(cursor_, c0 == 'b' ? RawKind::ByteStr : RawKind::CStr, begin),
          begin);
    }
    if ((c0 == 'b' && (c1 == '\'' || c1 == '"')) || (c0 == 'c' && c1 == '"' && c_strings)) {
      cursor_.bump();
      const QuotedKind kind = c0 == 'c'   ? QuotedKind::CStr
                              : c1 == '"' ? QuotedKind::ByteStr
                                          : QuotedKind::Byte;
      return literal(detail::lex_quoted(cursor_, kind, begin), begin);
    }

    cursor_.bump();
    cursor_.bump_while(is_ident_continue);
    const char32_t next = cursor_.peek();
    if (next >= 0x80 && is_emoji(next)) return emoji_identifier(begin);
    // Reserved for future literal and identifier forms since edition 2021; before it the
    // `#`, string or character after the identifier is a token of its own.
    if (edition_ >= Edition::Rust2021 && (next == '#' || next == '"' || next == '\'')) {
      return unknown_prefix(begin);
    }
    push(Ident(std::string(slice(begin)), span(begin, cursor_.pos())));
    return {};
  }

  // An identifier directly before `#`, `"` or `'`, with rustc's guess at what was meant.
  [[gnu::noinline]] Unexpected<LexError> unknown_prefix(std::size_t begin) const {
    const std::size_t end = cursor_.pos();
    const std::string prefix(slice(begin));
    LexError error{"prefix `" + prefix + "` is unknown", {begin, end}};
    error.labels.push_back({{begin, end}, true, "unknown prefix"});
    error.notes.emplace_back("prefixed identifiers and literals are reserved since Rust 2021");
    if (prefix == "rb" || prefix == "rc") {
      const bool bytes = prefix == "rb";
      error.suggestions.push_back(
          {bytes ? "use `br` for a raw byte string" : "use `cr` for a raw C-string",
           {{{begin, end}, bytes ? "br" : "cr"}}});
    } else if (cursor_.peek() == '\'' && lifetime_counts(end) && cursor_.peek(2) != '\'' &&
               cursor_.text().substr(*last_lifetime_, end - *last_lifetime_).find('\n') ==
                   std::string_view::npos) {
      // `'hello world'`: a lifetime, then this prefix before a quote on the same line.
      error.suggestions.push_back(meant_string(end));
    } else {
      error.suggestions.push_back({"consider inserting whitespace here", {{{end, end}, " "}}});
    }
    return Unexpected(std::move(error));
  }

  // Whether the last lifetime may have opened a string that a quote at `at` closes. rustc
  // forgets a lifetime at a `;`, a comment or a closing delimiter; this looks for those among
  // the characters between, and for quotes, which may hide them, taking any for a reason to
  // forget.
  bool lifetime_counts(std::size_t at) const {
    if (!last_lifetime_) return false;
    const std::string_view between =
        cursor_.text().substr(*last_lifetime_ + 1, at - *last_lifetime_ - 1);
    return between.find_first_of(";)]}/\"'") == std::string_view::npos;
  }

  // rustc's guess that a lifetime and the quote at `quote` were meant as a string's quotes.
  [[gnu::noinline]] LexSuggestion meant_string(std::size_t quote) const {
    return {"if you meant to write a string literal, use double quotes",
            {{{*last_lifetime_, *last_lifetime_ + 1}, "\""}, {{quote, quote + 1}, "\""}}};
  }

  // An identifier with emoji in it, the cursor past its first emoji or its part before one:
  // it runs on over identifier characters, emoji and zero-width joiners.
  [[gnu::noinline]] Expected<void, LexError> emoji_identifier(std::size_t begin) {
    constexpr char32_t kZeroWidthJoiner = 0x200D;
    cursor_.bump_while(
        [](char32_t c) { return is_ident_continue(c) || is_emoji(c) || c == kZeroWidthJoiner; });
    // An emoji alone that looks like punctuation (`➖`) is an unknown token to rustc.
    if (SourceCursor one(cursor_.text(), begin);
        one.bump() != SourceCursor::kEnd && one.pos() == cursor_.pos()) {
      const char32_t c = SourceCursor(cursor_.text(), begin).peek();
      if (std::ranges::binary_search(detail::kConfusables, c, {}, &detail::Confusable::character)) {
        return unknown_token(c, begin);
      }
    }
    if (late_ != nullptr) {
      late_->emoji_identifiers.push_back({base_offset_ + begin, base_offset_ + cursor_.pos()});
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
  // `Joint` quote and the identifier, as the compiler hands it to macros. Raw lifetimes, and
  // the reserved prefix `'a#`, are those of edition 2021 on; before it `'r#a` is the lifetime
  // `'r`, then `#` and `a`. A lifetime that starts with a number is no prefix: `'1a#` is that
  // lifetime, then `#`.
  Expected<void, LexError> lifetime_or_char() {
    const std::size_t begin = cursor_.pos();
    const char32_t c1 = cursor_.peek(1);
    const bool can_be_lifetime = cursor_.peek(2) != '\'' && (is_ident_start(c1) || is_digit(c1));
    const SourceCursor quote = cursor_;
    if (!can_be_lifetime) return char_literal(begin);

    cursor_.bump();
    const bool since_2021 = edition_ >= Edition::Rust2021;
    const bool raw = since_2021 && cursor_.peek() == 'r' && cursor_.peek(1) == '#' &&
                     is_ident_start(cursor_.peek(2));
    if (raw) {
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
      if (auto put_aside = numeric_lifetime(begin); !put_aside) return put_aside;
    }
    if (raw && std::ranges::find(kNotRaw, slice(begin + 3)) != kNotRaw.end()) {
      return lex_error("`" + std::string(slice(begin + 3)) + "` cannot be a raw lifetime", begin,
                       cursor_.pos());
    }
    if (!raw && !starts_with_number && since_2021 && cursor_.peek() == '#') {
      return lex_error("prefix `" + std::string(slice(begin)) + "` is unknown", begin,
                       cursor_.pos());
    }
    last_lifetime_ = begin;
    // Both trees span the whole lifetime, as the compiler's do.
    const Span whole = span(begin, cursor_.pos());
    Punct tick('\'', Spacing::Joint);
    tick.set_span(whole);
    push(tick);
    push(Ident(std::string(slice(begin + 1)), whole));
    return {};
  }

  // A lifetime that starts with a number, the cursor past it: put aside for the end, or an
  // error when there is nowhere to put it.
  [[gnu::noinline]] Expected<void, LexError> numeric_lifetime(std::size_t begin) {
    if (late_ == nullptr) {
      return lex_error("lifetimes cannot start with a number", begin, cursor_.pos());
    }
    late_->numeric_lifetimes.push_back({base_offset_ + begin, base_offset_ + cursor_.pos()});
    return {};
  }

  Expected<void, LexError> char_literal(std::size_t begin) {
    auto read = detail::lex_quoted(cursor_, detail::QuotedKind::Char, begin);
    // An unclosed quote after a lifetime: rustc guesses that the two were a string's quotes.
    if (!read && read.error().code == "E0762" && lifetime_counts(begin)) {
      read.error().suggestions.push_back(meant_string(begin));
    }
    return literal(std::move(read), begin);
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
    // The CR of a CRLF line end is not part of the comment; a CR that ends the file is bare.
    if (data.ends_with('\r') && !cursor_.at_end()) data.remove_suffix(1);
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
        return unterminated_block_comment(begin, style == DocStyle::None
                                                     ? "unterminated block comment"
                                                     : "unterminated block doc-comment");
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

  // A block comment that runs to the end of the text. When a nested comment in it was closed,
  // rustc points at the last one closed, which may have been meant to close this one.
  [[gnu::noinline]] Unexpected<LexError> unterminated_block_comment(std::size_t begin,
                                                                    std::string message) const {
    const std::string_view text = cursor_.text().substr(begin);
    LexError error{message, {begin, cursor_.text().size()}, "E0758"};
    std::vector<std::size_t> opened;
    Optional<std::pair<std::size_t, std::size_t>> last_nested;
    // Pairs are looked for at every byte, overlapping ones too, as rustc looks for them.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] == '/' && text[i + 1] == '*') opened.push_back(i);
      if (text[i] == '*' && text[i + 1] == '/') {
        last_nested.reset();
        if (!opened.empty()) {
          last_nested = std::pair(opened.back(), i);
          opened.pop_back();
        }
      }
    }
    if (last_nested) {
      const auto [open, close] = *last_nested;
      error.labels = {
          {{begin, begin + 2}, false, std::move(message)},
          {{begin + open, begin + open + 2},
           false,
           "...as last nested comment starts here, maybe you want to close this instead?"},
          {{begin + close, begin + close + 2},
           false,
           "...and last nested comment terminates here."},
          {error.range, true, {}},
      };
    }
    return Unexpected(std::move(error));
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
    if (open_.empty() || open_.back().delimiter != delimiter) {
      recover_mismatch(delimiter, at);
      return {};
    }
    cursor_.bump();
    OpenGroup closed = std::move(open_.back());
    open_.pop_back();
    if (keep_blocks_) keep_block(closed, at);
    Group group(closed.delimiter, std::move(closed.stream));
    group.set_span(span(closed.open, cursor_.pos()));
    push(std::move(group));
    return {};
  }

  // Keeps a brace block that `}` at `at` closes, and whether it is `{}` on one line.
  [[gnu::noinline]] void keep_block(const OpenGroup& closed, std::size_t at) {
    if (closed.delimiter != Delimiter::Brace) return;
    blocks_.push_back({closed.open, at});
    const std::string_view inside = cursor_.text().substr(closed.open, at - closed.open);
    if (closed.stream.empty() && inside.find('\n') == inside.npos) {
      empty_blocks_.push_back({closed.open, at + 1});
    }
  }

  // Goes on past a closing delimiter that does not match the innermost group as rustc does:
  // the group ends there, and the delimiter is left for an outer group of its kind, if one is
  // open, to close. It is recorded once, however many groups it ends. At the top level, rustc
  // stops: the run ends there.
  [[gnu::noinline]] void recover_mismatch(Delimiter delimiter, std::size_t at) {
    if (open_.empty()) {
      unexpected_close_ = {delimiter, at};
      cursor_ = SourceCursor(cursor_.text(), cursor_.text().size());
      return;
    }
    if (unmatched_.empty() || unmatched_.back().at != at) {
      Unmatched unmatched{delimiter, at, open_.back().open, kNone};
      // The last open group of the delimiter's kind that is indented as it is.
      for (const OpenGroup& group : open_) {
        if (group.delimiter == delimiter && same_indentation(at, group.open)) {
          unmatched.candidate = group.open;
        }
      }
      unmatched_.push_back(unmatched);
    }
    open_.pop_back();
    if (std::ranges::none_of(open_, [&](const OpenGroup& g) { return g.delimiter == delimiter; })) {
      cursor_.bump();
    }
  }

  // Whether the lines of two places are indented alike: the same count of whitespace bytes
  // before them, from their line's start.
  bool same_indentation(std::size_t a, std::size_t b) const {
    return indentation(a) == indentation(b);
  }
  std::size_t indentation(std::size_t at) const {
    const std::string_view text = cursor_.text();
    const std::size_t newline = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t line = newline == text.npos || newline >= at ? 0 : newline + 1;
    const std::string_view before = text.substr(line, at - line);
    const std::size_t indent = before.find_first_not_of(" \t\v\f\r");
    return indent == before.npos ? before.size() : indent;
  }

  // The first delimiter error as rustc orders them: the mismatched closing delimiters first,
  // but for those that an unexpected closing delimiter at the top level takes as its own
  // labels, then that unexpected delimiter or the end of a text with open groups.
  [[gnu::noinline]] Expected<TokenStream, LexError> delimiter_error() {
    const bool absorbs = unexpected_close_.has_value();
    for (const Unmatched& unmatched : unmatched_) {
      if (!absorbs || unmatched.found == Delimiter::Brace) return mismatch_error(unmatched);
    }
    if (!keep_blocks_) {
      // The labels about brace blocks need every block: lex again, keeping them.
      // It must get as far, so it puts what the compiler reports late aside too.
      SourceSpans scratch;
      LateLexErrors late;
      Lexer again(cursor_.text(), start_, scratch, 0, edition_, &late);
      again.keep_blocks();
      return again.run();
    }
    return Unexpected(absorbs ? unexpected_close_error() : unclosed_error());
  }

  static char closing_char(Delimiter delimiter) {
    return delimiter == Delimiter::Parenthesis ? ')' : delimiter == Delimiter::Bracket ? ']' : '}';
  }

  Unexpected<LexError> mismatch_error(const Unmatched& unmatched) const {
    LexError error{
        std::string("mismatched closing delimiter: `") + closing_char(unmatched.found) + "`",
        {unmatched.unclosed, unmatched.unclosed + 1}};
    error.labels.push_back(
        {{unmatched.at, unmatched.at + 1}, true, "mismatched closing delimiter"});
    if (unmatched.candidate) {
      error.labels.push_back({{*unmatched.candidate, *unmatched.candidate + 1},
                              false,
                              "closing delimiter possibly meant for this"});
    }
    error.labels.push_back(
        {{unmatched.unclosed, unmatched.unclosed + 1}, true, "unclosed delimiter"});
    return Unexpected(std::move(error));
  }

  LexError unclosed_error() const {
    const std::size_t end = cursor_.text().size();
    LexError error{"this file contains an unclosed delimiter", {end, end}};
    // rustc names the first five open groups, and counts the rest at the sixth.
    constexpr std::size_t kShown = 5;
    for (std::size_t i = 0; i < open_.size() && i <= kShown; ++i) {
      const std::size_t more = open_.size() - kShown;
      std::string text =
          i < kShown  ? "unclosed delimiter"
          : more == 1 ? "another 1 unclosed delimiter begins from here"
                      : "another " + std::to_string(more) + " unclosed delimiters begin from here";
      error.labels.push_back({{open_[i].open, open_[i].open + 1}, false, std::move(text)});
    }
    label_suspicious_block(error, open_.back().delimiter);
    error.labels.push_back({{end, end}, true, {}});
    return error;
  }

  LexError unexpected_close_error() const {
    const auto [delimiter, at] = *unexpected_close_;
    LexError error{std::string("unexpected closing delimiter: `") + closing_char(delimiter) + "`",
                   {at, at + 1}};
    bool missing_open = false;
    for (const Unmatched& unmatched : unmatched_) {
      error.labels.push_back(
          {{unmatched.unclosed, unmatched.unclosed + 1}, false, "the nearest open delimiter"});
      error.labels.push_back({{unmatched.at, unmatched.at},
                              false,
                              std::string("missing open `") +
                                  (unmatched.found == Delimiter::Parenthesis ? '(' : '[') +
                                  "` for this delimiter"});
      missing_open = true;
    }
    if (!missing_open) label_suspicious_block(error, delimiter);
    error.labels.push_back({{at, at + 1}, true, "unexpected closing delimiter"});
    return error;
  }

  // rustc's guess at the block that was not meant to close where it does: the innermost brace
  // block whose braces are indented differently, not inside a block whose braces agree. With
  // none, and no group open, the last block closed.
  void label_suspicious_block(LexError& error, Delimiter delimiter) const {
    struct Candidate {
      ByteRange range;  // from the `{` to the `}`, which it leaves out
      bool same;
    };
    std::vector<Candidate> blocks;
    for (const Block& block : blocks_) {
      blocks.push_back({{block.open, block.close}, same_indentation(block.open, block.close)});
    }
    std::ranges::stable_sort(blocks, {}, [](const Candidate& c) { return c.range.begin; });
    auto contains = [](ByteRange outer, ByteRange inner) {
      return outer.begin <= inner.begin && inner.end <= outer.end;
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (!blocks[i].same) continue;
      for (std::size_t j = i + 1; j < blocks.size(); ++j) {
        if (contains(blocks[i].range, blocks[j].range)) blocks[j].same = true;
      }
    }
    const auto suspicious = std::ranges::find_if(blocks.rbegin(), blocks.rend(),
                                                 [](const Candidate& c) { return !c.same; });
    if (suspicious != blocks.rend()) {
      const ByteRange range = suspicious->range;
      error.labels.push_back(
          {{range.begin, range.begin}, false, "this delimiter might not be properly closed..."});
      error.labels.push_back({{range.end, range.end},
                              false,
                              "...as it matches this but it has different indentation"});
      if (delimiter != Delimiter::Brace) return;
      for (const ByteRange empty : empty_blocks_) {
        if (contains(range, empty)) {
          error.labels.push_back(
              {empty, false, "block is empty, you might have not meant to close it"});
          break;
        }
      }
      return;
    }
    if (blocks_.empty() || !open_.empty()) return;
    const Block last = blocks_.back();
    if (std::ranges::find(empty_blocks_, ByteRange{last.open, last.close + 1}) !=
        empty_blocks_.end()) {
      return;
    }
    error.labels.push_back({{last.open, last.open + 1}, false, "this opening brace..."});
    error.labels.push_back({{last.close, last.close + 1}, false, "...matches this closing brace"});
  }

  SourceCursor cursor_;
  SourceSpans& spans_;
  std::size_t base_offset_;
  Edition edition_;
  std::vector<OpenGroup> open_;
  TokenStream top_;
  std::size_t start_;
  LateLexErrors* late_;
  // Where the last lifetime began, for rustc's guesses about quotes.
  Optional<std::size_t> last_lifetime_;
  // The delimiter errors met so far, which end the run only at the end of the text (or at an
  // unexpected closing delimiter), as rustc reports them after every other lex error.
  std::vector<Unmatched> unmatched_;
  Optional<std::pair<Delimiter, std::size_t>> unexpected_close_;
  bool keep_blocks_ = false;
  std::vector<Block> blocks_;
  std::vector<ByteRange> empty_blocks_;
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
                                    std::size_t base_offset, Edition edition,
                                    LateLexErrors* late) {
  auto offset = [base_offset](LexError error) {
    auto shift = [base_offset](ByteRange& range) {
      range.begin += base_offset;
      range.end += base_offset;
    };
    shift(error.range);
    for (LexLabel& label : error.labels) shift(label.range);
    for (LexSuggestion& suggestion : error.suggestions) {
      for (auto& part : suggestion.parts) shift(part.first);
    }
    return Unexpected(std::move(error));
  };
  if (const auto bad = detail::find_invalid_utf8(source)) {
    return offset({"stream did not contain valid UTF-8", {*bad, *bad + 1}});
  }
  auto trees =
      Lexer(source, detail::tokens_begin(source), spans, base_offset, edition, late).run();
  if (!trees) return offset(std::move(trees).error());
  return trees;
}

}  // namespace morvel_macros::proc_macro
