#include "src/abi/token_encoding.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "src/helpers/string.hpp"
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

// Tree kinds: the low four bits of a tag.
constexpr std::uint8_t kGroup = 0;  // + delimiter
constexpr std::uint8_t kIdent = 4;
constexpr std::uint8_t kPunctJoint = 5;
constexpr std::uint8_t kPunctAlone = 6;
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kString = 8;
constexpr std::uint8_t kByteString = 9;
constexpr std::uint8_t kInteger1 = 10;  // then 2, 4 and 8 bytes
constexpr std::uint8_t kInteger8 = 13;
constexpr std::uint8_t kKindMask = 0x0F;

// Span classes: bits 4 and 5 of a tag.
constexpr std::uint8_t kCallSite = 0;
constexpr std::uint8_t kMixedSite = 1;
constexpr std::uint8_t kFollowingHost = 2;
constexpr std::uint8_t kIndexedHost = 3;
constexpr int kClassShift = 4;
constexpr std::uint8_t kClassMask = 3;

// Bit 6 of a group's tag: the host's text of it follows.
constexpr std::uint8_t kWithText = 0x40;

// A count or length of this or more is this byte, then the u32 value.
constexpr std::uint8_t kLong = 255;

// The delimiters are written as their underlying values.
static_assert(static_cast<int>(Delimiter::Parenthesis) == 0 &&
              static_cast<int>(Delimiter::Brace) == 1 &&
              static_cast<int>(Delimiter::Bracket) == 2 && static_cast<int>(Delimiter::None) == 3);

// The characters the compiler accepts as punctuation.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

// A buffer usually holds one macro's expansion; most fit without growing.
constexpr std::size_t kInitialCapacity = 512;

constexpr Malformed kTruncated{"malformed token buffer: it ends early"};
constexpr Malformed kTrailing{"malformed token buffer: bytes follow the stream"};
constexpr Malformed kBadKind{"malformed token buffer: unknown tree kind"};
constexpr Malformed kBadSpan{"malformed token buffer: unknown span"};
constexpr Malformed kBadPunct{"malformed token buffer: not a punctuation character"};
constexpr Malformed kTooDeep{"malformed token buffer: groups nested too deeply"};
constexpr Malformed kNotUtf8{"malformed token buffer: token text is not UTF-8"};

std::string_view as_chars(const string::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The value of a literal that is exactly the decimal text `to_chars` gives for an i64.
std::optional<std::int64_t> canonical_integer(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  if (digits.front() == '0' && text.size() != 1) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The value of a literal the core wrote as an integer (an optional `-`, then digits) when it
// has at most 18 digits, which cannot overflow: read here in a plain loop, as `from_chars`
// costs several times more for these few digits.
std::optional<std::int64_t> short_decimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : digits) value = 10 * value + (digit - '0');
  return negative ? -value : value;
}

// The value of a string literal whose text is what `Literal::string` makes of that value.
std::optional<string::Bytes> canonical_string(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  string::Bytes value = string::parse_lit_str_cooked(text.substr(1));
  if (Literal::string(as_chars(value)).text() != text) return std::nullopt;
  return value;
}

// The bytes of a byte string literal whose text is what `Literal::byte_string` makes of them.
std::optional<string::Bytes> canonical_byte_string(std::string_view text) {
  if (!text.starts_with("b\"") || text.size() < 3 || text.back() != '"') return std::nullopt;
  string::Bytes bytes = string::parse_lit_byte_str_cooked(text.substr(2));
  if (Literal::byte_string(bytes).text() != text) return std::nullopt;
  return bytes;
}

// Writes into a buffer it sizes itself: one capacity check per tree, then plain stores.
class Writer {
 public:
  Encoding take() && { return {std::move(out_), size_}; }

  // trees := count, count x tree
  void trees(const TokenStream& stream) {
    length(room(kMaxLength), stream.size());
    for (const TokenTree& tree : stream) this->tree(tree);
  }

 private:
  // Bytes of a tag and its span index, and of a count or length, at most.
  static constexpr std::size_t kMaxTag = 5;
  static constexpr std::size_t kMaxLength = 5;

