#pragma once

#include <cstddef>
#include <string>

namespace morvel_bench {

/// A Rust source file of about `bytes` bytes of ordinary code (items, generics, lifetimes,
/// closures, comments and doc comments, string, raw string, byte and character literals,
/// numbers of every form, other macros) with `invocations` calls of the library's macros
/// spread through it. `seed` varies the names, so that files differ.
std::string rust_file(std::size_t bytes, std::size_t invocations, std::size_t seed);

}  // namespace morvel_bench
