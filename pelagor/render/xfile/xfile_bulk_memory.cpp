#include "render/xfile/xfile_bulk_memory.h"

#include <sys/mman.h>

namespace pelagor::xfile {

namespace {

constexpr std::align_val_t kSmallAlign{alignof(std::max_align_t)};
constexpr std::align_val_t kHugeAlign{kHugePage};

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

BulkBlock::BulkBlock(std::size_t bytes, std::size_t hugeFrom) {
  if (bytes == 0) return;
  if (bytes < hugeFrom && bytes < kHugePage) {
    data_ = ::operator new(bytes, kSmallAlign);
    size_ = bytes;
    return;
  }
  if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();
  const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  data_ = ::operator new(rounded, kHugeAlign);
  size_ = rounded;
  adviseHugePages(data_, size_);
}

void BulkBlock::release() noexcept {
  if (!data_) return;
  ::operator delete(data_, size_ < kHugePage ? kSmallAlign : kHugeAlign);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace pelagor::xfile
