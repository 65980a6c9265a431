#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace morvel_macros::proc_macro {

/// ASCII text with static storage duration, both checked while compiling: only a string
/// literal or another constant can make one. A token can refer to it instead of copying it,
/// and an encoder need not check that it is UTF-8.
class StaticText {
 public:
  consteval StaticText(const char* text) : StaticText(std::string_view(text)) {}
  consteval StaticText(std::string_view text) : text_(text) {
    for (const char c : text) {
      // Not a constant expression, so a non-ASCII text does not compile.
      if (static_cast<unsigned char>(c) >= 0x80) throw "static token text must be ASCII";
    }
  }

  constexpr std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

/// The text of an identifier or a literal. Most are short, and most the core writes are its
/// own words: a short text is held in place, static text is referred to, and only a long text
/// from elsewhere takes a heap block. Copies are deep, moves are cheap.
class TokenText {
 public:
  TokenText() noexcept : data_{}, size_(0), storage_(Storage::Inline), ascii_(true) {}
  /// A copy of `text`.
  explicit TokenText(std::string_view text)
      : data_{}, size_(0), storage_(Storage::Inline), ascii_(true) {
    if (text.size() <= kInlineCapacity) {
      // Copied into a zeroed buffer whose three words then show at once whether any byte has
      // its high bit set.
      size_ = static_cast<std::uint32_t>(text.size());
      std::memset(data_.in_place, 0, kInlineCapacity);
      copy_short(data_.in_place, text.data(), text.size());
      std::uint64_t words[kInlineCapacity / 8];
      std::memcpy(words, data_.in_place, kInlineCapacity);
      ascii_ = ((words[0] | words[1] | words[2]) & 0x8080808080808080u) == 0;
    } else {
      copy_to_heap(text);
    }
  }
  /// Refers to `text`, which lives as long as the program.
  static TokenText from_static(StaticText text) noexcept {
    return TokenText(text.view().data(), static_cast<std::uint32_t>(text.view().size()));
  }

  TokenText(const TokenText& other);
  TokenText& operator=(const TokenText& other);
  TokenText(TokenText&& other) noexcept
      : data_(other.data_), size_(other.size_), storage_(other.storage_), ascii_(other.ascii_) {
    other.forget();
  }
  TokenText& operator=(TokenText&& other) noexcept;
  ~TokenText() { release(); }

  std::string_view view() const noexcept {
    return {storage_ == Storage::Inline ? data_.in_place : data_.external, size_};
  }
  /// Whether every byte is ASCII, which a `StaticText` is by construction.
  bool is_ascii() const noexcept { return ascii_; }

 private:
  static constexpr std::size_t kInlineCapacity = 24;

  enum class Storage : std::uint8_t { Inline, Static, Heap };

  TokenText(const char* static_text, std::uint32_t size) noexcept
      : data_{.external = static_text}, size_(size), storage_(Storage::Static), ascii_(true) {}

  // Copies `n` bytes, at most `kInlineCapacity`, as a few fixed-size moves that overlap where
  // `n` is not their sum: a handful of instructions where a byte loop or a call of memcpy
  // takes several times as many for the few bytes most tokens have.
  static void copy_short(char* to, const char* from, std::size_t n) noexcept {
    static_assert(kInlineCapacity <= 24, "three eight-byte moves cover the buffer");
    if (n >= 8) {
      std::memcpy(to, from, 8);
      if (n > 16) std::memcpy(to + 8, from + 8, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void copy_to_heap(std::string_view text);
  void release() noexcept {
    if (storage_ == Storage::Heap) delete[] data_.external;
  }
  // After a move: empty, owning nothing.
  void forget() noexcept {
    size_ = 0;
    storage_ = Storage::Inline;
    ascii_ = true;
  }

  // Copied as a whole, whichever member is in use.
  union Data {
    const char* external;
    char in_place[kInlineCapacity];
  };

  Data data_;
  std::uint32_t size_;
  Storage storage_;
  bool ascii_;
};

}  // namespace morvel_macros::proc_macro
