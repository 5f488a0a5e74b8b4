// The sorts' working memory: storage that only grows and is kept from call to call.
#pragma once

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace kelvbook::sort_detail {

constexpr std::size_t huge_page = std::size_t{2} << 20;

// `size` bytes (a multiple of huge_page) mapped on a huge_page boundary and offered to the
// system for huge pages: the first touch of a large list's working memory then costs a few
// page faults instead of one per 4 KiB. Where the system keeps to small pages it works alike.
inline void* map_huge_pages(std::size_t size) {
  void* const m = mmap(nullptr, size + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(m);
  const std::size_t skip = (huge_page - reinterpret_cast<std::uintptr_t>(start) % huge_page) % huge_page;
  if (skip) munmap(start, skip);
  munmap(start + skip + size, huge_page - skip);  // skip < huge_page: the rest lies behind
  madvise(start + skip, size, MADV_HUGEPAGE);
  return start + skip;
}

// Storage that only grows and is not cleared: every element is written before it is read.
template <typename T>
class scratch_buffer {
 public:
  scratch_buffer() = default;
  scratch_buffer(const scratch_buffer&) = delete;
  scratch_buffer& operator=(const scratch_buffer&) = delete;
  ~scratch_buffer() { release(); }

  // Room for n elements; what lies beyond them is poisoned for AddressSanitizer until a later
  // call asks for more, so that a write past the n elements is reported.
  T* get(std::size_t n) {
    if (capacity_ < n) {
      release();
      const std::size_t bytes = n * sizeof(T);
      if (bytes < huge_page) {
        data_ = static_cast<T*>(::operator new(bytes));
        capacity_ = n;
      } else {
        const std::size_t size = (bytes + huge_page - 1) / huge_page * huge_page;
        data_ = static_cast<T*>(map_huge_pages(size));
        mapped_ = size;
        capacity_ = size / sizeof(T);
      }
      std::uninitialized_default_construct_n(data_, capacity_);  // no code: the types are plain
    }
    ASAN_UNPOISON_MEMORY_REGION(data_, n * sizeof(T));
    ASAN_POISON_MEMORY_REGION(data_ + n, (capacity_ - n) * sizeof(T));
    return data_;
  }

 private:
  void release() noexcept {
    ASAN_UNPOISON_MEMORY_REGION(data_, capacity_ * sizeof(T));
    if (mapped_)
      munmap(data_, mapped_);
    else
      ::operator delete(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = 0;
  }

  T* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t mapped_ = 0;  // bytes mapped, 0 when from the heap
};

}  // namespace kelvbook::sort_detail
