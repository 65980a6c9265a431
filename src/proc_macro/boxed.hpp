#pragma once

#include <utility>

namespace morvel_macros::proc_macro {

/// A value of its own on the heap, or none: a pointer-sized member for something large or
/// rare, copied deeply. What a `std::unique_ptr` with a deep copy would be, without the weight
/// of `<memory>` in every file that includes the token model.
template <typename T>
class Boxed {
 public:
  Boxed() = default;
  explicit Boxed(T value) : value_(new T(std::move(value))) {}
  Boxed(const Boxed& other) : value_(other.value_ != nullptr ? new T(*other.value_) : nullptr) {}
  Boxed(Boxed&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  // By value: copy and move assignment both, and safe for a box assigned to itself.
  Boxed& operator=(Boxed other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Boxed() { delete value_; }

  /// The value, or null when there is none (also after a move).
  T* get() const { return value_; }

 private:
  T* value_ = nullptr;
};

}  // namespace morvel_macros::proc_macro
