#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "src/proc_macro/slice.hpp"

namespace morvel_macros::format_description {

/// A range of a description's bytes, borrowed from the decoded string literal. The bytes are
/// any bytes: a byte string literal need not hold UTF-8.
using Bytes = Slice<std::uint8_t>;

inline std::uint8_t to_ascii_lower(std::uint8_t b) {
  return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
}

/// Whether `bytes` are exactly `text`.
inline bool equals(Bytes bytes, std::string_view text) {
  return bytes.size() == text.size() &&
         (text.empty() || std::memcmp(bytes.data(), text.data(), text.size()) == 0);
}

/// Whether `bytes` are `text` when ASCII letters are compared without case; every other byte
/// must be equal. `text` holds no uppercase letter, as none of the description's words do.
inline bool eq_ignore_ascii_case(Bytes bytes, std::string_view text) {
  if (bytes.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_ascii_lower(bytes[i]) != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

/// A word of at most 16 bytes without uppercase letters, held so that bytes are compared with
/// it ignoring ASCII case in two steps of eight bytes rather than byte by byte.
class FoldedWord {
 public:
  // Implicit, so that tables of words are written as lists of strings.
  constexpr FoldedWord(const char* word) : FoldedWord(std::string_view(word)) {}
  constexpr explicit FoldedWord(std::string_view word)
      : text_(word), size_(static_cast<std::uint8_t>(word.size())) {
    std::array<std::uint8_t, 16> bytes{};
    std::array<std::uint8_t, 16> letters{};
    for (std::size_t i = 0; i < word.size(); ++i) {
      bytes[i] = static_cast<std::uint8_t>(word[i]);
      letters[i] = bytes[i] >= 'a' && bytes[i] <= 'z' ? 0x20 : 0;
    }
    word_ = load(bytes.data(), word.size());
    letters_ = load(letters.data(), word.size());
  }

  constexpr std::string_view text() const { return text_; }

  /// Whether `bytes` are the word when ASCII letters are compared without case.
  bool matches(Bytes bytes) const {
    if (bytes.size() != size_) return false;
    const Halves halves = load(bytes.data(), bytes.size());
    // Setting the case bit where the word has a letter matches both cases of that letter and
    // nothing else.
    return (halves.head | letters_.head) == word_.head &&
           (halves.tail | letters_.tail) == word_.tail;
  }

 private:
  struct Halves {
    std::uint64_t head;
    std::uint64_t tail;
  };

  // The `n` (<= 16) bytes at `p` as two words that together hold each byte, each at a place
  // that depends only on `n`: overlapping loads of the first and the last bytes.
  static constexpr Halves load(const std::uint8_t* p, std::size_t n) {
    if (n > 8) return {load8(p), load8(p + n - 8)};
    if (n >= 4) return {load4(p) | (std::uint64_t{load4(p + n - 4)} << 32), 0};
    if (n > 0) return {p[0] | (std::uint64_t{p[n / 2]} << 8) | (std::uint64_t{p[n - 1]} << 16), 0};
    return {0, 0};
  }
  static constexpr std::uint32_t load4(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
  }
  static constexpr std::uint64_t load8(const std::uint8_t* p) {
    return load4(p) | (std::uint64_t{load4(p + 4)} << 32);
  }

  std::string_view text_;
  std::uint8_t size_;
  Halves word_{};
  Halves letters_{};
};

}  // namespace morvel_macros::format_description
