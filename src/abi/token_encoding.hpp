#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros::abi {

// The byte encoding of token trees that crosses the C ABI in both directions; the Rust
// bridge (bridge/lib.rs) reads and writes the same layout. Integers are little-endian.
//
//   buffer    := stream                        (nothing may follow it)
//   stream    := u32 count, count x tree
//   tree      := u8 kind, then by kind:
//     0 group   : u8 delimiter, u32 span, u8 has_text, [u32 length, text], stream
//     1 ident   : u32 span, u32 length, text
//     2 punct   : u8 character, u8 spacing, u32 span
//     3 literal : u32 span, u32 length, text
//   delimiter := 0 parenthesis | 1 brace | 2 bracket | 3 none
//   spacing   := 0 joint | 1 alone
//   span      := 0 call site | 1 mixed site | 2 + i for entry i of the host's span table
//
// A group's text is the host's own text of it (the compiler's `to_string()`); the bridge
// sends it for top-level groups only, the only ones the core ever quotes in a message.

/// Why a buffer is not a valid encoding; `reason` is a fixed text.
struct Malformed {
  std::string_view reason;
  friend bool operator==(const Malformed&, const Malformed&) = default;
};

/// Groups nested deeper than this are rejected, so that decoding a hostile buffer cannot
/// exhaust the stack; the compiler never hands over anything close to it.
inline constexpr unsigned kMaxNesting = 1024;

/// The encoding of `stream`. Throws `InternalError` for a text or stream longer than a u32
/// can count.
std::vector<std::uint8_t> encode(const proc_macro::TokenStream& stream);

/// The stream a buffer encodes; every read is bounds-checked.
std::expected<proc_macro::TokenStream, Malformed> decode(std::span<const std::uint8_t> bytes);

}  // namespace morvel_macros::abi
