#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <new>
#include <vector>

#include "src/proc_macro/boxed.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/slice.hpp"
#include "src/proc_macro/span.hpp"
#include "src/proc_macro/token_text.hpp"

namespace morvel_macros::proc_macro {

class TokenTree;

/// How a group's contents are enclosed.
enum class Delimiter : std::uint8_t {
  Parenthesis,  ///< `( ... )`
  Brace,        ///< `{ ... }`
  Bracket,      ///< `[ ... ]`
  None,         ///< invisible delimiters: several tokens that act as one tree
};

/// Whether a punctuation character runs into the next one.
enum class Spacing : std::uint8_t {
  Joint,  ///< followed directly by another punctuation character: `+` in `+=`, the first `:` of `::`
  Alone,  ///< anything else: `+` in `+ =` or `a + b`, the second `:` of `::`
};

/// A sequence of token trees; a group's contents and a macro's input and output.
class TokenStream {
 public:
  TokenStream() = default;
  explicit TokenStream(std::vector<TokenTree> trees);

  // Defined below TokenTree, which must be complete for them.
  bool empty() const;
  std::size_t size() const;
  Slice<TokenTree> trees() const;
  std::vector<TokenTree>::const_iterator begin() const;
  std::vector<TokenTree>::const_iterator end() const;

  /// Appends one tree at the end: a `TokenTree`, or a group, ident, punct or literal, which
  /// becomes the tree in place.
  template <typename Tree>
  void push(Tree&& tree);
  /// Appends the trees of `other` at the end, in order, without enclosing them.
  void extend(TokenStream other);
  /// Makes room for `n` trees in all, for a stream whose length its maker knows.
  void reserve(std::size_t n);

  /// Gives the trees up, in order.
  std::vector<TokenTree> into_trees() &&;

 private:
  // Most streams are short; room for a few trees at once spares the first reallocations,
  // each of which moves every tree.
  static constexpr std::size_t kFirstCapacity = 8;

  std::vector<TokenTree> trees_;
};

/// A delimited token stream, one tree for everyone who looks from outside.
class Group {
 public:
  /// A new group; its span is the call site until `set_span`.
  Group(Delimiter delimiter, TokenStream stream);

  Delimiter delimiter() const { return delimiter_; }
  const TokenStream& stream() const { return stream_; }
  TokenStream into_stream() &&;
  /// The span of the delimiters (the whole group).
  Span span() const { return span_; }
  void set_span(Span span) { span_ = span; }

  /// The host's own text of the group, when the host supplied one (the compiler's text);
  /// otherwise null, and the printer's text is used.
  const std::string* host_text() const { return host_text_.get(); }
  void set_host_text(std::string text) { host_text_ = Boxed(std::move(text)); }

 private:
  TokenStream stream_;
  // Behind a pointer: only a few top-level groups have one, and every tree of a stream is as
  // large as its largest kind.
  Boxed<std::string> host_text_;
  Span span_ = Span::call_site();
  Delimiter delimiter_;
};

/// An identifier or keyword. A raw identifier keeps its `r#`, so it never equals a keyword.
class Ident {
 public:
  Ident(std::string_view text, Span span) : text_(text), span_(span) {}
  /// An identifier spelled by static text, which it refers to instead of copying.
  static Ident from_static(StaticText text, Span span) {
    return Ident(TokenText::from_static(text), span);
  }

  std::string_view text() const { return text_.view(); }
  /// Whether the text is known to be ASCII.
  bool has_ascii_text() const { return text_.is_ascii(); }
  Span span() const { return span_; }
  void set_span(Span span) { span_ = span; }

 private:
  Ident(TokenText text, Span span) : text_(std::move(text)), span_(span) {}

  TokenText text_;
  Span span_;
};

/// One punctuation character.
class Punct {
 public:
  /// A new punct; its span is the call site until `set_span`.
  Punct(char ch, Spacing spacing) : ch_(ch), spacing_(spacing) {}

  char as_char() const { return ch_; }
  Spacing spacing() const { return spacing_; }
  Span span() const { return span_; }
  void set_span(Span span) { span_ = span; }

  /// Compares the character only; spacing is not looked at.
  bool operator==(char ch) const { return ch_ == ch; }

 private:
  char ch_;
  Spacing spacing_;
  Span span_ = Span::call_site();
};

/// A literal, held as its exact source text: quotes, prefixes, `#` marks, escapes,
/// underscores, radix prefixes and suffixes included.
class Literal {
 public:
  /// How a literal was made, which tells an encoder what its text denotes without reading it
  /// again.
  enum class Form : std::uint8_t {
    Source,        ///< any text, as a host hands it over
    Integer,       ///< the decimal text of an integer, as the `*_unsuffixed` constructors write it
    String,        ///< the text `string` writes for a value
    ByteString,    ///< the text `byte_string` writes for some bytes
  };

  /// A literal with the given source text, as a host hands it over.
  Literal(std::string_view text, Span span) : text_(text), span_(span) {}

  /// A string literal denoting `value` (UTF-8), escaped as Rust requires.
  static Literal string(std::string_view value);
  /// A byte string literal denoting `bytes`.
  static Literal byte_string(Slice<std::uint8_t> bytes);
  static Literal u8_unsuffixed(std::uint8_t value);
  static Literal u16_unsuffixed(std::uint16_t value);
  static Literal u32_unsuffixed(std::uint32_t value);
  static Literal usize_unsuffixed(std::size_t value);
  static Literal i8_unsuffixed(std::int8_t value);
  static Literal i32_unsuffixed(std::int32_t value);

  std::string_view text() const { return text_.view(); }
  /// Whether the text is known to be ASCII.
  bool has_ascii_text() const { return text_.is_ascii(); }
  Form form() const { return form_; }
  Span span() const { return span_; }
  void set_span(Span span) { span_ = span; }