  void tree(const TokenTree& tree) {
    std::visit([this](const auto& t) { write(t); }, tree.value());
  }

  void write(const Group& group) {
    const auto delimiter = static_cast<std::uint8_t>(group.delimiter());
    if (const std::string* host_text = group.host_text()) {
      utf8_text(tag(room(kMaxTag + kMaxLength + host_text->size()),
                    kGroup | delimiter | kWithText, group.span()),
                *host_text);
    } else {
      tag(room(kMaxTag), kGroup | delimiter, group.span());
    }
    trees(group.stream());
  }

  void write(const Ident& ident) {
    const std::string_view text = ident.text();
    std::uint8_t* at = tag(room(kMaxTag + kMaxLength + text.size()), kIdent, ident.span());
    if (ident.has_static_text()) {
      this->text(at, text);
    } else {
      utf8_text(at, text);
    }
  }

  void write(const Punct& punct) {
    const std::uint8_t kind = punct.spacing() == Spacing::Joint ? kPunctJoint : kPunctAlone;
    *tag(room(kMaxTag + 1), kind, punct.span()) = static_cast<std::uint8_t>(punct.as_char());
    ++size_;
  }

  // A literal the core made from a value travels as that value; one from a host, as its text,
  // unless its text is exactly what the core would have made of a value.
  void write(const Literal& literal) {
    const std::string_view text = literal.text();
    switch (literal.form()) {
      case Literal::Form::Integer:
        if (const auto number = short_decimal(text)) return integer(*number, literal.span());
        // Decimal digits, ASCII.
        return this->text(tag(room(kMaxTag + kMaxLength + text.size()), kLiteral, literal.span()),
                          text);
      case Literal::Form::String:
        return value(kString, string::parse_lit_str_cooked(text.substr(1)), literal.span());
      case Literal::Form::ByteString:
        return value(kByteString, string::parse_lit_byte_str_cooked(text.substr(2)),
                     literal.span());
      case Literal::Form::Source:
        break;
    }
    if (const auto number = canonical_integer(text)) {
      integer(*number, literal.span());
    } else if (const auto string = canonical_string(text)) {
      value(kString, *string, literal.span());
    } else if (const auto bytes = canonical_byte_string(text)) {
      value(kByteString, *bytes, literal.span());
    } else {
      utf8_text(tag(room(kMaxTag + kMaxLength + text.size()), kLiteral, literal.span()), text);
    }
  }

  void value(std::uint8_t kind, const string::Bytes& value, Span span) {
    std::uint8_t* at = tag(room(kMaxTag + kMaxLength + value.size()), kind, span);
    if (kind == kByteString) {
      text(at, as_chars(value));
    } else {
      utf8_text(at, as_chars(value));
    }
  }

  // In the fewest bytes that hold it.
  void integer(std::int64_t value, Span span) {
    int width = 8;
    if (value == static_cast<std::int8_t>(value)) {
      width = 1;
    } else if (value == static_cast<std::int16_t>(value)) {
      width = 2;
    } else if (value == static_cast<std::int32_t>(value)) {
      width = 4;
    }
    const auto kind =
        static_cast<std::uint8_t>(kInteger1 + std::countr_zero(static_cast<unsigned>(width)));
    std::uint8_t* at = tag(room(kMaxTag + 8), kind, span);
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < width; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    size_ += static_cast<std::size_t>(width);
  }

  // Writes a tag and its span index at `at`; returns where the tree's fields go.
  std::uint8_t* tag(std::uint8_t* at, std::uint8_t kind, Span span) {
    if (span.is_call_site()) {
      *at = kind | kCallSite << kClassShift;
    } else if (span.is_mixed_site()) {
      *at = kind | kMixedSite << kClassShift;
    } else if (span.host_index() == next_host_) {
      *at = kind | kFollowingHost << kClassShift;
      ++next_host_;
    } else {
      *at = kind | kIndexedHost << kClassShift;
      put_u32(at + 1, span.host_index());
      next_host_ = span.host_index() + 1;
      size_ += 5;
      return at + 5;
    }
    ++size_;
    return at + 1;
  }

