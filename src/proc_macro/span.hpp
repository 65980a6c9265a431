#pragma once

#include <compare>
#include <cstdint>

namespace morvel_macros::proc_macro {

/// An opaque handle to a place in the user's source. Two values are reserved for the
/// compiler's call-site and mixed-site spans; every other value names an entry of a span
/// table that the host owns (byte ranges of a file for the tool, compiler spans for the
/// bridge). The core copies spans and never looks inside them.
class Span {
 public:
  /// The span new tokens get by default: the macro invocation, resolved at the call site.
  static constexpr Span call_site() { return Span(kCallSite); }
  /// The invocation, with mixed-site hygiene; what generated identifiers carry.
  static constexpr Span mixed_site() { return Span(kMixedSite); }
  /// The host's span table entry `index`.
  static constexpr Span from_host(std::uint32_t index) { return Span(index + kFirstHost); }
  /// Rebuilds a span from `raw()`, as it crosses a byte encoding.
  static constexpr Span from_raw(std::uint32_t raw) { return Span(raw); }

  constexpr bool is_call_site() const { return raw_ == kCallSite; }
  constexpr bool is_mixed_site() const { return raw_ == kMixedSite; }
  constexpr bool is_host() const { return raw_ >= kFirstHost; }
  /// The host table index; only meaningful when `is_host()`.
  constexpr std::uint32_t host_index() const { return raw_ - kFirstHost; }
  constexpr std::uint32_t raw() const { return raw_; }

  friend constexpr bool operator==(Span, Span) = default;

 private:
  static constexpr std::uint32_t kCallSite = 0;
  static constexpr std::uint32_t kMixedSite = 1;
  static constexpr std::uint32_t kFirstHost = 2;

  constexpr explicit Span(std::uint32_t raw) : raw_(raw) {}

  std::uint32_t raw_;
};

}  // namespace morvel_macros::proc_macro
