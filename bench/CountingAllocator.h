#pragma once
// Counts every heap allocation of a benchmark program: `allocations` grows with each operator new,
// and a figure reads it around the steady-state work. Include it in the one source file of a
// benchmark program (it defines the program's replacement operators).

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free themselves, which GCC's new/delete matching cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Relaxed increments: the count is a figure, not a synchronisation. Atomic because the executable
// counts with these same replacements (app/AllocationCounter.cpp) and may allocate on two threads.
std::atomic<unsigned long long> allocations{0};
// Called at every allocation when set (the allocation-sites tool takes a backtrace there); what it
// allocates itself is counted but does not call it again.
void (*onAllocation)() = nullptr;
thread_local bool inAllocationHook = false;
void CountAllocation() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (onAllocation && !inAllocationHook) {
    inAllocationHook = true;
    onAllocation();
    inAllocationHook = false;
  }
}
}  // namespace

void* operator new(std::size_t size) {
  CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  CountAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
