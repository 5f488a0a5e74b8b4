#include "render/xfile/xfile_bulk_memory.h"

#include <sys/mman.h>

#include <atomic>

namespace pelagor::xfile {

namespace {

constexpr std::align_val_t kSmallAlign{alignof(std::max_align_t)};
std::atomic<std::size_t> mappedBytes{0};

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
  else if (munmap(data_, size_) == 0)
    mappedBytes -= size_;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace pelagor::xfile
