// Little-endian float, vector and text fields of the stored object records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/d3d_base_types.h"
#include "engine/storage/le_bytes.h"

namespace pelagor::storage {

inline float ReadFloat(const unsigned char* p) {
  const std::uint32_t bits = ReadUInt32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline void WriteFloat(unsigned char* p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  WriteUInt32(p, bits);
}

inline D3DVECTOR ReadVector(const unsigned char* p) {
  return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)};
}

inline void WriteVector(unsigned char* p, const D3DVECTOR& v) {
  WriteFloat(p, v.x);
  WriteFloat(p + 4, v.y);
  WriteFloat(p + 8, v.z);
}

inline D3DCOLORVALUE ReadColorValue(const unsigned char* p) {
  return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12)};
}

inline void WriteColorValue(unsigned char* p, const D3DCOLORVALUE& c) {
  WriteFloat(p, c.r);
  WriteFloat(p + 4, c.g);
  WriteFloat(p + 8, c.b);
  WriteFloat(p + 12, c.a);
}

// Copies at most size - 1 bytes of a text up to its first NUL into a field of size bytes,
// zero-filling the rest, so the field is always terminated.
inline void CopyTextField(char* field, std::size_t size, const char* text, std::size_t textMax) {
  std::memset(field, 0, size);
  if (!text || size == 0) return;
  std::size_t n = 0;
  const std::size_t limit = textMax < size - 1 ? textMax : size - 1;
  while (n < limit && text[n] != '\0') ++n;
  std::memcpy(field, text, n);
}

// Writes a terminated text into a stored field of size bytes, zero-filled.
inline void WriteTextField(unsigned char* field, std::size_t size, const char* text) {
  CopyTextField(reinterpret_cast<char*>(field), size, text, size);
}

}  // namespace pelagor::storage
