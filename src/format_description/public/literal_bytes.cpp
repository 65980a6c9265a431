#include "src/format_description/public/literal_bytes.hpp"

#include <cstring>
#include <new>

namespace morvel_macros::format_description::public_ {

std::uintptr_t LiteralBytes::allocate(Slice<std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  // Aligned for its number, so its address is even.
  auto* block = static_cast<std::uint8_t*>(::operator new(sizeof n + n));
  std::memcpy(block, &n, sizeof n);
  std::memcpy(block + sizeof n, bytes.data(), n);
  return reinterpret_cast<std::uintptr_t>(block);
}

std::size_t LiteralBytes::size() const {
  // Three bytes in place make the low byte 3 * 2 + 1 = 7, and 7 >> 1 gives 3 back.
  if (in_place()) return (word_ & 0xFF) >> 1;
  std::size_t n;
  std::memcpy(&n, heap(), sizeof n);
  return n;
}

void LiteralBytes::release() { ::operator delete(reinterpret_cast<void*>(word_)); }

}  // namespace morvel_macros::format_description::public_
