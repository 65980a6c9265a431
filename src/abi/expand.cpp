/*
 * Carries one macro call across the C boundary: the index picks a table entry, the input bytes are
 * decoded into a cursor, the entry's function writes to an encoder, and the finished bytes leave
 * through `MorvelOutput`. Each exit pairs a status with an output whose `owner` is null for static
 * text or the same block as `data`. Release depends on that field alone.
 */
#include "src/abi/expand.hpp"

#include <cstring>
#include <new>
#include <string_view>

#include "src/internal_error.hpp"
#include "src/lib.hpp"
#include "src/proc_macro/optional.hpp"
#include "src/proc_macro/token_encoder.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "src/token_cursor.hpp"

namespace morvel_macros::abi {
namespace {

using proc_macro::decode;
using proc_macro::Encoding;
using proc_macro::Malformed;

constexpr std::string_view kOutOfMemory = "morvel_macros: out of memory";
constexpr std::string_view kUnexpected = "morvel_macros: unexpected C++ exception";
constexpr std::string_view kUnknownMacro = "morvel_macros: no macro has this index";

// Static text needs no allocation, so it can report even an allocation failure.
MorvelStatus set_static(MorvelOutput& output, MorvelStatus status, std::string_view text) {
  output = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), nullptr};
  return status;
}

// The bridge hands the block back to `morvel_macros_free`, which deletes it.
MorvelStatus set_owned(MorvelOutput& output, MorvelStatus status, Encoding encoding) {
  // Read before `release()`, which gives up the block this size describes.
  const std::size_t size = encoding.bytes().size();
  std::uint8_t* block = std::move(encoding).release();
  output = {block, size, block};
  return status;
}

// The exception's text may not outlive its handler, so the output needs its own block, from
// `new[]` to match the `delete[]` at release.
Encoding copy_of(std::string_view text) {
  auto* block = new std::uint8_t[text.size()];
  std::memcpy(block, text.data(), text.size());
  return {block, text.size()};
}

}  // namespace

MorvelStatus expand(Expander expander, Slice<std::uint8_t> input,
                    MorvelOutput& output) noexcept {
  output = {nullptr, 0, nullptr};
  try {
    TokenCursor cursor;
    if (const Optional<Malformed> failure = decode(input, cursor)) {
      return set_static(output, MORVEL_MALFORMED_INPUT, failure->reason);
    }
    TokenEncoder encoder;
    expander(cursor, encoder);
    return set_owned(output, MORVEL_OK, std::move(encoder).finish());
  } catch (const InternalError& error) {
    // Copying can itself run out of memory, and the handlers below don't cover a throw from this
    // one; it would reach `noexcept` and terminate the process.
    try {
      return set_owned(output, MORVEL_INTERNAL_ERROR, copy_of(error.text()));
    } catch (const std::bad_alloc&) {
      return set_static(output, MORVEL_FAILURE, kOutOfMemory);
    }
  } catch (const std::bad_alloc&) {
    return set_static(output, MORVEL_FAILURE, kOutOfMemory);
  } catch (...) {
    return set_static(output, MORVEL_FAILURE, kUnexpected);
  }
}

}  // namespace morvel_macros::abi

extern "C" MorvelStatus morvel_macros_expand(std::uint32_t macro_index, const std::uint8_t* input,
                                             std::size_t input_len,
                                             MorvelOutput* output) noexcept {
  using morvel_macros::abi::set_static;
  const auto table = morvel_macros::macro_table();
  // Indexes start at 0: with six entries, 5 is the last accepted and 6 is refused.
  if (macro_index >= table.size()) {
    return set_static(*output, MORVEL_UNKNOWN_MACRO, morvel_macros::abi::kUnknownMacro);
  }
  // Null with length 0 passes as an empty slice.
  if (input == nullptr && input_len != 0) {
    return set_static(*output, MORVEL_MALFORMED_INPUT, "malformed token buffer: null input");
  }
  return morvel_macros::abi::expand(table[macro_index].expand_into, {input, input_len}, *output);
}

extern "C" void morvel_macros_free(MorvelOutput* output) noexcept {
  // Deleting a null `owner` does nothing, so static text, or an output already emptied here, can
  // be passed too.
  delete[] static_cast<std::uint8_t*>(output->owner);
  *output = {nullptr, 0, nullptr};
}
