#pragma once

#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "src/proc_macro/optional.hpp"

namespace morvel_macros {

/// The failure side of an `Expected`, a value of its own so that a failing return reads as
/// one: `return Unexpected(Error(...));`.
template <typename E>
class Unexpected {
 public:
  explicit Unexpected(E error) : error_(std::move(error)) {}

  E&& error() && { return std::move(error_); }

 private:
  E error_;
};

/// A value of type `T` or the error that stands in its place: what the parsers, the lexers
/// and the decoder return. The shape of C++23's `std::expected`, kept to what this project
/// uses, so that the code builds with the C++20 compilers and standard libraries its users
/// have.
template <typename T, typename E>
class Expected {
  // Assignment between the two states destroys one side and moves in the other: with moves
  // that cannot throw, no state is left half-made.
  static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>);

  template <typename U>
  static constexpr bool is_value_argument =
      std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Expected> &&
      !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t>;

 public:
  template <typename U = T>
    requires is_value_argument<U>
  explicit(!std::is_convertible_v<U&&, T>) Expected(U&& value)
      : value_(std::forward<U>(value)), has_value_(true) {}

  template <typename G>
    requires std::is_constructible_v<E, G&&>
  Expected(Unexpected<G> failure) : error_(std::move(failure).error()), has_value_(false) {}

  Expected(const Expected& other) : has_value_(other.has_value_) {
    if (has_value_) {
      new (&value_) T(other.value_);
    } else {
      new (&error_) E(other.error_);
    }
  }

  Expected(Expected&& other) noexcept : has_value_(other.has_value_) {
    if (has_value_) {
      new (&value_) T(std::move(other.value_));
    } else {
      new (&error_) E(std::move(other.error_));
    }
  }

  // By value: copy and move assignment both, the copy made before this one is touched.
  Expected& operator=(Expected other) noexcept {
    if (has_value_ && other.has_value_) {
      value_ = std::move(other.value_);
    } else if (!has_value_ && !other.has_value_) {
      error_ = std::move(other.error_);
    } else {
      destroy();
      new (this) Expected(std::move(other));
    }
    return *this;
  }

  ~Expected() { destroy(); }

  bool has_value() const { return has_value_; }
  explicit operator bool() const { return has_value_; }

  /// The value; only when there is one.
  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T&& operator*() && { return std::move(value_); }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  /// The value, checked: throws when there is none. For tests and tools; the core tests
  /// `has_value()` and reads through `*`.
  T& value() & {
    check();
    return value_;
  }
  T&& value() && {
    check();
    return std::move(value_);
  }

  /// The error; only when there is no value.
  E& error() & { return error_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  void check() const {
    if (!has_value_) throw std::logic_error("the value of an Expected that holds an error");
  }

  void destroy() {
    if (has_value_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  union {
    T value_;
    E error_;
  };
  bool has_value_;
};

/// Success without a value, or the error.
template <typename E>
class Expected<void, E> {
 public:
  // Not defaulted: `return {};` then only marks the success, where a defaulted constructor
  // would have it zero the whole room of the error first, on every successful call.
  Expected() {}

  template <typename G>
    requires std::is_constructible_v<E, G&&>
  Expected(Unexpected<G> failure) : error_(std::move(failure).error()) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  /// The error; only when there is one.
  E& error() & { return *error_; }
  const E& error() const& { return *error_; }

 private:
  Optional<E> error_;
};

}  // namespace morvel_macros
