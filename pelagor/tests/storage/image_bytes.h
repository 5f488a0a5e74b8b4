// Small helpers for building and reading expected little-endian images in the tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Low byte first whatever the host's order: 258 becomes 02 01 00 00, and -1 four FF bytes.
inline void PutInt(Bytes& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Stores the float's bit pattern, not its rounded value: 1.0f gives 00 00 80 3F.
inline void PutFloat(Bytes& out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  PutInt(out, static_cast<std::int32_t>(u));
}

inline void PutText(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

inline Bytes Ints(std::initializer_list<std::int32_t> values) {
  Bytes out;
  for (auto v : values) PutInt(out, v);
  return out;
}

// Reverses PutInt. There is no bounds check, so four bytes must be readable at offset.
inline std::int32_t IntAt(const std::uint8_t* p, std::size_t offset) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[offset + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Copies the bytes; size must not be negative.
inline Bytes Span(const std::uint8_t* p, int size) { return Bytes(p, p + size); }
