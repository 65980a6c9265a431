#include "tests/unit/support/allocation_counter.hpp"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace morvel_macros::testing {
namespace {

// What every `new` and `delete` of the program adds up; sizes are the allocator's own,
// so that `delete` can take off exactly what `new` put on.
struct Totals {
  std::size_t allocations = 0;
  std::size_t live_bytes = 0;
  std::size_t peak_bytes = 0;
};
constinit Totals totals;

// The size the C library gave a block of `malloc`, at least the size asked for.
#ifdef _WIN32
std::size_t usable_size(void* p) { return _msize(p); }
#else
std::size_t usable_size(void* p) { return malloc_usable_size(p); }
#endif

void* allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  ++totals.allocations;
  totals.live_bytes += usable_size(p);
  if (totals.live_bytes > totals.peak_bytes) totals.peak_bytes = totals.live_bytes;
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  totals.live_bytes -= usable_size(p);
  std::free(p);
}

}  // namespace

AllocationCounter::AllocationCounter()
    : allocations_at_start_(totals.allocations), live_at_start_(totals.live_bytes) {
  totals.peak_bytes = totals.live_bytes;
}

std::size_t AllocationCounter::allocations() const {
  return totals.allocations - allocations_at_start_;
}

// With 100 bytes live at the start, a rise to 160 and a fall to 120 give 60.
std::size_t AllocationCounter::peak_bytes() const { return totals.peak_bytes - live_at_start_; }

}  // namespace morvel_macros::testing

using morvel_macros::testing::allocate;
using morvel_macros::testing::release;

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
