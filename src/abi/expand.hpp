#pragma once

#include <cstddef>
#include <cstdint>

#include "src/proc_macro/slice.hpp"
#include "src/proc_macro/token_stream.hpp"

// The C interface the Rust bridge calls: one call per macro invocation. Token trees cross
// it in the encoding of src/proc_macro/token_encoding.hpp. No C++ exception crosses it.

extern "C" {

/// How a call ended, and so what its output holds.
enum MorvelStatus : std::uint32_t {
  /// The output is the encoded stream that replaces the invocation.
  MORVEL_OK = 0,
  /// The core hit an internal error; the output is its exact text.
  MORVEL_INTERNAL_ERROR = 1,
  /// The input buffer was not a valid encoding; the output says why.
  MORVEL_MALFORMED_INPUT = 2,
  /// No macro has the requested index; the output says so.
  MORVEL_UNKNOWN_MACRO = 3,
  /// Anything else went wrong (out of memory, ...); the output is a fixed text.
  MORVEL_FAILURE = 4,
};

/// Bytes the C++ side allocated (or points to statically), released with
/// `morvel_macros_free`.
struct MorvelOutput {
  const std::uint8_t* data;
  std::size_t len;
  /// The allocation behind `data`; null when `data` is static text or empty.
  void* owner;
};

/// Runs the macro at `macro_index` of the declaration table (date, datetime, utc_datetime,
/// offset, rede, format_description) on the encoded stream `input[0, input_len)`, and fills
/// `*output` as the returned status says. `*output` must then be released with
/// `morvel_macros_free`, whatever the status.
MorvelStatus morvel_macros_expand(std::uint32_t macro_index, const std::uint8_t* input,
                                  std::size_t input_len, MorvelOutput* output) noexcept;

/// Releases what `morvel_macros_expand` put in `*output` and empties it.
void morvel_macros_free(MorvelOutput* output) noexcept;
}

namespace morvel_macros {
class TokenCursor;
}

namespace morvel_macros::proc_macro {
class TokenEncoder;
}

namespace morvel_macros::abi {

using proc_macro::TokenEncoder;

/// A macro that reads its input from a cursor and writes its expansion into an encoder.
using Expander = void (*)(TokenCursor&, TokenEncoder&);

/// What `morvel_macros_expand` does once it has found the macro: decode, expand, encode,
/// with every failure turned into a status and a text in `output`.
MorvelStatus expand(Expander expander, Slice<std::uint8_t> input,
                    MorvelOutput& output) noexcept;

}  // namespace morvel_macros::abi
