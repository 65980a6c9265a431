#pragma once

#include <cstddef>

namespace morvel_macros::testing {

/// Counts what the program allocates with `new` from its construction on: how many
/// allocations, and the most bytes they held at once beyond what was live when counting
/// began. The program's `operator new` and `operator delete` are replaced for this (in
/// allocation_counter.cpp); a counter only reads them. One counter at a time.
class AllocationCounter {
 public:
  AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  std::size_t allocations() const;
  std::size_t peak_bytes() const;

 private:
  std::size_t allocations_at_start_;
  std::size_t live_at_start_;
};

}  // namespace morvel_macros::testing
