#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The input buffer exactly as the Rust bridge writes it for a macro call, so that the core's
// benchmarks decode what the compiler's side really sends: every tree with the span of the
// next host table entry, every count in its long form (the bridge patches counts in place),
// literals as their source text, and the host's text of each top-level group.
namespace morvel_macros::bench {

/// The bridge's buffer for a macro whose input is the Rust source `source`.
std::vector<std::uint8_t> bridge_input(std::string_view source);

}  // namespace morvel_macros::bench
