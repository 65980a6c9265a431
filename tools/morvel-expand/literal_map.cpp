/*
 * Maps each byte of a string or byte string literal's value to the range of source bytes that
 * wrote it, so that a position in the value can be traced back to the source. The prefix picks the
 * reader: cooked literals are read escape by escape, raw ones byte by byte. Both give the ranges
 * in value order and the range of the closing quote, or nothing when no closing quote is found.
 */
#include "tools/morvel-expand/literal_map.hpp"

#include "src/helpers/string.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Unicode's White_Space property, which a line continuation skips in a string; a byte
// string skips the bytes of the ASCII ones. The decoder skips the same characters.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t decode(std::string_view s, std::size_t length) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (length == 1) return lead;
  // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 80 A8
  // gives 0x2028.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  return c;
}

void push(std::vector<ByteRange>& out, std::size_t count, ByteRange source) {
  for (std::size_t k = 0; k < count; ++k) out.push_back(source);
}

// The contents of a cooked literal, from `begin` (after the opening quote) to the closing
// quote.
std::optional<LiteralMap> cooked(std::string_view text, std::size_t begin, bool bytes) {
  std::vector<ByteRange> out;
  std::size_t i = begin;
  while (i < text.size() && text[i] != '"') {
    const std::size_t at = i;
    // A CRLF line end is one `\n` in the value, so two source bytes give one entry.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      push(out, 1, {at, at + 2});
      i += 2;
    } else if (text[i] != '\\') {
      // Each byte of a multi-byte character maps to the whole character; the minimum keeps a
      // cut-off sequence inside the text.
      const std::size_t length =
          bytes ? 1
                : std::min(sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
      push(out, length, {at, at + length});
      i += length;
    } else if (i + 1 >= text.size()) {
      return std::nullopt;
    } else {
      const char e = text[i + 1];
      i += 2;
      // A line continuation adds nothing to the value, so nothing is pushed.
      if (e == '\n' || e == '\r') {
        while (i < text.size()) {
          const std::size_t length =
              bytes
                  ? 1
                  : std::min(sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
          if (!is_white_space(decode(text.substr(i), length))) break;
          i += length;
        }
      } else if (e == 'u' && !bytes) {
        const auto escape = morvel_macros::string::backslash_u(text.substr(i));
        i = text.size() - escape.rest.size();
        push(out, utf8_length(escape.value), {at, i});
      } else if (e == 'x') {
        const auto escape = morvel_macros::string::backslash_x(text.substr(i));
        i = text.size() - escape.rest.size();
        push(out, bytes ? 1 : utf8_length(escape.value), {at, i});
      } else {
        push(out, 1, {at, i});
      }
    }
  }
  if (i >= text.size()) return std::nullopt;
  return LiteralMap{std::move(out), {i, i + 1}};
}

// The contents of a raw literal, `begin` at the `r`: every byte stands for itself.
std::optional<LiteralMap> raw(std::string_view text, std::size_t begin) {
  const std::size_t quote = text.find('"', begin);
  if (quote == text.npos) return std::nullopt;
  const std::size_t hashes = quote - begin - 1;
  const std::size_t close = text.rfind('"');
  // In `r##"ab"##` the quotes are at 3 and 6 and `hashes` is 2: 6 + 1 + 2 is 9, the text's length,
  // so the closing hashes fit.
  if (close == quote || close + 1 + hashes > text.size()) return std::nullopt;
  std::vector<ByteRange> out;
  for (std::size_t i = quote + 1; i < close; ++i) out.push_back({i, i + 1});
  return LiteralMap{std::move(out), {close, close + 1}};
}

}  // namespace

std::optional<LiteralMap> map_literal(std::string_view text) {
  if (text.starts_with('"')) return cooked(text, 1, false);
  if (text.starts_with("b\"")) return cooked(text, 2, true);
  if (text.starts_with('r')) return raw(text, 0);
  if (text.starts_with("br")) return raw(text, 1);
  return std::nullopt;
}

}  // namespace morvel_expand
