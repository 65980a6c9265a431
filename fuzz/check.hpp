#pragma once

#include <string_view>

namespace morvel_fuzz {

/// Reports a broken invariant on standard error and aborts, so that the fuzzer keeps the
/// input as a crash. `detail` says what was seen (the output text, the input).
[[noreturn]] void fail(std::string_view invariant, std::string_view detail);

}  // namespace morvel_fuzz
