// Memory for the large arrays of a load. Every fresh 4 KiB page costs a fault when it is
// first touched, and for a load of megabytes these faults cost more than the parsing. Large
// blocks therefore lie on transparent huge pages (where the system offers them: one fault
// per 2 MiB):
// - below 64 KiB a block is plain heap memory (global operator new);
// - from 64 KiB to 1 MiB blocks are cut one after another from shared regions of 2 MiB,
//   aligned and advised onto huge pages; a region goes back when its last block is freed
//   (the region blocks are being cut from is reused from its start then);
// - from 1 MiB on a block is a mapping of its own, rounded up to whole huge pages (at most
//   half of it stays unused).
// Regions and own mappings are counted by bulkBytesMapped(). A freed region or own mapping
// is kept (up to 32 MiB of them in all) for the next of its size, whose pages are then
// faulted in already.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelagor::xfile {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSharedFrom = std::size_t{64} << 10;
constexpr std::size_t kOwnMappingFrom = std::size_t{1} << 20;

// Asks for huge pages for the whole 2 MiB blocks inside [p, p + bytes), for memory not yet
// touched; a no-op where the system cannot (the pages stay small).
void adviseHugePages(void* p, std::size_t bytes);

// The bytes of the shared regions and own mappings alive now.
std::size_t bulkBytesMapped();

// A block of at least `bytes` uninitialised bytes, aligned for any type, placed as above;
// *usable gets the bytes that may be used (more than asked for an own mapping). Throws
// std::bad_alloc.
void* allocateBulk(std::size_t bytes, std::size_t* usable = nullptr);
// Frees a block of allocateBulk; `bytes` is the size that was asked for (or the usable size).
void releaseBulk(void* p, std::size_t bytes) noexcept;

// An owned block of uninitialised bytes: at least the size asked for; size() is the usable
// size.
class BulkBlock {
 public:
  BulkBlock() = default;
  explicit BulkBlock(std::size_t bytes) {
    if (bytes) data_ = allocateBulk(bytes, &size_);
  }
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
  void release() noexcept {
    if (data_) releaseBulk(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// The allocator of vectors that may grow large (the arrays of built meshes).
template <class T>
struct BulkAllocator {
  using value_type = T;
  BulkAllocator() = default;
  template <class U>
  BulkAllocator(const BulkAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocateBulk(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { releaseBulk(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BulkAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using BulkVector = std::vector<T, BulkAllocator<T>>;

// Bulk vectors hold the same values as plain ones when their elements are equal.
template <class T, class A>
  requires(!std::is_same_v<A, BulkAllocator<T>>)
bool operator==(const BulkVector<T>& a, const std::vector<T, A>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// A scratch array of trivial values, of fixed size and uninitialised.
template <class T>
class ScratchArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  ScratchArray() = default;
  explicit ScratchArray(std::size_t n) : block_(checkedBytes(n)), size_(n) {}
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
