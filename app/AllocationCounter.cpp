// The executable's heap allocation counter for the performance overlay: the benchmarks' counting
// replacements of operator new and delete, installed as the overlay's counter. Sanitizer builds
// keep their own allocator (CMake leaves this file out of them).

#include <cstdint>

#include "app/PerfOverlay.h"
#include "bench/CountingAllocator.h"

namespace {

std::uint64_t Allocations() {
  return allocations.load(std::memory_order_relaxed);
}

[[maybe_unused]] const bool installed = [] {
  spinward::SetHeapCounter(&Allocations);
  return true;
}();

}  // namespace
