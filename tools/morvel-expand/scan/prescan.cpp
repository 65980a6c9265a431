#include "tools/morvel-expand/scan/prescan.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>

#include "src/proc_macro/literal_lexer.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/unicode_ident.hpp"
#include "tools/morvel-expand/scan/invocations.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::Edition;
using morvel_macros::proc_macro::detail::is_ident_continue;
using morvel_macros::proc_macro::detail::is_ident_start;
using morvel_macros::proc_macro::detail::QuotedKind;
using morvel_macros::proc_macro::detail::RawKind;
using morvel_macros::proc_macro::detail::SourceCursor;

// Identifiers that cannot be written as raw identifiers; the lexer rejects `r#self`.
constexpr std::array<std::string_view, 5> kNotRaw = {"_", "crate", "self", "super", "Self"};

// The bytes of a class, looked up in one step: the scan asks for every byte of a file.
template <typename Test>
constexpr std::array<bool, 256> byte_class(Test test) {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = test(static_cast<unsigned char>(c));
  return table;
}

constexpr auto kAsciiIdentContinue = byte_class([](unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
});

constexpr auto kAsciiWhitespace = byte_class([](unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
});

// What a string literal may hold as it is, with nothing for the lexer to check: printable
// ASCII but the quote and the backslash, tabs and line feeds (no carriage return, which may
// be a bare one).
constexpr auto kPlainStringByte = byte_class([](unsigned char c) {
  return (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') || c == '\t' || c == '\n';
});

bool is_ascii_ident_continue(unsigned char c) { return kAsciiIdentContinue[c]; }

bool is_ascii_ident_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The non-ASCII Pattern_White_Space characters.
bool is_unicode_whitespace(char32_t c) {
  return c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029;
}

bool has_non_ascii(std::string_view text) {
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    seen |= word;
  }
  for (; i < text.size(); ++i) seen |= static_cast<unsigned char>(text[i]);
  return (seen & 0x8080808080808080ULL) != 0;
}

// How a doc comment's text may hold a carriage return: only as the first half of a CRLF.
bool has_bare_cr(std::string_view data) {
  for (std::size_t i = data.find('\r'); i != data.npos; i = data.find('\r', i + 1)) {
    if (i + 1 == data.size() || data[i + 1] != '\n') return true;
  }
  return false;
}

class Scanner {
 public:
  Scanner(std::string_view source, Edition edition)
      : s_(source),
        since_2021_(edition >= Edition::Rust2021),
        since_2024_(edition >= Edition::Rust2024) {
    for (const morvel_macros::MacroEntry& entry : morvel_macros::macro_table()) {
      name_starts_.set(static_cast<unsigned char>(entry.name[0]));
    }
  }

  std::optional<Prescan> run() {
    if (has_non_ascii(s_) && morvel_macros::proc_macro::detail::find_invalid_utf8(s_)) {
      return std::nullopt;
    }
    i_ = morvel_macros::proc_macro::detail::tokens_begin(s_);
    while (i_ < s_.size()) {
      if (!token()) return std::nullopt;
    }
    if (!open_.empty()) return std::nullopt;
    return Prescan{std::move(found_), std::move(uses_)};
  }

 private:
  // How far the trees before the current position form a path: `a::b::` ends in a path
  // separator, `a::b` in an identifier, which is a segment unless it is a keyword (looked up
  // only when a `::` follows it).
  enum class Last { Other, Ident, PathSeparator };
  // How far an invocation has been read: its name, then its `!`.
  enum class Call { None, Name, Bang };
  // How far the last trees open some macro's input, `name!(...)`, or a definition's body,
  // `macro_rules! name {...}`: an identifier (`macro_rules` itself apart), its `!`, and for a
  // definition the defined name.
  enum class Opener { None, Ident, Bang, Rules, RulesBang, RulesName };

  unsigned char byte(std::size_t at) const {
    return at < s_.size() ? static_cast<unsigned char>(s_[at]) : 0;
  }

