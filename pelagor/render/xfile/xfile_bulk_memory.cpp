#include "render/xfile/xfile_bulk_memory.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace pelagor::xfile {

namespace {

constexpr std::align_val_t kSmallAlign{alignof(std::max_align_t)};
std::atomic<std::size_t> mappedBytes{0};

// Freed mappings wait here for a block of the same size (the next load of a program that
// loads file after file), up to kKeptBytes in all: their pages are faulted in already.
constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
std::mutex keptMutex;
std::vector<std::pair<void*, std::size_t>> kept;
std::size_t keptBytes = 0;

void* takeKept(std::size_t size) {
  const std::lock_guard lock(keptMutex);
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->second == size) {
      void* p = it->first;
      kept.erase(it);
      keptBytes -= size;
      return p;
    }
  return nullptr;
}

bool keep(void* p, std::size_t size) noexcept {
  try {
    const std::lock_guard lock(keptMutex);
    if (keptBytes + size > kKeptBytes) return false;
    kept.emplace_back(p, size);
    keptBytes += size;
    return true;
  } catch (...) {  // no room to note it: the block goes back to the system
    return false;
  }
}

std::size_t roundToHugePages(std::size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A mapping of `rounded` bytes (whole huge pages), aligned to a huge page and advised onto
// huge pages; a kept one when there is one of that size.
void* mapHugePages(std::size_t rounded) {
  void* p = takeKept(rounded);
  // A kept region may still be poisoned (see cutFromRegion).
  if (p) ASAN_UNPOISON_MEMORY_REGION(p, rounded);
  if (!p) {
    void* map = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    // Cut to whole huge pages: the heap would hand back memory at an offset.
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const auto aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(map, aligned - start);
    const std::size_t tail = start + rounded + kHugePage - (aligned + rounded);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    p = reinterpret_cast<void*>(aligned);
    adviseHugePages(p, rounded);
  }
  mappedBytes += rounded;
  return p;
}

void unmapHugePages(void* p, std::size_t rounded) noexcept {
  if (keep(p, rounded) || munmap(p, rounded) == 0) mappedBytes -= rounded;
}

// The shared regions: blocks are cut one after another from the current region; each
// region counts its blocks alive in its first bytes. Under AddressSanitizer everything of a
// region but its live blocks is poisoned, and every block is followed by a gap, so that a
// write past a block is reported as it is past a heap block.
constexpr std::size_t kRegionHeader = 64;
constexpr std::size_t kBlockAlign = 64;
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kBlockGap = 64;
#else
constexpr std::size_t kBlockGap = 0;
#endif
struct RegionHeader {
  std::size_t live;
};
std::mutex regionMutex;
char* currentRegion = nullptr;
std::size_t currentUsed = 0;

void* cutFromRegion(std::size_t bytes) {
  const std::size_t need = (bytes + kBlockGap + kBlockAlign - 1) & ~(kBlockAlign - 1);
  const std::lock_guard lock(regionMutex);
  if (!currentRegion || currentUsed + need > kHugePage) {
    // A full region stays until the last of its blocks is freed.
    currentRegion = static_cast<char*>(mapHugePages(kHugePage));
    reinterpret_cast<RegionHeader*>(currentRegion)->live = 0;
    currentUsed = kRegionHeader;
    ASAN_POISON_MEMORY_REGION(currentRegion + kRegionHeader, kHugePage - kRegionHeader);
  }
  void* p = currentRegion + currentUsed;
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
  currentUsed += need;
  ++reinterpret_cast<RegionHeader*>(currentRegion)->live;
  return p;
}

void returnToRegion(void* p, std::size_t bytes) noexcept {
  ASAN_POISON_MEMORY_REGION(p, bytes);
  (void)bytes;
  char* region =
      reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) & ~(kHugePage - 1));
  const std::lock_guard lock(regionMutex);
  if (--reinterpret_cast<RegionHeader*>(region)->live > 0) return;
  if (region == currentRegion)
    currentUsed = kRegionHeader;  // cut again from its start
  else
    unmapHugePages(region, kHugePage);
}

}  // namespace

void adviseHugePages(void* p, std::size_t bytes) {
  const auto from = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
  // Only a hint: the memory works the same when the advice is refused.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)from;
  (void)to;
#endif
}

std::size_t bulkBytesMapped() { return mappedBytes.load(); }

void* allocateBulk(std::size_t bytes, std::size_t* usable) {
  if (usable) *usable = bytes;
  if (bytes < kSharedFrom) return ::operator new(bytes ? bytes : 1, kSmallAlign);
  if (bytes < kOwnMappingFrom) return cutFromRegion(bytes);
  const std::size_t rounded = roundToHugePages(bytes);
  void* p = mapHugePages(rounded);
  if (usable) *usable = rounded;
  return p;
}

void releaseBulk(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kSharedFrom)
    ::operator delete(p, kSmallAlign);
  else if (bytes < kOwnMappingFrom)
    returnToRegion(p, bytes);
  else
    unmapHugePages(p, (bytes + kHugePage - 1) & ~(kHugePage - 1));
}

}  // namespace pelagor::xfile
