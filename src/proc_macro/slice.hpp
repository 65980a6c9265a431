#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace morvel_macros {

/// A view of `size` consecutive `T`s that someone else owns: a pointer and a length, the
/// shape of a `std::span<const T>` kept to what this project uses. The standard span's
/// constructors are constrained by the ranges and iterator concepts, which the compiler checks
/// for each element type in each file that makes one: with GCC that took a unity file of the
/// core about a tenth of its compile time.
template <typename T>
class Slice {
 public:
  constexpr Slice() = default;
  constexpr Slice(const T* data, std::size_t size) : data_(data), size_(size) {}
  template <std::size_t N>
  constexpr Slice(const T (&array)[N]) : data_(array), size_(N) {}
  /// The elements of a contiguous container of `T`s (a vector, an array, a string view, a
  /// span), which must outlive the slice.
  template <typename Container>
    requires std::is_convertible_v<decltype(std::declval<const Container&>().data()), const T*>
  constexpr Slice(const Container& container)
      : data_(container.data()), size_(container.size()) {}

  constexpr const T* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const T* begin() const { return data_; }
  constexpr const T* end() const { return data_ + size_; }
  /// Element `i`, the first and the last; only where there is one.
  constexpr const T& operator[](std::size_t i) const { return data_[i]; }
  constexpr const T& front() const { return data_[0]; }
  constexpr const T& back() const { return data_[size_ - 1]; }

  /// The first `count` elements; `count` is at most `size()`.
  constexpr Slice first(std::size_t count) const { return {data_, count}; }
  /// The elements from `offset` on, or `count` of them; the range lies within this slice.
  constexpr Slice subspan(std::size_t offset) const { return {data_ + offset, size_ - offset}; }
  constexpr Slice subspan(std::size_t offset, std::size_t count) const {
    return {data_ + offset, count};
  }

 private:
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace morvel_macros
