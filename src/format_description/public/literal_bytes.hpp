#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "src/proc_macro/slice.hpp"

namespace morvel_macros::format_description::public_ {

/// Bytes a literal item owns, in one word: up to seven bytes in place, more in a heap block
/// that holds their number and themselves. The literals between a description's components
/// are mostly a byte or two, and a public item is made per literal and per component, so a
/// word here instead of a string's four keeps a long description's item list small.
class LiteralBytes {
 public:
  LiteralBytes() : LiteralBytes(Slice<std::uint8_t>()) {}
  /// Implicit, so that a literal item can be made in place from the bytes it copies.
  LiteralBytes(Slice<std::uint8_t> bytes) {
    if (bytes.size() > kInPlace) {
      word_ = allocate(bytes);
      return;
    }
    // A byte at a time: the few bytes cost less so than a copy of any length called.
    word_ = (bytes.size() << 1) | 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      word_ |= std::uintptr_t{bytes[i]} << (8 * (i + 1));
    }
  }
  LiteralBytes(const LiteralBytes& other) : LiteralBytes(other.bytes()) {}
  LiteralBytes(LiteralBytes&& other) noexcept : word_(other.word_) { other.word_ = kEmpty; }
  // By value: copy and move assignment both, and safe for bytes assigned to themselves.
  LiteralBytes& operator=(LiteralBytes other) noexcept {
    const std::uintptr_t word = word_;
    word_ = other.word_;
    other.word_ = word;
    return *this;
  }
  ~LiteralBytes() {
    if (!in_place()) release();
  }

  const std::uint8_t* begin() const {
    return in_place() ? reinterpret_cast<const std::uint8_t*>(&word_) + 1
                      : heap() + sizeof(std::size_t);
  }
  const std::uint8_t* end() const { return begin() + size(); }
  std::size_t size() const;
  /// The bytes.
  Slice<std::uint8_t> bytes() const { return {begin(), size()}; }

 private:
  // In place, the word's lowest byte is twice the number of bytes plus one and the bytes
  // follow it in the higher ones; else the word is the block's address, which is even.
  static_assert(std::endian::native == std::endian::little,
                "the bytes in place are read in memory order from the word's second byte");
  static constexpr std::size_t kInPlace = sizeof(std::uintptr_t) - 1;
  static constexpr std::uintptr_t kEmpty = 1;

  bool in_place() const { return (word_ & 1) != 0; }
  const std::uint8_t* heap() const { return reinterpret_cast<const std::uint8_t*>(word_); }
  /// The address of a new block holding `bytes`.
  static std::uintptr_t allocate(Slice<std::uint8_t> bytes);
  void release();

  std::uintptr_t word_;
};

}  // namespace morvel_macros::format_description::public_
