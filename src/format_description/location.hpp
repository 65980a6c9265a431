#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "src/proc_macro/span.hpp"

namespace morvel_macros {
class Error;
}

// Positions inside a description, and its errors. Every position also carries the compiler
// span of the string literal that holds the description: that is where the compiler reports
// any description error.
namespace morvel_macros::format_description {

struct Span;
struct Error;

/// One byte of the description.
struct Location {
  /// Zero-based offset of the byte in the description.
  std::uint32_t byte = 0;
  /// The string literal as a whole; the same for every location of one description.
  proc_macro::Span proc_span = proc_macro::Span::call_site();

  /// The range from this location to `end`, both included.
  constexpr Span to(Location end) const;
  /// The location `n` bytes further.
  constexpr Location offset(std::uint32_t n) const { return {byte + n, proc_span}; }
  constexpr Error error(std::string_view message) const;

  friend bool operator==(Location, Location) = default;
};

/// A range of the description: `start` and `end` are its first and last byte.
struct Span {
  Location start;
  Location end;

  constexpr Span shrink_to_start() const { return {start, start}; }
  constexpr Span shrink_to_end() const { return {end, end}; }
  /// The first `n` bytes (`n` >= 1).
  constexpr Span shrink_to_before(std::uint32_t n) const { return {start, start.offset(n - 1)}; }
  /// Everything after the byte at offset `n`.
  constexpr Span shrink_to_after(std::uint32_t n) const { return {start.offset(n + 1), end}; }
  constexpr Error error(std::string_view message) const;

  friend bool operator==(Span, Span) = default;
};

/// A description error. The compiler reports it at the whole string literal; the byte range
/// it concerns is kept for tools that want to point inside the description.
struct Error {
  /// One of the fixed messages of the description compiler.
  std::string_view message;
  /// The string literal that holds the description.
  proc_macro::Span proc_span = proc_macro::Span::call_site();
  /// The bytes of the description the error concerns.
  Span span;

  /// The macro-level error: the message at the string literal.
  morvel_macros::Error to_macro_error() const;
};

// Made in line: the lexer and the parser make a span for every token and item.
constexpr Span Location::to(Location end) const { return {*this, end}; }
constexpr Error Location::error(std::string_view message) const { return to(*this).error(message); }
constexpr Error Span::error(std::string_view message) const {
  return {message, start.proc_span, *this};
}

/// The message of an opening bracket that arrives while 255 are open.
inline constexpr std::string_view kNestedTooDeeply = "description is nested too deeply";

/// A value together with the range of the description it was read from.
template <typename T>
struct Spanned {
  T value;
  Span span;

  const T& operator*() const { return value; }
  const T* operator->() const { return &value; }
};

template <typename T>
Spanned<T> spanned(T value, Span span) {
  return {std::move(value), span};
}

}  // namespace morvel_macros::format_description
