#pragma once
// The benchmarks' counting operator new in a test program, for the tests that an operation
// allocates nothing. A sanitizer keeps its own allocator, which these replacements must not meet:
// there SPINWARD_COUNTS_ALLOCATIONS is 0 and such a test skips. Include it in one source file of
// the program.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SPINWARD_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SPINWARD_COUNTS_ALLOCATIONS 0
#endif
#endif

#ifndef SPINWARD_COUNTS_ALLOCATIONS
#define SPINWARD_COUNTS_ALLOCATIONS 1
#include "bench/CountingAllocator.h"
#endif
