// A text kept inside its owner when it is short and on the heap when it is long. A series
// holds its title this way: sorting and searching a list read every title, and titles held in
// the records lie one after another in the list's own memory instead of one allocation each,
// anywhere in the heap (a large list's titles would otherwise each sit on a page of their own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvbook {

class inline_text {
 public:
  // Texts up to this many bytes are kept in place; sizeof(inline_text) is this plus four.
  static constexpr std::size_t local_capacity = 52;

  inline_text() noexcept = default;
  explicit inline_text(std::string_view text) { assign(text); }
  inline_text(const inline_text& other) { assign(other.view()); }
  inline_text(inline_text&& other) noexcept { take(other); }
  inline_text& operator=(const inline_text& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  inline_text& operator=(inline_text&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~inline_text() { release(); }

  // Replaces the text; `text` may lie inside this one. Throws std::length_error beyond 4 GiB - 1.
  void assign(std::string_view text);

  std::string_view view() const noexcept { return {data(), size_}; }
  const char* data() const noexcept { return on_heap() ? heap() : local_; }
  std::size_t size() const noexcept { return size_; }

 private:
  bool on_heap() const noexcept { return size_ > local_capacity; }
  // A long text's address is kept in the first bytes of the local room.
  char* heap() const noexcept {
    char* p;
    std::memcpy(&p, local_, sizeof p);
    return p;
  }
  void release() noexcept {
    if (on_heap()) delete[] heap();
    size_ = 0;
  }
  void take(inline_text& other) noexcept {
    std::memcpy(local_, other.local_, local_capacity);
    size_ = other.size_;
    other.size_ = 0;
  }

  char local_[local_capacity] = {};
  std::uint32_t size_ = 0;
};

}  // namespace kelvbook
