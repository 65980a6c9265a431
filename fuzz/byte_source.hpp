#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvel_fuzz {

/// The fuzzer's input read as a sequence of choices. Once the bytes run out every choice
/// is 0, so any input, however short, makes a complete and deterministic value.
class ByteSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return next_ >= bytes_.size(); }

  std::uint8_t byte() { return empty() ? 0 : bytes_[next_++]; }

  /// A choice in `[0, n)`, for `n` in `[1, 256]`.
  std::size_t below(std::size_t n) { return byte() % n; }

  bool flag() { return (byte() & 1) != 0; }

  /// Up to `length` bytes as text; fewer when the input ends first.
  std::string_view text(std::size_t length) {
    const std::size_t available = empty() ? 0 : bytes_.size() - next_;
    const std::size_t taken = length < available ? length : available;
    const auto* start = reinterpret_cast<const char*>(bytes_.data() + next_);
    next_ += taken;
    return {start, taken};
  }

  template <typename T, std::size_t N>
  const T& pick(const T (&choices)[N]) {
    static_assert(N >= 1 && N <= 256, "a choice is made with one byte");
    return choices[below(N)];
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace morvel_fuzz
