#include "src/proc_macro/token_encoder.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "src/helpers/string.hpp"
#include "src/internal_error.hpp"
#include "src/proc_macro/encoding_tags.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/source_cursor.hpp"

namespace morvel_macros::proc_macro {

using namespace tags;

namespace {

// A buffer usually holds one macro's expansion; most fit without growing.
constexpr std::size_t kInitialCapacity = 512;

std::string_view as_chars(const string::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The value of a literal that is exactly the decimal text `to_chars` gives for an i64.
Optional<std::int64_t> canonical_integer(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return kNone;
  if (digits.front() == '0' && text.size() != 1) return kNone;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return kNone;
  return value;
}

// The value of a literal the core wrote as an integer (an optional `-`, then digits) when it
// has at most 18 digits, which cannot overflow: read here in a plain loop, as `from_chars`
// costs several times more for these few digits.
Optional<std::int64_t> short_decimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.size() > 18) return kNone;
  std::int64_t value = 0;
  for (const char digit : digits) value = 10 * value + (digit - '0');
  return negative ? -value : value;
}

// The value of a string literal whose text is what `Literal::string` makes of that value.
Optional<string::Bytes> canonical_string(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return kNone;
  Optional<string::Bytes> value = string::parse_lit_str_cooked(text.substr(1));
  if (!value || Literal::string(as_chars(*value)).text() != text) return kNone;
  return value;
}

// The bytes of a byte string literal whose text is what `Literal::byte_string` makes of them.
Optional<string::Bytes> canonical_byte_string(std::string_view text) {
  if (!text.starts_with("b\"") || text.size() < 3 || text.back() != '"') return kNone;
  Optional<string::Bytes> bytes = string::parse_lit_byte_str_cooked(text.substr(2));
  if (!bytes || Literal::byte_string(*bytes).text() != text) return kNone;
  return bytes;
}

// The value of a literal the core's own constructor wrote, whose escapes are all valid.
string::Bytes own_value(Optional<string::Bytes> value) {
  if (!value) throw InternalError("the core made a string literal that does not decode");
  return std::move(*value);
}

void put_u32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

TokenEncoder::TokenEncoder()
    : out_(new std::uint8_t[kInitialCapacity]), capacity_(kInitialCapacity) {
  open_stream();
}

void TokenEncoder::push(const TokenTree& tree) {
  ++open_[depth_ - 1].count;
  write(tree);
}

void TokenEncoder::push(const Literal& literal) {
  ++open_[depth_ - 1].count;
  write(literal);
}

void TokenEncoder::push_integer(std::int64_t value) {
  ++open_[depth_ - 1].count;
  integer(value, Span::call_site());
}

[[gnu::always_inline]] inline void TokenEncoder::write(const TokenTree& tree) {
  tree.visit([this](const auto& t) { write(t); });
}

// A literal the core made from a value travels as that value; one from a host, as its text,
// unless its text is exactly what the core would have made of a value.
[[gnu::always_inline]] inline void TokenEncoder::write(const Literal& literal) {
  const std::string_view text = literal.text();
  switch (literal.form()) {
    case Literal::Form::Integer:
      if (const auto number = short_decimal(text)) return integer(*number, literal.span());
      break;
    case Literal::Form::String:
      return value(kString, as_chars(own_value(string::parse_lit_str_cooked(text.substr(1)))),
                   literal.span());
    case Literal::Form::ByteString:
      return value(kByteString,
                   as_chars(own_value(string::parse_lit_byte_str_cooked(text.substr(2)))),
                   literal.span());
    case Literal::Form::Source:
      break;
  }
  if (const auto number = canonical_integer(text)) {
    integer(*number, literal.span());
  } else if (const auto string = canonical_string(text)) {
    value(kString, as_chars(*string), literal.span());
  } else if (const auto bytes = canonical_byte_string(text)) {
    value(kByteString, as_chars(*bytes), literal.span());
  } else {
    utf8_text(tag(room(kMaxTag + kMaxLength + text.size()), kLiteral, literal.span()), text,
              literal.has_ascii_text());
  }
}

void TokenEncoder::extend(const TokenStream& stream) {
  if (stream.size() > std::numeric_limits<std::uint32_t>::max() - open_[depth_ - 1].count) {
    throw InternalError("token stream too long to encode");
  }
  open_[depth_ - 1].count += static_cast<std::uint32_t>(stream.size());
  for (const TokenTree& tree : stream) write(tree);
}

void TokenEncoder::begin_group(Delimiter delimiter) {
  if (depth_ > kMaxOpen) throw InternalError("token encoder: groups opened too deeply");
  ++open_[depth_ - 1].count;
  tag(room(kMaxTag), kGroup | static_cast<std::uint8_t>(delimiter), Span::call_site());
  open_stream();
}

void TokenEncoder::end_group() {
  if (depth_ < 2) throw InternalError("token encoder: no group is open");
  close_stream();
}

Encoding TokenEncoder::finish() && {
  if (depth_ != 1) throw InternalError("token encoder: a group is still open");
  close_stream();
  return {std::exchange(out_, nullptr), size_};
}

// count := u8 n for n < 255 | 255, u32 n. One byte is kept for it; a count that needs five
// moves the stream's trees along.
void TokenEncoder::open_stream() {
  room(1);
  open_[depth_++] = {size_, 0};
  ++size_;
}

void TokenEncoder::close_stream() {
  const OpenStream stream = open_[--depth_];
  if (stream.count < kLong) {
    out_[stream.count_at] = static_cast<std::uint8_t>(stream.count);
    return;
  }
  room(4);
  std::uint8_t* at = out_ + stream.count_at;
  std::memmove(at + 5, at + 1, size_ - stream.count_at - 1);
  at[0] = kLong;
  put_u32(at + 1, stream.count);
  size_ += 4;
}

// group := tag, [text], trees
[[gnu::always_inline]] inline void TokenEncoder::write(const Group& group) {
  const auto delimiter = static_cast<std::uint8_t>(group.delimiter());
  if (const std::string* host_text = group.host_text()) {
    utf8_text(tag(room(kMaxTag + kMaxLength + host_text->size()), kGroup | delimiter | kWithText,
                  group.span()),
              *host_text, false);
  } else {
    tag(room(kMaxTag), kGroup | delimiter, group.span());
  }
  counted_trees(group.stream());
}

// trees := count, count x tree, for a stream whose length is known.
void TokenEncoder::counted_trees(const TokenStream& stream) {
  length(room(kMaxLength), stream.size());
  for (const TokenTree& tree : stream) write(tree);
}

// In the fewest bytes that hold it.
[[gnu::always_inline]] inline void TokenEncoder::integer(std::int64_t value, Span span) {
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

inline void TokenEncoder::value(std::uint8_t kind, std::string_view value, Span span) {
  std::uint8_t* at = tag(room(kMaxTag + kMaxLength + value.size()), kind, span);
  if (kind == kByteString) {
    text(at, value);
  } else {
    utf8_text(at, value, false);
  }
}

// A tag whose span index follows it.
std::uint8_t* TokenEncoder::indexed_tag(std::uint8_t* at, std::uint8_t kind, Span span) {
  *at = kind | kIndexedHost << kClassShift | (span.is_mixed_site_at() ? kMixedSiteAt : 0);
  put_u32(at + 1, span.host_index());
  next_host_ = span.host_index() + 1;
  size_ += 5;
  return at + 5;
}

// A count or length of 255 or more: 255, then the u32 value.
std::uint8_t* TokenEncoder::long_length(std::uint8_t* at, std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) {
    throw InternalError("token text or stream too long to encode");
  }
  at[0] = kLong;
  put_u32(at + 1, static_cast<std::uint32_t>(n));
  size_ += 5;
  return at + 5;
}

void TokenEncoder::check_utf8(std::string_view text) {
  if (proc_macro::detail::find_invalid_utf8(text)) {
    throw InternalError("the core made a token text that is not UTF-8");
  }
}

void TokenEncoder::grow(std::size_t n) {
  const std::size_t capacity = 2 * capacity_ > size_ + n ? 2 * capacity_ : size_ + n;
  auto* bigger = new std::uint8_t[capacity];
  std::memcpy(bigger, out_, size_);
  delete[] std::exchange(out_, bigger);
  capacity_ = capacity;
}

}  // namespace morvel_macros::proc_macro
