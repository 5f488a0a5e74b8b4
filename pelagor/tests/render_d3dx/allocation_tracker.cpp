// The replaceable allocation functions of this test program, recording the largest request.
#include "tests/render_d3dx/allocation_tracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the program's plain and nothrow operator new so that each request passes through Note
// before malloc, which means a request that then fails is counted too. Start clears the shared
// maximum and Largest reads it.
std::atomic<std::size_t> largest{0};

void Note(std::size_t size) {
  std::size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
  // has recorded one at least as large.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void* Allocate(std::size_t size) {
  Note(size);
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  Note(size);
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace allocation_tracker {

void Start() { largest.store(0); }
std::size_t Largest() { return largest.load(); }

}  // namespace allocation_tracker

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
// Memory comes from malloc in both allocators, so every delete form must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
