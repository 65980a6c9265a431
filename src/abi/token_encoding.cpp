#include "src/abi/token_encoding.hpp"

#include <limits>
#include <string>

#include "src/internal_error.hpp"
#include "src/proc_macro/source_cursor.hpp"

namespace morvel_macros::abi {

using proc_macro::Delimiter;
using proc_macro::Group;
using proc_macro::Ident;
using proc_macro::Literal;
using proc_macro::Punct;
using proc_macro::Spacing;
using proc_macro::Span;
using proc_macro::TokenStream;
using proc_macro::TokenTree;

namespace {

enum class Kind : std::uint8_t { Group, Ident, Punct, Literal };

// The encoding writes these enumerations and spans as their underlying values.
static_assert(static_cast<int>(Delimiter::Parenthesis) == 0 &&
              static_cast<int>(Delimiter::Brace) == 1 &&
              static_cast<int>(Delimiter::Bracket) == 2 && static_cast<int>(Delimiter::None) == 3);
static_assert(static_cast<int>(Spacing::Joint) == 0 && static_cast<int>(Spacing::Alone) == 1);
static_assert(Span::call_site().raw() == 0 && Span::mixed_site().raw() == 1 &&
              Span::from_host(0).raw() == 2);

// The characters the compiler accepts as punctuation.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

constexpr Malformed kTruncated{"malformed token buffer: it ends early"};
constexpr Malformed kTrailing{"malformed token buffer: bytes follow the stream"};
constexpr Malformed kBadKind{"malformed token buffer: unknown tree kind"};
constexpr Malformed kBadDelimiter{"malformed token buffer: unknown delimiter"};
constexpr Malformed kBadSpacing{"malformed token buffer: unknown spacing"};
constexpr Malformed kBadPunct{"malformed token buffer: not a punctuation character"};
constexpr Malformed kBadFlag{"malformed token buffer: group text flag is neither 0 nor 1"};
constexpr Malformed kTooDeep{"malformed token buffer: groups nested too deeply"};
constexpr Malformed kNotUtf8{"malformed token buffer: token text is not UTF-8"};

class Writer {
 public:
  std::vector<std::uint8_t> take() && { return std::move(out_); }

  void stream(const TokenStream& stream) {
    u32(length(stream.size()));
    for (const TokenTree& tree : stream) this->tree(tree);
  }

 private:
  void tree(const TokenTree& tree) {
    std::visit([this](const auto& t) { write(t); }, tree.value());
  }

  void write(const Group& group) {
    u8(static_cast<std::uint8_t>(Kind::Group));
    u8(static_cast<std::uint8_t>(group.delimiter()));
    u32(group.span().raw());
    u8(group.host_text() ? 1 : 0);
    if (group.host_text()) text(*group.host_text());
    stream(group.stream());
  }

  void write(const Ident& ident) {
    u8(static_cast<std::uint8_t>(Kind::Ident));
    u32(ident.span().raw());
    text(ident.text());
  }

  void write(const Punct& punct) {
    u8(static_cast<std::uint8_t>(Kind::Punct));
    u8(static_cast<std::uint8_t>(punct.as_char()));
    u8(static_cast<std::uint8_t>(punct.spacing()));
    u32(punct.span().raw());
  }

  void write(const Literal& literal) {
    u8(static_cast<std::uint8_t>(Kind::Literal));
    u32(literal.span().raw());
    text(literal.text());
  }

  static std::uint32_t length(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
      throw InternalError("token text or stream too long to encode");
    }
    return static_cast<std::uint32_t>(size);
  }

  void text(std::string_view text) {
    u32(length(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
  }

  void u8(std::uint8_t value) { out_.push_back(value); }

  void u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(value >> shift));
  }

  std::vector<std::uint8_t> out_;
};

template <typename T>
using Decoded = std::expected<T, Malformed>;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool at_end() const { return next_ == bytes_.size(); }

  // stream := u32 count, count x tree
  Decoded<TokenStream> stream(unsigned depth) {
    Decoded<std::uint32_t> count = u32();
    if (!count) return std::unexpected(count.error());
    // No reservation from the count: a hostile count must not allocate before the bytes
    // that back it have been read.
    TokenStream stream;
    for (std::uint32_t i = 0; i < *count; ++i) {
      Decoded<TokenTree> tree = this->tree(depth);
      if (!tree) return std::unexpected(tree.error());
      stream.push(std::move(*tree));
    }
    return stream;
  }

