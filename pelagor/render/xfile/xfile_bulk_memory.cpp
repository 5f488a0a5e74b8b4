#include "render/xfile/xfile_bulk_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace pelagor::xfile {

namespace {

constexpr std::align_val_t kSmallAlign{alignof(std::max_align_t)};
std::atomic<std::size_t> mappedBytes{0};

// Freed large blocks wait here for a block of the same size (the next load of a program that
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

BulkBlock::BulkBlock(std::size_t bytes, std::size_t hugeFrom) {
  if (bytes == 0) return;
  if (bytes < hugeFrom && bytes < kHugePage) {
    data_ = ::operator new(bytes, kSmallAlign);
    size_ = bytes;
    return;
  }
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  // Its own mapping, cut to whole huge pages: the heap would hand back memory at an offset.
  const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  if (void* p = takeKept(rounded)) {
    data_ = p;
    size_ = rounded;
    mappedBytes += size_;
    return;
  }
  void* map = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(map);
  const auto aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(map, aligned - start);
  const std::size_t tail = start + rounded + kHugePage - (aligned + rounded);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
  data_ = reinterpret_cast<void*>(aligned);
  size_ = rounded;
  mappedBytes += size_;
  adviseHugePages(data_, size_);
}

void BulkBlock::release() noexcept {
  if (!data_) return;
  if (size_ < kHugePage)
    ::operator delete(data_, kSmallAlign);
  else if (keep(data_, size_) || munmap(data_, size_) == 0)
    mappedBytes -= size_;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace pelagor::xfile
