/*
 * Prints both texts by explicit length, since a string_view need not end in a NUL, then aborts the
 * process.
 */
#include "fuzz/check.hpp"

#include <cstdio>
#include <cstdlib>

namespace morvel_fuzz {

void fail(std::string_view invariant, std::string_view detail) {
  std::fprintf(stderr, "broken invariant: %.*s\n%.*s\n", static_cast<int>(invariant.size()),
               invariant.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace morvel_fuzz