 private:
  // tree := u8 kind, then the kind's fields
  Decoded<TokenTree> tree(unsigned depth) {
    Decoded<std::uint8_t> kind = u8();
    if (!kind) return std::unexpected(kind.error());
    switch (static_cast<Kind>(*kind)) {
      case Kind::Group: return group(depth);
      case Kind::Ident: return text_tree<Ident>();
      case Kind::Punct: return punct();
      case Kind::Literal: return text_tree<Literal>();
    }
    return std::unexpected(kBadKind);
  }

  // group := u8 delimiter, u32 span, u8 has_text, [text], stream
  Decoded<TokenTree> group(unsigned depth) {
    if (depth == kMaxNesting) return std::unexpected(kTooDeep);
    Decoded<std::uint8_t> delimiter = u8();
    if (!delimiter) return std::unexpected(delimiter.error());
    if (*delimiter > static_cast<std::uint8_t>(Delimiter::None)) {
      return std::unexpected(kBadDelimiter);
    }
    Decoded<Span> span = this->span();
    if (!span) return std::unexpected(span.error());
    Decoded<std::uint8_t> has_text = u8();
    if (!has_text) return std::unexpected(has_text.error());
    if (*has_text > 1) return std::unexpected(kBadFlag);
    Decoded<std::string> host_text;
    if (*has_text == 1) {
      host_text = text();
      if (!host_text) return std::unexpected(host_text.error());
    }
    Decoded<TokenStream> contents = stream(depth + 1);
    if (!contents) return std::unexpected(contents.error());
    Group group(static_cast<Delimiter>(*delimiter), std::move(*contents));
    group.set_span(*span);
    if (*has_text == 1) group.set_host_text(std::move(*host_text));
    return group;
  }

  // ident := u32 span, text;  literal := u32 span, text
  template <typename Tree>
  Decoded<TokenTree> text_tree() {
    Decoded<Span> span = this->span();
    if (!span) return std::unexpected(span.error());
    Decoded<std::string> text = this->text();
    if (!text) return std::unexpected(text.error());
    return Tree(std::move(*text), *span);
  }

  // punct := u8 character, u8 spacing, u32 span
  Decoded<TokenTree> punct() {
    Decoded<std::uint8_t> ch = u8();
    if (!ch) return std::unexpected(ch.error());
    if (*ch == 0 || kPunctChars.find(static_cast<char>(*ch)) == std::string_view::npos) {
      return std::unexpected(kBadPunct);
    }
    Decoded<std::uint8_t> spacing = u8();
    if (!spacing) return std::unexpected(spacing.error());
    if (*spacing > static_cast<std::uint8_t>(Spacing::Alone)) return std::unexpected(kBadSpacing);
    Decoded<Span> span = this->span();
    if (!span) return std::unexpected(span.error());
    Punct punct(static_cast<char>(*ch), static_cast<Spacing>(*spacing));
    punct.set_span(*span);
    return punct;
  }

  Decoded<Span> span() {
    Decoded<std::uint32_t> raw = u32();
    if (!raw) return std::unexpected(raw.error());
    return Span::from_raw(*raw);
  }

  // text := u32 length, length bytes
  Decoded<std::string> text() {
    Decoded<std::uint32_t> length = u32();
    if (!length) return std::unexpected(length.error());
    if (*length > bytes_.size() - next_) return std::unexpected(kTruncated);
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + next_), *length);
    next_ += *length;
    // The compiler's texts are Rust strings; the core quotes them in messages, which must
    // stay UTF-8 for the bridge to read them back.
    if (proc_macro::detail::find_invalid_utf8(text)) return std::unexpected(kNotUtf8);
    return std::string(text);
  }

  Decoded<std::uint8_t> u8() {
    if (bytes_.size() - next_ < 1) return std::unexpected(kTruncated);
    return bytes_[next_++];
  }

  Decoded<std::uint32_t> u32() {
    if (bytes_.size() - next_ < 4) return std::unexpected(kTruncated);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[next_++]} << (8 * i);
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encode(const TokenStream& stream) {
  Writer writer;
  writer.stream(stream);
  return std::move(writer).take();
}

std::expected<TokenStream, Malformed> decode(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  Decoded<TokenStream> stream = reader.stream(0);
  if (stream && !reader.at_end()) return std::unexpected(kTrailing);
  return stream;
}

}  // namespace morvel_macros::abi
