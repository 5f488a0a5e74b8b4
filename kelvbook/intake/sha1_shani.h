#pragma once
// SHA-1 over whole 64-byte blocks on the SHA instructions of the processor.

#include <cstddef>
#include <cstdint>

namespace kelvbook {

bool sha1_shani_available();
// Call only when sha1_shani_available().
void sha1_blocks_shani(std::uint32_t state[5], const std::uint8_t* data, std::size_t blocks);

}  // namespace kelvbook
