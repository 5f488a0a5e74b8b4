// Memory for the large arrays of a load. Every fresh 4 KiB page costs a fault when it is
// first touched, and for a load of megabytes these faults cost more than the parsing. Blocks
// of 2 MiB and more are therefore aligned to 2 MiB and advised onto transparent huge pages
// (where the system offers them: one fault per 2 MiB); smaller blocks are plain heap memory.
// Scratch arrays that live only while one mesh is built go onto huge pages from 256 KiB on:
// the rest of their last huge page is not worth keeping small pages for.
// Small blocks come from the global operator new; large ones are mappings of their own,
// counted by bulkBytesMapped(). A freed large block is kept (up to 32 MiB of them in all)
// for the next block of its size, whose pages are then faulted in already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace pelagor::xfile {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kScratchHugeFrom = std::size_t{256} << 10;

// Asks for huge pages for the whole 2 MiB blocks inside [p, p + bytes), for memory not yet
// touched; a no-op where the system cannot (the pages stay small).
void adviseHugePages(void* p, std::size_t bytes);

// The bytes of the large blocks alive now.
std::size_t bulkBytesMapped();

// An owned block of uninitialised bytes: at least the size asked for. A block of `hugeFrom`
// bytes or more lies on huge pages, its size() rounded up to whole ones.
class BulkBlock {
 public:
  BulkBlock() = default;
  explicit BulkBlock(std::size_t bytes, std::size_t hugeFrom = kHugePage);
  ~BulkBlock() { release(); }
  BulkBlock(BulkBlock&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  BulkBlock& operator=(BulkBlock&& o) noexcept {
    if (this != &o) {
      release();
      data_ = std::exchange(o.data_, nullptr);
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }
  BulkBlock(const BulkBlock&) = delete;
  BulkBlock& operator=(const BulkBlock&) = delete;

  void* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void release() noexcept;
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// A scratch array of trivial values, of fixed size and uninitialised.
template <class T>
class ScratchArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  ScratchArray() = default;
  explicit ScratchArray(std::size_t n) : block_(checkedBytes(n), kScratchHugeFrom), size_(n) {}
  T* data() const { return static_cast<T*>(block_.data()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) const { return data()[i]; }
  void fill(const T& v) const {
    for (std::size_t i = 0; i < size_; ++i) data()[i] = v;
  }

 private:
  static std::size_t checkedBytes(std::size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return n * sizeof(T);
  }
  BulkBlock block_;
  std::size_t size_ = 0;
};

}  // namespace pelagor::xfile
