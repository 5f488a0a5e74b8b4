#include "kelvbook/document/inline_text.h"

#include <limits>
#include <stdexcept>

namespace kelvbook {

void inline_text::assign(std::string_view text) {
  const std::size_t n = text.size();
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long");
  // The old heap block is freed only after the new bytes are in place: `text` may lie in it.
  char* const old = on_heap() ? heap() : nullptr;
  if (n <= local_capacity) {
    std::memmove(local_, text.data(), n);
  } else {
    char* const p = new char[n];
    std::memcpy(p, text.data(), n);
    std::memcpy(local_, &p, sizeof p);
  }
  size_ = static_cast<std::uint32_t>(n);
  delete[] old;
}

}  // namespace kelvbook
