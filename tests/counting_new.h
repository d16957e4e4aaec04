// Counts every allocation of the program: replaces the global operator new, so include it in
// one file of a program only. Boost's std::allocator comes here too.
#pragma once
#include <cstdlib>
#include <new>

#include "allocation_count.h"

// GCC takes the malloc/free pair inside the replaced operators for a mismatch once inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++kw::testing::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