  // count, length := u8 n for n < 255 | 255, u32 n
  std::uint8_t* length(std::uint8_t* at, std::size_t n) {
    if (n < kLong) {
      *at = static_cast<std::uint8_t>(n);
      ++size_;
      return at + 1;
    }
    if (n > std::numeric_limits<std::uint32_t>::max()) {
      throw InternalError("token text or stream too long to encode");
    }
    at[0] = kLong;
    put_u32(at + 1, static_cast<std::uint32_t>(n));
    size_ += 5;
    return at + 5;
  }

  // Every text but a byte string's must be UTF-8: the bridge makes Rust strings of them without
  // checking again.
  void utf8_text(std::uint8_t* at, std::string_view text) {
    if (proc_macro::detail::find_invalid_utf8(text)) {
      throw InternalError("the core made a token text that is not UTF-8");
    }
    this->text(at, text);
  }

  // text := length, length bytes
  void text(std::uint8_t* at, std::string_view text) {
    at = length(at, text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ += text.size();
  }

  static void put_u32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }

  // Room for at least `n` more bytes at the end of what is written, which the caller fills
  // and counts in `size_`.
  std::uint8_t* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return out_.get() + size_;
  }

  [[gnu::noinline]] void grow(std::size_t n) {
    const std::size_t capacity = std::max(2 * capacity_, size_ + n);
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::memcpy(bigger.get(), out_.get(), size_);
    out_ = std::move(bigger);
    capacity_ = capacity;
  }

  // Not zeroed first: every byte up to `size_` is written before it is read.
  std::unique_ptr<std::uint8_t[]> out_ =
      std::make_unique_for_overwrite<std::uint8_t[]>(kInitialCapacity);
  std::size_t capacity_ = kInitialCapacity;
  std::size_t size_ = 0;
  // The host span table entry that class 2 names next.
  std::uint32_t next_host_ = 0;
};

