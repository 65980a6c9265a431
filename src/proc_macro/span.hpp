#pragma once

#include <compare>
#include <cstdint>

namespace morvel_macros::proc_macro {

/// An opaque handle to a place in the user's source. Two values are reserved for the
/// compiler's call-site and mixed-site spans; every other value names an entry of a span
/// table that the host owns (byte ranges of a file for the tool, compiler spans for the
/// bridge), either as it is or with mixed-site hygiene at its place. The core copies spans
/// and never looks inside them.
class Span {
  static constexpr std::uint32_t kCallSite = 0;
  static constexpr std::uint32_t kMixedSite = 1;
  static constexpr std::uint32_t kFirstHost = 2;
  // Set on a host span for mixed-site hygiene at its place; host indexes stay below it.
  static constexpr std::uint32_t kMixedSiteAt = std::uint32_t{1} << 31;

 public:
  /// How many host table entries a span can name.
  static constexpr std::uint32_t kHostEntries = kMixedSiteAt - kFirstHost;

  /// The span new tokens get by default: the macro invocation, resolved at the call site.
  static constexpr Span call_site() { return Span(kCallSite); }
  /// The invocation, with mixed-site hygiene; what generated identifiers carry.
  static constexpr Span mixed_site() { return Span(kMixedSite); }
  /// Mixed-site hygiene at the place of `location`, a host span (the compiler's
  /// `Span::mixed_site().located_at(location)`): a generated name resolves where the macro
  /// crate is, while a message about it points at the user's tokens. Any other `location`
  /// gives the mixed site itself, which is at the invocation.
  static constexpr Span mixed_site_at(Span location) {
    return location.is_host() ? Span(location.raw_ | kMixedSiteAt) : mixed_site();
  }
  /// The host's span table entry `index`, below `kHostEntries`.
  static constexpr Span from_host(std::uint32_t index) { return Span(index + kFirstHost); }
  /// Rebuilds a span from `raw()`, as it crosses a byte encoding.
  static constexpr Span from_raw(std::uint32_t raw) { return Span(raw); }

  constexpr bool is_call_site() const { return raw_ == kCallSite; }
  constexpr bool is_mixed_site() const { return raw_ == kMixedSite; }
  /// Whether the span names a host table entry, with or without mixed-site hygiene.
  constexpr bool is_host() const { return (raw_ & ~kMixedSiteAt) >= kFirstHost; }
  /// Whether the span is a host entry's place with mixed-site hygiene (`mixed_site_at`).
  constexpr bool is_mixed_site_at() const { return (raw_ & kMixedSiteAt) != 0; }
  /// The span without mixed-site hygiene at its place: for hosts that look only at places.
  constexpr Span place() const { return Span(raw_ & ~kMixedSiteAt); }
  /// The host table index; only meaningful when `is_host()`.
  constexpr std::uint32_t host_index() const { return (raw_ & ~kMixedSiteAt) - kFirstHost; }
  constexpr std::uint32_t raw() const { return raw_; }

  friend constexpr bool operator==(Span, Span) = default;

 private:
  constexpr explicit Span(std::uint32_t raw) : raw_(raw) {}

  std::uint32_t raw_;
};

}  // namespace morvel_macros::proc_macro
