#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace morvel_macros {

/// The state of an `Optional` that holds no value: `return kNone;`.
struct NoneType {
  // Explicit, so that `optional = {}` means an empty optional and is not ambiguous.
  explicit constexpr NoneType(int) {}
};
inline constexpr NoneType kNone{0};

/// A value of type `T`, or none. The shape of `std::optional`, kept to what this project
/// uses: the standard one builds its special members from layers of base classes, and the
/// core holds optionals of some twenty types, so that every file compiles those layers for
/// each of them again. This one is a union and a flag, trivially copyable and destructible
/// wherever `T` is.
template <typename T>
class Optional {
  template <typename U>
  static constexpr bool is_value_argument =
      std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Optional> &&
      !std::is_same_v<std::remove_cvref_t<U>, NoneType>;

 public:
  constexpr Optional() noexcept : none_() {}
  constexpr Optional(NoneType) noexcept : none_() {}

  template <typename U = T>
    requires is_value_argument<U>
  constexpr explicit(!std::is_convertible_v<U&&, T>) Optional(U&& value)
      : value_(std::forward<U>(value)), has_value_(true) {}

  constexpr Optional(const Optional&)
    requires std::is_trivially_copy_constructible_v<T>
  = default;
  Optional(const Optional& other) : none_(), has_value_(other.has_value_) {
    if (has_value_) ::new (static_cast<void*>(&value_)) T(other.value_);
  }
  constexpr Optional(Optional&&)
    requires std::is_trivially_move_constructible_v<T>
  = default;
  Optional(Optional&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
      : none_(), has_value_(other.has_value_) {
    if (has_value_) ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
  }

  constexpr Optional& operator=(const Optional&)
    requires std::is_trivially_copy_assignable_v<T> && std::is_trivially_destructible_v<T>
  = default;
  Optional& operator=(const Optional& other) {
    if (this != &other) {
      if (other.has_value_) {
        emplace(other.value_);
      } else {
        reset();
      }
    }
    return *this;
  }
  constexpr Optional& operator=(Optional&&)
    requires std::is_trivially_move_assignable_v<T> && std::is_trivially_destructible_v<T>
  = default;
  Optional& operator=(Optional&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (this != &other) {
      if (other.has_value_) {
        emplace(std::move(other.value_));
      } else {
        reset();
      }
    }
    return *this;
  }
  template <typename U = T>
    requires is_value_argument<U>
  Optional& operator=(U&& value) {
    emplace(std::forward<U>(value));
    return *this;
  }
  Optional& operator=(NoneType) noexcept {
    reset();
    return *this;
  }

  constexpr ~Optional()
    requires std::is_trivially_destructible_v<T>
  = default;
  ~Optional() { reset(); }

  /// Replaces the value, or the absence of one, with a `T` made of `args`.
  template <typename... Args>
  T& emplace(Args&&... args) {
    reset();
    ::new (static_cast<void*>(&value_)) T(std::forward<Args>(args)...);
    has_value_ = true;
    return value_;
  }
  void reset() noexcept {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      if (has_value_) value_.~T();
    }
    has_value_ = false;
  }

  constexpr bool has_value() const noexcept { return has_value_; }
  constexpr explicit operator bool() const noexcept { return has_value_; }

  /// The value; only when there is one.
  constexpr T& operator*() & { return value_; }
  constexpr const T& operator*() const& { return value_; }
  constexpr T&& operator*() && { return std::move(value_); }
  constexpr T* operator->() { return &value_; }
  constexpr const T* operator->() const { return &value_; }

  /// The value, or `otherwise` when there is none.
  template <typename U>
  constexpr T value_or(U&& otherwise) const& {
    return has_value_ ? value_ : static_cast<T>(std::forward<U>(otherwise));
  }
  template <typename U>
  constexpr T value_or(U&& otherwise) && {
    return has_value_ ? std::move(value_) : static_cast<T>(std::forward<U>(otherwise));
  }

  friend constexpr bool operator==(const Optional& a, const Optional& b) {
    return a.has_value_ == b.has_value_ && (!a.has_value_ || a.value_ == b.value_);
  }
  friend constexpr bool operator==(const Optional& a, NoneType) { return !a.has_value_; }
  template <typename U>
    requires(!std::is_same_v<U, Optional> && !std::is_same_v<U, NoneType>)
  friend constexpr bool operator==(const Optional& a, const U& value) {
    return a.has_value_ && a.value_ == value;
  }

 private:
  struct Empty {};
  union {
    Empty none_;
    T value_;
  };
  bool has_value_ = false;
};

}  // namespace morvel_macros
