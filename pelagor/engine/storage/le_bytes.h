// Little-endian reads and writes of the 32-bit fields of the stored images.
// Every stored integer is an int32 (or a float) in little-endian order; these helpers keep
// the readers free of unaligned pointer casts.
#pragma once

#include <cstdint>
#include <cstring>

namespace pelagor::storage {

inline std::int32_t ReadInt32(const unsigned char* p) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) |
                    (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(v);
}

inline std::uint32_t ReadUInt32(const unsigned char* p) {
  return static_cast<std::uint32_t>(ReadInt32(p));
}

inline void WriteInt32(unsigned char* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline void WriteUInt32(unsigned char* p, std::uint32_t value) {
  WriteInt32(p, static_cast<std::int32_t>(value));
}

}  // namespace pelagor::storage