  // token := whitespace | comment | ident | literal | lifetime | delimiter | punct;
  // false when the scan cannot vouch for the text.
  bool token() {
    const unsigned char c = byte(i_);
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\v':
      case '\f':
      case '\r':
        // A whole run at once: indentation is most of the whitespace.
        do {
          ++i_;
        } while (kAsciiWhitespace[byte(i_)]);
        return true;
      case '/':
        if (byte(i_ + 1) == '/') return line_comment();
        if (byte(i_ + 1) == '*') return block_comment();
        return punct();
      case '"':
        return plain_string() || quoted(QuotedKind::Str, i_);
      case '\'':
        return lifetime_or_char();
      case ':':
        return colons();
      case '!':
        call_ = call_ == Call::Name && names_macro() ? Call::Bang : Call::None;
        opener_ = opener_ == Opener::Ident   ? Opener::Bang
                  : opener_ == Opener::Rules ? Opener::RulesBang
                                             : Opener::None;
        last_ = Last::Other;
        after_dollar_ = false;
        ++i_;
        return true;
      case '(':
        return open(')');
      case '[':
        return open(']');
      case '{':
        return open('}');
      case ')':
      case ']':
      case '}':
        return close(static_cast<char>(c));
      case '=':
      case '<':
      case '>':
      case '~':
      case '+':
      case '-':
      case '*':
      case '%':
      case '^':
      case '&':
      case '|':
      case '@':
      case ';':
        return semicolon();
      case '.':
      case ',':
      case '#':
        // `#"a"#` and `##` are reserved since edition 2024: the lexer reports them.
        if (since_2024_ && (byte(i_ + 1) == '"' || byte(i_ + 1) == '#')) return false;
        return punct();
      case '?':
        return punct();
      case '$':
        ++i_;
        other();
        after_dollar_ = true;
        return true;
      default:
        break;
    }
    if (c >= '0' && c <= '9') return number();
    if (is_ascii_ident_start(c)) return ident_or_prefixed_literal();
    if (c >= 0x80) return non_ascii();
    return false;
  }

  bool punct() {
    ++i_;
    other();
    return true;
  }

  bool semicolon() {
    if (use_depth_ == open_.size() + 1) {
      uses_.push_back({use_begin_, i_ + 1});
      use_depth_ = 0;
    }
    return punct();
  }

  void other() {
    last_ = Last::Other;
    call_ = Call::None;
    opener_ = Opener::None;
    after_dollar_ = false;
  }

  // A `$` and then an identifier or a `(` group, in the input of an invocation inside some
  // macro's input or a definition's body, may be a metavariable or a repetition of a
  // transcriber: the input is not known before the transcriber is used, so the invocation is
  // not checked. Outside them it is a `$` token like any other.
  void note_metavariable() {
    if (after_dollar_ && invocation_depth_ > 0 && macro_input_depth_ > 0) pending_.macro = nullptr;
  }

  // A literal read by the source lexer's reader, the cursor at its start; the lexer's error
  // is not needed here, only that there is one.
  template <typename Read>
  bool literal(std::size_t at, Read read) {
    SourceCursor cursor(s_, at);
    if (!read(cursor)) return false;
    i_ = cursor.pos();
    other();
    return true;
  }

  bool quoted(QuotedKind kind, std::size_t begin) {
    const std::size_t quote =
        kind == QuotedKind::Str || kind == QuotedKind::Char ? begin : begin + 1;
    return literal(quote, [&](SourceCursor& cursor) {
      return morvel_macros::proc_macro::detail::lex_quoted(cursor, kind, begin).has_value();
    });
  }

  // A string of plain bytes with no suffix, which the lexer accepts as it is; anything else
  // (an escape, a non-ASCII character, a carriage return, a suffix, no closing quote) is left
  // to the lexer's reader.
  bool plain_string() {
    std::size_t at = i_ + 1;
    while (at < s_.size() && kPlainStringByte[static_cast<unsigned char>(s_[at])]) ++at;
    if (byte(at) != '"') return false;
    const unsigned char next = byte(at + 1);
    if (is_ascii_ident_start(next) || next >= 0x80) return false;
    i_ = at + 1;
    other();
    return true;
  }

  bool raw_string(RawKind kind, std::size_t prefix_length) {
    const std::size_t begin = i_;
    return literal(begin + prefix_length, [&](SourceCursor& cursor) {
      return morvel_macros::proc_macro::detail::lex_raw_string(cursor, kind, begin).has_value();
    });
  }

  bool number() {
    // Most numbers are plain decimal integers, valid as they are: digits, and then nothing
    // that could continue the number (a suffix, a fraction, an exponent, `_`).
    std::size_t end = i_;
    while (byte(end) >= '0' && byte(end) <= '9') ++end;
    const unsigned char next = byte(end);
    if (!is_ascii_ident_continue(next) && next != '.' && next < 0x80) {
      i_ = end;
      other();
      return true;
    }
    return literal(i_, [](SourceCursor& cursor) {
      return morvel_macros::proc_macro::detail::lex_number(cursor).has_value();
    });
  }

  // Prefixed literals come before identifiers, as in the lexer: `b"a"` is one literal. C
  // strings begin with edition 2021; before it, `c"a"` is an identifier and a string.
  bool ident_or_prefixed_literal() {
    const unsigned char c0 = byte(i_);
    const unsigned char c1 = byte(i_ + 1);
    const unsigned char c2 = byte(i_ + 2);
    if (c0 == 'r' && c1 == '#' && starts_ident(i_ + 2)) return raw_ident();
    if (c0 == 'r' && (c1 == '#' || c1 == '"')) return raw_string(RawKind::Str, 1);
    if ((c0 == 'b' || (c0 == 'c' && since_2021_)) && c1 == 'r' && (c2 == '#' || c2 == '"')) {
      return raw_string(c0 == 'b' ? RawKind::ByteStr : RawKind::CStr, 2);
    }
    if (c0 == 'b' && c1 == '\'') return quoted(QuotedKind::Byte, i_);
    if (c0 == 'b' && c1 == '"') return quoted(QuotedKind::ByteStr, i_);
    if (c0 == 'c' && c1 == '"' && since_2021_) return quoted(QuotedKind::CStr, i_);
    return plain_ident(ident_end(i_ + 1));
  }

  // The identifier from the current position to `end`.
  bool plain_ident(std::size_t end) {
    // `foo"bar"`, `foo'a'` and `foo#` are reserved prefixes since edition 2021, which the
    // lexer rejects; before it the identifier ends there.
    const unsigned char next = byte(end);
    if (since_2021_ && (next == '"' || next == '\'' || next == '#')) return false;
    const std::size_t begin = i_;
    i_ = end;
    ident(begin, end);
    return true;
  }

  // raw_ident := "r#" ident
  bool raw_ident() {
    const std::size_t begin = i_;
    const std::size_t end = ident_end(begin + 3);
    if (std::ranges::find(kNotRaw, s_.substr(begin + 2, end - begin - 2)) != kNotRaw.end()) {
      return false;
    }
    i_ = end;
    ident(begin, end);
    return true;
  }

  bool starts_ident(std::size_t at) const {
    const unsigned char c = byte(at);
    if (c < 0x80) return is_ascii_ident_start(c);
    return is_ident_start(SourceCursor(s_, at).peek());
  }

  // The end of the identifier characters from `at` on.
  std::size_t ident_end(std::size_t at) const {
    while (is_ascii_ident_continue(byte(at))) ++at;
    if (byte(at) < 0x80) return at;
    SourceCursor cursor(s_, at);
    cursor.bump_while(is_ident_continue);
    return cursor.pos();
  }

  bool non_ascii() {
    const char32_t c = SourceCursor(s_, i_).peek();
    if (is_unicode_whitespace(c)) {
      SourceCursor cursor(s_, i_);
      cursor.bump();
      i_ = cursor.pos();
      return true;
    }
    if (!is_ident_start(c)) return false;
    return plain_ident(ident_end(i_));
  }

  // lifetime := "'" ( ident | "r#" ident ), which the lexer hands on as `'` and the
  // identifier; anything else after a quote is a character literal. Raw lifetimes, and the
  // reserved `'a#`, begin with edition 2021: before it, `'r#a` is `'r`, `#` and `a`.
  bool lifetime_or_char() {
    const std::size_t begin = i_;
    const unsigned char b1 = byte(begin + 1);
    const unsigned char b2 = byte(begin + 2);
    // The ASCII forms, told apart without decoding: `'a'`, and `'a` then more of a name.
    if (b1 >= 0x20 && b1 < 0x7F && b1 != '\\' && b1 != '\'' && b2 == '\'') {
      const unsigned char next = byte(begin + 3);
      if (is_ascii_ident_start(next) || next >= 0x80) return quoted(QuotedKind::Char, begin);
      i_ = begin + 3;
      other();
      return true;
    }
    if (is_ascii_ident_start(b1) && b1 != 'r' && b2 < 0x80) {
      const std::size_t end = ident_end(begin + 2);
      // `'ab'` is an error, and so is `'a#` since 2021.
      if (byte(end) == '\'' || (since_2021_ && byte(end) == '#')) return false;
      // A lifetime names no macro: `'date!(x)` is no invocation.
      i_ = end;
      other();
      return true;
    }
    SourceCursor cursor(s_, begin);
    const char32_t c1 = cursor.peek(1);
    const bool can_be_lifetime =
        cursor.peek(2) != '\'' && (is_ident_start(c1) || (c1 >= '0' && c1 <= '9'));
    if (!can_be_lifetime) return quoted(QuotedKind::Char, begin);
    cursor.bump();
    const bool raw = since_2021_ && cursor.peek() == 'r' && cursor.peek(1) == '#' &&
                     is_ident_start(cursor.peek(2));
    if (raw) {
      cursor.bump();
      cursor.bump();
    }
    // A lifetime that starts with a digit, `'ab'`, `'r#self` and `'a#` are errors.
    if (cursor.peek() >= '0' && cursor.peek() <= '9') return false;
    const std::size_t name_begin = cursor.pos();
    cursor.bump();
    cursor.bump_while(is_ident_continue);
    if (cursor.peek() == '\'') return false;
    if (raw && std::ranges::find(kNotRaw, s_.substr(name_begin, cursor.pos() - name_begin)) !=
                   kNotRaw.end()) {
      return false;
    }
    if (!raw && since_2021_ && cursor.peek() == '#') return false;
    // A lifetime names no macro: `'date!(x)` is no invocation.
    i_ = cursor.pos();
    other();
    return true;
  }

  // line_comment := "//" { any but line feed }; a doc comment ("///" but not "////", "//!")
  // is an attribute, so it is a token.
  bool line_comment() {
    const std::size_t begin = i_;
    const unsigned char c2 = byte(begin + 2);
    const bool doc = c2 == '!' || (c2 == '/' && byte(begin + 3) != '/');
    const void* line_end = std::memchr(s_.data() + begin, '\n', s_.size() - begin);
    const std::size_t end =
        line_end == nullptr ? s_.size() : static_cast<const char*>(line_end) - s_.data();
    i_ = end;
    if (!doc) return true;
    std::string_view data = s_.substr(begin + 3, end - begin - 3);
    // The CR of a CRLF line end is no part of it; one that ends the file is bare.
    if (data.ends_with('\r') && line_end != nullptr) data.remove_suffix(1);
    if (data.find('\r') != data.npos) return false;
    other();
    return true;
  }

  // block_comment := "/*" { block_comment | any } "*/"; "/**" (not "/***" or "/**/") and "/*!"
  // begin doc comments.
  bool block_comment() {
    const std::size_t begin = i_;
    const unsigned char c0 = byte(begin + 2);
    const unsigned char c1 = byte(begin + 3);
    const bool doc = c0 == '!' || (c0 == '*' && c1 != '*' && c1 != '/');
    std::size_t at = begin + 2;
    for (std::size_t depth = 1; depth > 0;) {
      if (at >= s_.size()) return false;
      const char c = s_[at++];
      if (c == '/' && byte(at) == '*') {
        ++at;
        ++depth;
      } else if (c == '*' && byte(at) == '/') {
        ++at;
        --depth;
      }
    }
    i_ = at;
    if (!doc) return true;
    if (has_bare_cr(s_.substr(begin + 3, at - begin - 5))) return false;
    other();
    return true;
  }

  // `::` is a path separator; a lone `:` is punctuation. Longer runs pair up in ways the scan
  // leaves to the lexer.
  bool colons() {
    const std::size_t begin = i_;
    std::size_t end = begin;
    while (byte(end) == ':') ++end;
    if (end - begin > 2) return false;
    i_ = end;
    if (end - begin == 1) {
      other();
      return true;
    }
    const bool after_segment = last_ == Last::Ident && !is_keyword(last_ident_);
    if (!after_segment) chain_begin_ = begin;
    last_ = Last::PathSeparator;
    call_ = Call::None;
    opener_ = Opener::None;
    after_dollar_ = false;
    return true;
  }

  void ident(std::size_t begin, std::size_t end) {
    if (after_dollar_) {
      note_metavariable();
      after_dollar_ = false;
    }
    const std::string_view name(s_.data() + begin, end - begin);
    // `macro_rules` and `use` are told by their first letter before they are compared.
    const char head = name[0];
    if (opener_ == Opener::RulesBang) {
      opener_ = Opener::RulesName;
    } else {
      opener_ = head == 'm' && name == "macro_rules" ? Opener::Rules : Opener::Ident;
    }
    if (head == 'u' && name == "use" && invocation_depth_ == 0) {
      use_begin_ = begin;
      use_depth_ = open_.size() + 1;
    }
    if (last_ != Last::PathSeparator) chain_begin_ = begin;
    last_ = Last::Ident;
    last_ident_ = name;
    // Most identifiers are ruled out by their first character (after an `r#`).
    const char first = name.starts_with("r#") && name.size() > 2 ? name[2] : name[0];
    const bool named = name_starts_.test(static_cast<unsigned char>(first));
    if (invocation_depth_ > 0 || (!named && first != 's')) {
      call_ = Call::None;
      return;
    }
    // Which macro, if any, is looked up once a `!` follows: most identifiers are no call.
    call_ = Call::Name;
    pending_ = {nullptr, chain_begin_, begin, 0};
  }

  // Whether the identifier before a `!` names one of the library's macros, which the pending
  // invocation then calls, or `stringify`, whose arguments are text: an invocation among
  // them is not expanded.
  bool names_macro() {
    pending_.macro = macro_named(last_ident_);
    return pending_.macro != nullptr || is_stringify(last_ident_);
  }

  bool open(char closing) {
    if (closing == ')') note_metavariable();
    open_.push_back(closing);
    ++i_;
    const bool opens_input = opener_ == Opener::Bang || opener_ == Opener::RulesName;
    if (opens_input && call_ != Call::Bang && invocation_depth_ == 0 && macro_input_depth_ == 0) {
      macro_input_depth_ = open_.size();
    }
    if (call_ == Call::Bang) invocation_depth_ = open_.size();
    other();
    return true;
  }

  bool close(char closing) {
    if (open_.empty() || open_.back() != closing) return false;
    open_.pop_back();
    ++i_;
    if (macro_input_depth_ > open_.size()) macro_input_depth_ = 0;
    if (use_depth_ > open_.size() + 1) use_depth_ = 0;
    if (invocation_depth_ > open_.size()) {
      pending_.end = i_;
      if (pending_.macro != nullptr) found_.push_back(pending_);
      invocation_depth_ = 0;
    }
    other();
    return true;
  }

  std::string_view s_;
  /// The rules of the edition that differ from those of the editions before it.
  bool since_2021_;
  bool since_2024_;
  std::size_t i_ = 0;
  /// The closing delimiters of the open groups, innermost last.
  std::vector<char> open_;
  Last last_ = Last::Other;
  /// Where the path that the last trees form begins, and the last identifier.
  std::size_t chain_begin_ = 0;
  std::string_view last_ident_;
  /// The first characters of the macros' names.
  std::bitset<256> name_starts_;
  Call call_ = Call::None;
  Opener opener_ = Opener::None;
  /// Whether the last token was a `$`.
  bool after_dollar_ = false;
  /// The invocation being read; its macro is null for one that is not checked.
  CandidateInvocation pending_{};
  /// The number of open groups once the arguments of the current invocation opened; 0
  /// outside any invocation, whose arguments are the macro's, not searched.
  std::size_t invocation_depth_ = 0;
  /// The number of open groups once the outermost input of another macro or body of a
  /// definition opened; 0 outside them.
  std::size_t macro_input_depth_ = 0;
  std::vector<CandidateInvocation> found_;
  /// Where the `use` item being read began, and one more than the number of groups open at
  /// its `use`; 0 outside one.
  std::size_t use_begin_ = 0;
  std::size_t use_depth_ = 0;
  std::vector<morvel_macros::proc_macro::ByteRange> uses_;
};

}  // namespace

std::optional<Prescan> prescan(std::string_view source, Edition edition) {
  return Scanner(source, edition).run();
}

}  // namespace morvel_expand
