/*
 * Builds inclusive byte ranges and errors; each derived location keeps the proc_span of the one it
 * came from.
 */
#include "src/format_description/location.hpp"

namespace morvel_macros::format_description {

Span Location::to(Location end) const { return {*this, end}; }

Location Location::offset(std::uint32_t n) const { return {byte + n, proc_span}; }

Error Location::error(std::string_view message) const { return to(*this).error(message); }

Span Span::shrink_to_start() const { return {start, start}; }

Span Span::shrink_to_end() const { return {end, end}; }

Span Span::shrink_to_before(std::uint32_t n) const { return {start, start.offset(n - 1)}; }

// `n` is an offset, not a count: from start byte 4, `n` = 0 gives a range beginning at byte 5.
Span Span::shrink_to_after(std::uint32_t n) const { return {start.offset(n + 1), end}; }

Error Span::error(std::string_view message) const { return {message, start.proc_span, *this}; }

}  // namespace morvel_macros::format_description
