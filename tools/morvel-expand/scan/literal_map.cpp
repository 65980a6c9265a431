/*
 * Maps each byte that a string literal denotes back to the bytes of its text that write it.
 * `map_literal` picks the reader by prefix: `cooked` steps through characters and escapes, `raw`
 * through single bytes. Both push ranges in the order of the denoted bytes, so the index of a
 * range is the offset in the literal's value.
 */
#include "tools/morvel-expand/scan/literal_map.hpp"

#include "src/helpers/string.hpp"

namespace morvel_expand {
namespace {

using morvel_macros::proc_macro::ByteRange;

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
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
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      push(out, 1, {at, at + 2});
      i += 2;
    } else if (text[i] != '\\') {
      // In a string the range covers the whole character; the clamp keeps a sequence cut short
      // from running past the text.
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
      if (e == '\n' || e == '\r') {
        // A line continuation skips spaces, tabs and line breaks, as the decoder does.
        i = std::min(text.find_first_not_of(" \t\n\r", i), text.size());
      } else if (e == 'u' && !bytes) {
        const auto escape = morvel_macros::string::backslash_u(text.substr(i));
        if (!escape) return std::nullopt;
        // The unread rest is the tail of `text`, so its length gives the position after the
        // escape.
        i = text.size() - escape->rest.size();
        push(out, utf8_length(escape->value), {at, i});
      } else if (e == 'x') {
        const auto escape = morvel_macros::string::backslash_x(text.substr(i));
        if (!escape) return std::nullopt;
        i = text.size() - escape->rest.size();
        push(out, bytes ? 1 : utf8_length(escape->value), {at, i});
      } else {
        // Stepping over both characters here also keeps an escaped quote from ending the loop.
        push(out, 1, {at, i});
      }
    }
  }
  // The text ran out before a closing quote, perhaps inside a line continuation.
  if (i >= text.size()) return std::nullopt;
  return LiteralMap{std::move(out), {i, i + 1}};
}

// The contents of a raw literal, `begin` at the `r`: every byte stands for itself, but a CRLF,
// which the compiler reads as one line feed.
std::optional<LiteralMap> raw(std::string_view text, std::size_t begin) {
  const std::size_t quote = text.find('"', begin);
  if (quote == text.npos) return std::nullopt;
  // For `r##"a"##` the quote is at 3, which gives two hashes; the last quote is at 5, and 5 + 1 +
  // 2 just fits the 8 bytes.
  const std::size_t hashes = quote - begin - 1;
  // Searched from the end, since a raw literal with hashes may hold quotes.
  const std::size_t close = text.rfind('"');
  if (close == quote || close + 1 + hashes > text.size()) return std::nullopt;
  std::vector<ByteRange> out;
  for (std::size_t i = quote + 1; i < close; ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < close && text[i + 1] == '\n';
    out.push_back({i, crlf ? i + 2 : i + 1});
    if (crlf) ++i;
  }
  return LiteralMap{std::move(out), {close, close + 1}};
}

}  // namespace

std::optional<LiteralMap> map_literal(std::string_view text) {
  if (text.starts_with('"')) return cooked(text, 1, false);
  if (text.starts_with("b\"")) return cooked(text, 2, true);
  if (text.starts_with('r')) return raw(text, 0);
  // Starting at the `r` keeps the `b` out of the hash count.
  if (text.starts_with("br")) return raw(text, 1);
  return std::nullopt;
}

}  // namespace morvel_expand