 private:
  Literal(std::string_view text, Form form) : text_(text), span_(Span::call_site()), form_(form) {}
  template <typename Integer>
  static Literal unsuffixed(Integer value);

  TokenText text_;
  Span span_;
  Form form_ = Form::Source;
};

/// Exactly one of the four kinds of token tree.
///
/// A tagged union written out rather than a `std::variant`: every file of the core holds
/// trees, and the variant's generated copy, move, destruction and visiting machinery cost
/// each of them more compile time than the rest of the token model together.
class TokenTree {
 public:
  /// Which of the four kinds a tree is.
  enum class Kind : std::uint8_t { Group, Ident, Punct, Literal };

  /// A group, ident, punct or literal, copied or moved into the tree.
  template <typename Tree>
    requires(std::same_as<std::remove_cvref_t<Tree>, Group> ||
             std::same_as<std::remove_cvref_t<Tree>, Ident> ||
             std::same_as<std::remove_cvref_t<Tree>, Punct> ||
             std::same_as<std::remove_cvref_t<Tree>, Literal>)
  TokenTree(Tree&& tree) {
    using T = std::remove_cvref_t<Tree>;
    if constexpr (std::same_as<T, Group>) {
      kind_ = Kind::Group;
      ::new (static_cast<void*>(&group_)) Group(std::forward<Tree>(tree));
    } else if constexpr (std::same_as<T, Ident>) {
      kind_ = Kind::Ident;
      ::new (static_cast<void*>(&ident_)) Ident(std::forward<Tree>(tree));
    } else if constexpr (std::same_as<T, Punct>) {
      kind_ = Kind::Punct;
      ::new (static_cast<void*>(&punct_)) Punct(std::forward<Tree>(tree));
    } else {
      kind_ = Kind::Literal;
      ::new (static_cast<void*>(&literal_)) Literal(std::forward<Tree>(tree));
    }
  }

  TokenTree(const TokenTree& other) { construct_from(other); }
  TokenTree(TokenTree&& other) noexcept { construct_from(std::move(other)); }
  TokenTree& operator=(const TokenTree& other) {
    if (this != &other) {
      // Copied first, so that a failed copy leaves this tree as it was.
      TokenTree copy(other);
      destroy();
      construct_from(std::move(copy));
    }
    return *this;
  }
  TokenTree& operator=(TokenTree&& other) noexcept {
    if (this != &other) {
      destroy();
      construct_from(std::move(other));
    }
    return *this;
  }
  ~TokenTree() { destroy(); }

  Kind kind() const { return kind_; }
  const Group* group() const { return kind_ == Kind::Group ? &group_ : nullptr; }
  const Ident* ident() const { return kind_ == Kind::Ident ? &ident_ : nullptr; }
  const Punct* punct() const { return kind_ == Kind::Punct ? &punct_ : nullptr; }
  const Literal* literal() const { return kind_ == Kind::Literal ? &literal_ : nullptr; }

  /// `f` called with the group, ident, punct or literal the tree is; `f` gives the same type
  /// for each.
  template <typename F>
  decltype(auto) visit(F&& f) const {
    switch (kind_) {
      case Kind::Group: return f(group_);
      case Kind::Ident: return f(ident_);
      case Kind::Punct: return f(punct_);
      case Kind::Literal: break;
    }
    return f(literal_);
  }

  Span span() const;
  /// Sets the span of the tree; for a group, the span of its delimiters.
  void set_span(Span span);

  /// The tree's textual form as the host knows it: what "unexpected token" messages show.
  std::string to_string() const;

 private:
  // Takes the kind and a copy or the contents of `other`'s value; the tree holds none before.
  template <typename Other>
  void construct_from(Other&& other) {
    kind_ = other.kind_;
    switch (kind_) {
      case Kind::Group:
        ::new (static_cast<void*>(&group_)) Group(std::forward<Other>(other).group_);
        return;
      case Kind::Ident:
        ::new (static_cast<void*>(&ident_)) Ident(std::forward<Other>(other).ident_);
        return;
      case Kind::Punct: ::new (static_cast<void*>(&punct_)) Punct(other.punct_); return;
      case Kind::Literal:
        ::new (static_cast<void*>(&literal_)) Literal(std::forward<Other>(other).literal_);
        return;
    }
  }
  void destroy() noexcept {
    switch (kind_) {
      case Kind::Group: group_.~Group(); return;
      case Kind::Ident: ident_.~Ident(); return;
      case Kind::Punct: return;
      case Kind::Literal: literal_.~Literal(); return;
    }
  }

  union {
    Group group_;
    Ident ident_;
    Punct punct_;
    Literal literal_;
  };
  Kind kind_;
};

inline bool TokenStream::empty() const { return trees_.empty(); }
inline std::size_t TokenStream::size() const { return trees_.size(); }
inline Slice<TokenTree> TokenStream::trees() const { return trees_; }
inline std::vector<TokenTree>::const_iterator TokenStream::begin() const { return trees_.begin(); }
inline std::vector<TokenTree>::const_iterator TokenStream::end() const { return trees_.end(); }
inline std::vector<TokenTree> TokenStream::into_trees() && { return std::move(trees_); }
inline void TokenStream::reserve(std::size_t n) { trees_.reserve(n); }

template <typename Tree>
void TokenStream::push(Tree&& tree) {
  if (trees_.capacity() == 0) trees_.reserve(kFirstCapacity);
  trees_.emplace_back(std::forward<Tree>(tree));
}
inline TokenStream Group::into_stream() && { return std::move(stream_); }

}  // namespace morvel_macros::proc_macro
