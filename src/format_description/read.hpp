#pragma once

#include <cstdint>

#include "src/format_description/location.hpp"
#include "src/proc_macro/expected.hpp"
#include "src/proc_macro/optional.hpp"

namespace morvel_macros::format_description {

/// What one request to a stage of the description compiler produced: a value, made in room
/// the caller holds; an error, which the stage keeps; or the end. The stages are pulled once
/// per few bytes of a description, and room reused costs less than a value moved out of an
/// optional result at every step.
enum class Read : std::uint8_t { Value, Error, End };

/// One request to `stage` (its `read(T&)` and `error()`) as the next element of a lazy
/// sequence: the value, the error, or nothing at the end.
template <typename T, typename Stage>
Optional<Expected<T, Error>> next_of(Stage& stage) {
  T value{};
  switch (stage.read(value)) {
    case Read::Value:
      return value;
    case Read::Error:
      return Unexpected(stage.error());
    case Read::End:
      break;
  }
  return kNone;
}

}  // namespace morvel_macros::format_description
