#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/slice.hpp"
#include "src/proc_macro/token_stream.hpp"

namespace morvel_macros {
class TokenCursor;
}

namespace morvel_macros::proc_macro {

// The byte encoding of token trees that crosses the C ABI in both directions; the Rust
// bridge (bridge/lib.rs) reads and writes the same layout. It is shaped for the bridge, whose
// code runs unoptimised in a user's debug build: one tag byte per tree, spans mostly implied,
// short counts and lengths in one byte, and literals in the form the compiler's typed
// constructors take. Integers are little-endian.
//
//   buffer := trees                            (nothing may follow it)
//   trees  := count, count x tree
//   tree   := u8 tag, [u32 span index], then by the tag's kind (its low four bits):
//     0..3   group, delimiter = kind         : [text], trees
//     4      ident                           : text
//     5      punct, joint                    : u8 character
//     6      punct, alone                    : u8 character
//     7      literal, as its source text     : text
//     8      string literal                  : text (the UTF-8 value it denotes)
//     9      byte string literal             : text (the bytes it denotes)
//     10..13 unsuffixed integer literal      : its value as an i8, i16, i32 or i64
//     14     group nested too deeply         : nothing (its contents are not sent)
//   text   := length, length bytes
//   count, length := u8 n for n < 255 | 255, u32 n
//   delimiter := 0 parenthesis | 1 brace | 2 bracket | 3 none
//
// Bits 4 and 5 of a tag say where the tree's span is:
//   0 the call site | 1 the mixed site | 2 the host's span table entry after the previous one
//   named in the buffer (entry 0 for the first) | 3 the entry whose u32 index follows the tag
// Bit 6 is set on a group that carries the host's text of it. Bit 7, only with span class 2
// or 3, gives the tree mixed-site hygiene at that host span's place (the compiler's
// `Span::mixed_site().located_at(span)`): the core sets it on the tokens of its errors, so
// that their path resolves in the macro crate's edition wherever the message points.
// The bridge writes every input tree with span class 2 and bit 7 clear, so that the table it
// builds while encoding is all the span information there is.
//
// Groups nest at most `kMaxNesting` deep: the bridge sends a group inside that many others as
// kind 14, whose span the core reports as an ordinary error. The bound keeps both sides'
// recursion, which follows the nesting, far from the end of the stack; the compiler accepts
// deeper input.
//
// A group's text is the host's own text of it (the compiler's `to_string()`), which the core
// quotes in "unexpected token" messages. The core reads only top-level trees, and takes the
// trees of an invisible group (`Delimiter::None`, the wrapping of a `macro_rules!` fragment)
// as if they stood in its place; so the bridge sends the text of the groups at the top level
// and of those inside invisible groups there, the only ones the core can quote.
// Literals the core wrote as a canonical integer (`0`, `61`, `-5`) or as the text its own
// string and byte-string constructors give for a value travel as that value.
// Every text but a byte string's is UTF-8 in both directions: the bridge sends Rust strings,
// and the encoder checks each text it writes, so that the bridge need not check again.

/// Why a buffer is not a valid encoding; `reason` is a fixed text.
struct Malformed {
  std::string_view reason;
  friend bool operator==(const Malformed&, const Malformed&) = default;
};

/// How deep groups nest in an encoding: a group inside this many others is sent as kind 14,
/// without its contents, and deeper nesting in a buffer is malformed, so that decoding a
/// hostile buffer cannot exhaust the stack.
inline constexpr unsigned kMaxNesting = 1024;

/// An encoding in a heap block of its own, from `new std::uint8_t[]`, which it frees unless it
/// is released: what `TokenEncoder` gives up, and `morvel_macros_expand` hands to the bridge.
// An owner of its own rather than a `std::unique_ptr`: `<memory>` would add about a quarter of
// a second to the compile time of every unit that includes this header.
class Encoding {
 public:
  /// Takes over `block`, whose first `size` bytes are the encoding.
  Encoding(std::uint8_t* block, std::size_t size) noexcept : block_(block), size_(size) {}
  Encoding(Encoding&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  Encoding& operator=(Encoding&&) = delete;
  ~Encoding() { delete[] block_; }

  Slice<std::uint8_t> bytes() const { return {block_, size_}; }
  /// Gives the block up: the caller frees it with `delete[]`.
  std::uint8_t* release() && noexcept {
    size_ = 0;
    return std::exchange(block_, nullptr);
  }

 private:
  std::uint8_t* block_;
  std::size_t size_;
};

/// The encoding of `stream`. Every text in it but a byte string's is valid UTF-8, which the
/// bridge relies on. Throws `InternalError` for a text that is not, or one longer than a u32
/// can count.
std::vector<std::uint8_t> encode(const proc_macro::TokenStream& stream);

/// The stream a buffer encodes; every read is bounds-checked.
Expected<proc_macro::TokenStream, Malformed> decode(Slice<std::uint8_t> bytes);

/// The same, its top-level trees pushed into `out`, an empty cursor: a macro input read with
/// no heap block for the trees themselves. After a failure, `out` holds some trees and is
/// not to be read.
Optional<Malformed> decode(Slice<std::uint8_t> bytes, TokenCursor& out);

}  // namespace morvel_macros::proc_macro
