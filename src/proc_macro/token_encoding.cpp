#include "src/proc_macro/token_encoding.hpp"

#include <array>
#include <charconv>
#include <string>
#include <type_traits>

#include "src/proc_macro/encoding_tags.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/source_cursor.hpp"
#include "src/proc_macro/token_encoder.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros::proc_macro {

using namespace tags;

namespace {

// The characters the compiler accepts as punctuation, indexed by byte: a lookup, where a
// search of the list would be a call per punctuation tree.
constexpr std::array<bool, 256> kPunctChars = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("=<>!~+-*/%^&|@.,;:#$?'")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

// The tags that name a tree, indexed by byte: a kind up to a group too deep to send, bit 6 on
// a group only, and bit 7 with a host span only. One lookup per tree instead of several tests.
constexpr std::array<bool, 256> kValidTags = [] {
  std::array<bool, 256> table{};
  for (unsigned tag = 0; tag < 0x100; ++tag) {
    const unsigned kind = tag & kKindMask;
    const unsigned span_class = (tag >> kClassShift) & kClassMask;
    table[tag] = kind <= kTooDeepGroup && (kind < kIdent || (tag & kWithText) == 0) &&
                 ((tag & kMixedSiteAt) == 0 || span_class >= kFollowingHost);
  }
  return table;
}();

constexpr Malformed kTruncated{"malformed token buffer: it ends early"};
constexpr Malformed kTrailing{"malformed token buffer: bytes follow the stream"};
constexpr Malformed kBadKind{"malformed token buffer: unknown tree kind"};
constexpr Malformed kBadSpan{"malformed token buffer: unknown span"};
constexpr Malformed kBadPunct{"malformed token buffer: not a punctuation character"};
constexpr Malformed kTooDeep{"malformed token buffer: groups nested too deeply"};
constexpr Malformed kNotUtf8{"malformed token buffer: token text is not UTF-8"};

// Reads with a sticky failure: the first fault is recorded and every later read returns a
// harmless value, so the hot path tests for failure once per tree instead of once per byte.
class Reader {
 public:
  explicit Reader(Slice<std::uint8_t> bytes) : bytes_(bytes) {}

  // trees := count, count x tree; appended to `out`, a stream or a cursor. A cursor takes the
  // trees of an invisible group in its place.
  template <typename Out>
  void trees(Out& out, unsigned depth) {
    const std::uint32_t count = length();
    // No reservation from the count: a hostile count must not allocate before the bytes
    // that back it have been read.
    for (std::uint32_t i = 0; i < count && !failure_; ++i) tree(out, depth);
  }

  /// The first fault, or that bytes follow the stream.
  Optional<Malformed> failure() const {
    if (!failure_ && next_ != bytes_.size()) return kTrailing;
    return failure_;
  }

  /// The first group sent without its contents for being nested too deeply, if any.
  Optional<Span> too_deep_group() const { return too_deep_group_; }

 private:
  // tree := u8 tag, [u32 span index], then the kind's fields; appended to `out`.
  template <typename Out>
  void tree(Out& out, unsigned depth) {
    const std::uint8_t tag = u8();
    if (!kValidTags[tag]) return fail(kBadKind);
    const std::uint8_t kind = tag & kKindMask;
    const bool group = kind < kIdent;
    Span span = this->span((tag >> kClassShift) & kClassMask);
    if (failure_) return;
    // Only the core's own errors have it; the table lets it through with a host span only.
    if ((tag & kMixedSiteAt) != 0) [[unlikely]] span = Span::mixed_site_at(span);
    switch (kind) {
      case kIdent:
        return text_tree<Ident>(out, span);
      case kLiteral:
        return text_tree<Literal>(out, span);
      case kPunctJoint:
      case kPunctAlone: {
        const std::uint8_t ch = u8();
        if (failure_) return;
        if (!kPunctChars[ch]) return fail(kBadPunct);
        Punct punct(static_cast<char>(ch), kind == kPunctJoint ? Spacing::Joint : Spacing::Alone);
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
        return out.push(
            with_span(Literal::byte_string(
                          {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
                      span));
      }
      default:
        if (group) return this->group(out, kind, (tag & kWithText) != 0, depth, span);
        if (kind == kTooDeepGroup) return too_deep(span);
        return integer(out, std::size_t{1} << (kind - kInteger1), span);
    }
  }

  // An identifier or literal, whose text must be UTF-8; most are ASCII, which the tree finds
  // out while it copies the text.
  template <typename Tree, typename Out>
  void text_tree(Out& out, Span span) {
    const std::string_view text = raw_text();
    if (failure_) return;
    Tree tree(text, span);
    if (!tree.has_ascii_text() && proc_macro::detail::find_invalid_utf8(text)) {
      return fail(kNotUtf8);
    }
    out.push(std::move(tree));
  }

  // group := [text], trees
  template <typename Out>
  void group(Out& out, std::uint8_t delimiter, bool with_text, unsigned depth, Span span) {
    if (depth == kMaxNesting) return fail(kTooDeep);
    const std::string_view host_text = with_text ? utf8_text() : std::string_view();
    if constexpr (std::is_same_v<Out, TokenCursor>) {
      if (static_cast<Delimiter>(delimiter) == Delimiter::None) return unwrap(out, depth);
    }
    TokenStream contents;
    trees(contents, depth + 1);
    if (failure_) return;
    Group group(static_cast<Delimiter>(delimiter), std::move(contents));
    group.set_span(span);
    if (with_text) group.set_host_text(std::string(host_text));
    out.push(std::move(group));
  }

  // The trees of an invisible group, into the cursor in its place. Out of line, so that the
  // recursion it makes leaves the common path through `trees` and `tree` as it was.
  [[gnu::noinline]] void unwrap(TokenCursor& out, unsigned depth) { trees(out, depth + 1); }

  // A group sent without its contents; the first one is reported.
  [[gnu::noinline]] void too_deep(Span span) {
    if (!too_deep_group_) too_deep_group_ = span;
  }

  // integer := `width` bytes of a two's complement value
  template <typename Out>
  void integer(Out& out, std::size_t width, Span span) {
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
    if (index >= Span::kHostEntries) fail(kBadSpan);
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

  Slice<std::uint8_t> bytes_;
  std::size_t next_ = 0;
  // The host span table entry that class 2 names next.
  std::uint32_t next_host_ = 0;
  Optional<Malformed> failure_;
  Optional<Span> too_deep_group_;
};

}  // namespace

std::vector<std::uint8_t> encode(const TokenStream& stream) {
  TokenEncoder encoder;
  encoder.extend(stream);
  const Encoding encoding = std::move(encoder).finish();
  return {encoding.bytes().begin(), encoding.bytes().end()};
}

Expected<TokenStream, Malformed> decode(Slice<std::uint8_t> bytes) {
  Reader reader(bytes);
  TokenStream stream;
  reader.trees(stream, 0);
  if (const Optional<Malformed> failure = reader.failure()) return Unexpected(*failure);
  // A stream has no way to say that a group's contents are missing.
  if (reader.too_deep_group()) return Unexpected(kTooDeep);
  return stream;
}

Optional<Malformed> decode(Slice<std::uint8_t> bytes, TokenCursor& out) {
  Reader reader(bytes);
  reader.trees(out, 0);
  if (const Optional<Span> group = reader.too_deep_group()) out.set_too_deep_group(*group);
  return reader.failure();
}

}  // namespace morvel_macros::proc_macro