// Reads with a sticky failure: the first fault is recorded and every later read returns a
// harmless value, so the hot path tests for failure once per tree instead of once per byte.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // trees := count, count x tree
  TokenStream trees(unsigned depth) {
    const std::uint32_t count = length();
    // No reservation from the count: a hostile count must not allocate before the bytes
    // that back it have been read.
    TokenStream stream;
    for (std::uint32_t i = 0; i < count && !failure_; ++i) tree(stream, depth);
    return stream;
  }

  /// The first fault, or that bytes follow the stream.
  std::optional<Malformed> failure() const {
    if (!failure_ && next_ != bytes_.size()) return kTrailing;
    return failure_;
  }

 private:
  // tree := u8 tag, [u32 span index], then the kind's fields; appended to `out`.
  void tree(TokenStream& out, unsigned depth) {
    const std::uint8_t tag = u8();
    const std::uint8_t kind = tag & kKindMask;
    const bool group = kind < kIdent;
    if (kind > kInteger8 || tag >= 0x80 || (!group && (tag & kWithText) != 0)) {
      return fail(kBadKind);
    }
    const Span span = this->span((tag >> kClassShift) & kClassMask);
    if (failure_) return;
    switch (kind) {
      case kIdent:
      case kLiteral: {
        const std::string_view text = utf8_text();
        if (failure_) return;
        if (kind == kIdent) {
          out.push(Ident(text, span));
        } else {
          out.push(Literal(text, span));
        }
        return;
      }
      case kPunctJoint:
      case kPunctAlone: {
        const auto ch = static_cast<char>(u8());
        if (failure_) return;
        if (ch == 0 || kPunctChars.find(ch) == std::string_view::npos) return fail(kBadPunct);
        Punct punct(ch, kind == kPunctJoint ? Spacing::Joint : Spacing::Alone);
        punct.set_span(span);
        return out.push(punct);
      }
      case kString: {
        const std::string_view value = utf8_text();
        if (failure_) return;
        return out.push(with_span(Literal::string(value), span));
      }
      case kByteString: {
        const std::string_view bytes = raw_text();
        if (failure_) return;
        return out.push(with_span(
            Literal::byte_string(
                {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
            span));
      }
      default:
        if (group) return this->group(out, kind, (tag & kWithText) != 0, depth, span);
        return integer(out, std::size_t{1} << (kind - kInteger1), span);
    }
  }

  // group := [text], trees
  void group(TokenStream& out, std::uint8_t delimiter, bool with_text, unsigned depth,
             Span span) {
    if (depth == kMaxNesting) return fail(kTooDeep);
    const std::string_view host_text = with_text ? utf8_text() : std::string_view();
    TokenStream contents = trees(depth + 1);
    if (failure_) return;
    Group group(static_cast<Delimiter>(delimiter), std::move(contents));
    group.set_span(span);
    if (with_text) group.set_host_text(std::string(host_text));
    out.push(std::move(group));
  }

  // integer := `width` bytes of a two's complement value
  void integer(TokenStream& out, std::size_t width, Span span) {
    if (bytes_.size() - next_ < width) return fail(kTruncated);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < width; ++i) bits |= std::uint64_t{bytes_[next_++]} << (8 * i);
    // Sign-extended from its width.
    const int unused = static_cast<int>(64 - 8 * width);
    const std::int64_t value = static_cast<std::int64_t>(bits << unused) >> unused;
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.push(Literal(std::string_view(buffer, end), span));
  }

  static Literal with_span(Literal literal, Span span) {
    literal.set_span(span);
    return literal;
  }

  Span span(unsigned span_class) {
    switch (span_class) {
      case kCallSite:
        return Span::call_site();
      case kMixedSite:
        return Span::mixed_site();
      case kFollowingHost:
        return host_span(next_host_);
      default:
        return host_span(u32());
    }
  }

  Span host_span(std::uint32_t index) {
    // Two raw values are reserved, so the last two indexes have no span.
    if (index > std::numeric_limits<std::uint32_t>::max() - 2) fail(kBadSpan);
    next_host_ = index + 1;
    return Span::from_host(index);
  }

  // count, length := u8 n for n < 255 | 255, u32 n
  std::uint32_t length() {
    const std::uint8_t n = u8();
    return n == kLong ? u32() : n;
  }

  // text := length, length bytes
  std::string_view raw_text() {
    const std::uint32_t length = this->length();
    if (length > bytes_.size() - next_) {
      fail(kTruncated);
      return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + next_), length);
    next_ += length;
    return text;
  }

  // A text that must be UTF-8: the compiler's texts are Rust strings, and the core quotes them
  // in messages, which must stay UTF-8 for the bridge to read them back.
  std::string_view utf8_text() {
    const std::string_view text = raw_text();
    if (proc_macro::detail::find_invalid_utf8(text)) fail(kNotUtf8);
    return text;
  }

  std::uint8_t u8() {
    if (next_ == bytes_.size()) {
      fail(kTruncated);
      return 0;
    }
    return bytes_[next_++];
  }

  std::uint32_t u32() {
    if (bytes_.size() - next_ < 4) {
      fail(kTruncated);
      return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[next_++]} << (8 * i);
    return value;
  }

  // Keeps the first fault.
  void fail(Malformed why) {
    if (!failure_) failure_ = why;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
  // The host span table entry that class 2 names next.
  std::uint32_t next_host_ = 0;
  std::optional<Malformed> failure_;
};

}  // namespace

Encoding encode_owned(const TokenStream& stream) {
  Writer writer;
  writer.trees(stream);
  return std::move(writer).take();
}

std::vector<std::uint8_t> encode(const TokenStream& stream) {
  const Encoding encoding = encode_owned(stream);
  return {encoding.bytes.get(), encoding.bytes.get() + encoding.size};
}

std::expected<TokenStream, Malformed> decode(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  TokenStream stream = reader.trees(0);
  if (const std::optional<Malformed> failure = reader.failure()) return std::unexpected(*failure);
  return stream;
}

}  // namespace morvel_macros::abi
