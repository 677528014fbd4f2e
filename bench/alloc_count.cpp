/*
 * Replaces the global new and delete with malloc and free plus one shared counter, and offers SDL
 * allocators that add to the same counter. Frees are not subtracted, so callers take the
 * difference of two readings.
 */
#include "alloc_count.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvalin::bench {

namespace {
// Relaxed order is enough, as only the total matters and no other data is published through it.
std::atomic<std::uint64_t> gAllocations{0};

void* CountedMalloc(size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void* CountedCalloc(size_t n, size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::calloc(n, size);
}
void* CountedRealloc(void* p, size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::realloc(p, n);
}
void Free(void* p) {
  std::free(p);
}
}  // namespace

void CountSdlAllocations() {
  SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, Free);
}

std::uint64_t Allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace korvalin::bench

void* operator new(std::size_t n) {
  korvalin::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for exhaustion here, so zero bytes become one.
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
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
