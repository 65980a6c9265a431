#include "src/proc_macro/source_cursor.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace morvel_macros::proc_macro::detail {
namespace {

struct Decoded {
  char32_t ch;
  std::size_t length;
};

std::uint8_t byte_at(std::string_view text, std::size_t i) {
  return static_cast<std::uint8_t>(text[i]);
}

// The length of the sequence a lead byte announces, 0 for a byte that cannot lead one.
std::size_t sequence_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the sequence at `i`, which is known to be well formed.
Decoded decode(std::string_view text, std::size_t i) {
  const std::uint8_t lead = byte_at(text, i);
  const std::size_t length = sequence_length(lead);
  if (length == 1) return {lead, 1};
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) ch = (ch << 6) | (byte_at(text, i + k) & 0x3F);
  return {ch, length};
}

}  // namespace

char32_t SourceCursor::peek(std::size_t ahead) const {
  std::size_t i = pos_;
  for (; ahead > 0 && i < text_.size(); --ahead) i += decode(text_, i).length;
  return i < text_.size() ? decode(text_, i).ch : kEnd;
}

char32_t SourceCursor::bump() {
  if (at_end()) return kEnd;
  const Decoded d = decode(text_, pos_);
  pos_ += d.length;
  return d.ch;
}

bool SourceCursor::eat(char32_t ch) {
  if (peek() != ch) return false;
  bump();
  return true;
}

Optional<std::size_t> find_invalid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Token texts are mostly ASCII, which needs no more than this test, eight bytes at once
    // where there are eight.
    if (std::uint64_t word = 0; i + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += sizeof word;
        continue;
      }
    }
    if (byte_at(text, i) < 0x80) {
      ++i;
      continue;
    }
    const std::uint8_t lead = byte_at(text, i);
    const std::size_t length = sequence_length(lead);
    if (length == 0 || i + length > text.size()) return i;
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte_at(text, i + k) & 0xC0) != 0x80) return i;
    }
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    const std::uint8_t second = length > 1 ? byte_at(text, i + 1) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
      return i;
    }
    i += length;
  }
  return kNone;
}

std::string describe_char(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      break;
  }
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c), 16);
  return "\\u{" + std::string(digits, end) + "}";
}

}  // namespace morvel_macros::proc_macro::detail
