/*
 * Maps Direct3D pixel formats to what GL needs to store and upload them, and converts rows of
 * pixels to and from 8-bit BGRA on the CPU. The GL table covers compressed, luminance and bump
 * formats as well, while the converters handle just the eight uncompressed RGB formats that
 * ConvertibleToBgra accepts. Both converters walk tightly packed pixels and keep no state, so
 * callers deal with row pitch themselves.
 */
#include "render/device/gl_format.h"

#include <epoxy/gl.h>

#include <cstring>

#include "render/device/format_info.h"

// Each entry gives the internal format, the upload format and type, whether the data is
// compressed, and a channel mapping, with four zeros where the format needs none. A format not
// listed returns the default GlFormat.
GlFormat GetGlFormat(D3DFORMAT f) {
  GlFormat g;
  switch (f) {
    case D3DFMT_A8R8G8B8:
      g = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, {0, 0, 0, 0}};
      break;
    case D3DFMT_X8R8G8B8:
      // The fourth byte of an X format has no defined content, so the mapping makes alpha read as
      // one whatever is stored.
      g = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
      break;
    case D3DFMT_R8G8B8:
      g = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false, {0, 0, 0, 0}};
      break;
    case D3DFMT_R5G6B5:
      // GL 3.3 has no 5-6-5 internal format in core, so the texels are widened to 8 bits a
      // channel.
      g = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, {0, 0, 0, 0}};
      break;
    case D3DFMT_X1R5G5B5:
      g = {GL_RGB5_A1,
           GL_BGRA,
           GL_UNSIGNED_SHORT_1_5_5_5_REV,
           false,
           {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
      break;
    case D3DFMT_A1R5G5B5:
      g = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, {0, 0, 0, 0}};
      break;
    case D3DFMT_A4R4G4B4:
      g = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, {0, 0, 0, 0}};
      break;
    case D3DFMT_X4R4G4B4:
      g = {GL_RGBA4,
           GL_BGRA,
           GL_UNSIGNED_SHORT_4_4_4_4_REV,
           false,
           {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
      break;
    case D3DFMT_A8:
      g = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
      break;
    case D3DFMT_L8:
      g = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_ONE}};
      break;
    case D3DFMT_A8L8:
      // Luminance is the low byte and alpha the high one, so they arrive as red and green and are
      // spread from there.
      g = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
      break;
    case D3DFMT_V8U8:
      g = {GL_RG8_SNORM, GL_RG, GL_BYTE, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}};
      break;
    case D3DFMT_DXT1:
      g = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true, {0, 0, 0, 0}};
      break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      g = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true, {0, 0, 0, 0}};
      break;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      g = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true, {0, 0, 0, 0}};
      break;
    default:
      break;
  }
  return g;
}

// CreateSwapChain uses this to accept back buffer formats. The list has to match the cases in
// ToBgra8 and FromBgra8, so a new format goes into all three.
bool ConvertibleToBgra(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
      return true;
    default:
      return false;
  }
}

namespace {
// Scales to 0..255 with rounding, so that the largest value gives exactly 255. For 5 bits, 16
// becomes (4080 + 15) / 31 = 132.
BYTE Expand(unsigned v, int bits) {
  return static_cast<BYTE>((v * 255u + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}
// The rounded inverse of Expand: 132 in 5 bits gives (4092 + 127) / 255 = 16 again.
unsigned Reduce(BYTE v, int bits) {
  return (static_cast<unsigned>(v) * ((1u << bits) - 1) + 127u) / 255u;
}
// Puts the word together byte by byte, low byte first, so neither the host's byte order nor an odd
// address matters.
WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void Write16(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v & 0xff);
  p[1] = static_cast<BYTE>((v >> 8) & 0xff);
}
}  // namespace

void ToBgra8(D3DFORMAT f, const BYTE* s, BYTE* d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, d += 4) {
    switch (f) {
      case D3DFMT_A8R8G8B8:
        std::memcpy(d, s, 4);
        s += 4;
        break;
      case D3DFMT_X8R8G8B8:
        std::memcpy(d, s, 3);
        d[3] = 255;
        s += 4;
        break;
      case D3DFMT_R8G8B8:
        std::memcpy(d, s, 3);
        d[3] = 255;
        s += 3;
        break;
      case D3DFMT_R5G6B5: {
        WORD v = Read16(s);
        s += 2;
        d[0] = Expand(v & 31, 5);
        d[1] = Expand((v >> 5) & 63, 6);
        // Red sits in the top five bits: 0xF800 gives blue 0, green 0 and red 255.
        d[2] = Expand(v >> 11, 5);
        d[3] = 255;
        break;
      }
      case D3DFMT_X1R5G5B5:
      case D3DFMT_A1R5G5B5: {
        WORD v = Read16(s);
        s += 2;
        d[0] = Expand(v & 31, 5);
        d[1] = Expand((v >> 5) & 31, 5);
        d[2] = Expand((v >> 10) & 31, 5);
        // One bit of alpha means fully opaque or fully transparent; X1R5G5B5 ignores the bit and
        // is opaque.
        d[3] = (f == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
        break;
      }
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4: {
        WORD v = Read16(s);
        s += 2;
        d[0] = Expand(v & 15, 4);
        d[1] = Expand((v >> 4) & 15, 4);
        d[2] = Expand((v >> 8) & 15, 4);
        d[3] = f == D3DFMT_X4R4G4B4 ? 255 : Expand(v >> 12, 4);
        break;
      }
      default:
        // The pixel size of an unlisted format isn't known here, so the source doesn't advance and
        // the output is transparent black.
        std::memset(d, 0, 4);
        break;
    }
  }
}

void FromBgra8(D3DFORMAT f, const BYTE* s, BYTE* d, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, s += 4) {
    switch (f) {
      case D3DFMT_A8R8G8B8:
        std::memcpy(d, s, 4);
        d += 4;
        break;
      case D3DFMT_X8R8G8B8:
        std::memcpy(d, s, 3);
        // The unused byte is written as 255, so the stored pixel also reads as opaque if taken for
        // A8R8G8B8.
        d[3] = 255;
        d += 4;
        break;
      case D3DFMT_R8G8B8:
        std::memcpy(d, s, 3);
        d += 3;
        break;
      case D3DFMT_R5G6B5:
        Write16(d, Reduce(s[0], 5) | (Reduce(s[1], 6) << 5) | (Reduce(s[2], 5) << 11));
        d += 2;
        break;
      case D3DFMT_X1R5G5B5:
      case D3DFMT_A1R5G5B5:
        // Alpha is cut at the halfway point: 127 clears the top bit and 128 sets it. X1R5G5B5 sets
        // it regardless.
        Write16(d, Reduce(s[0], 5) | (Reduce(s[1], 5) << 5) | (Reduce(s[2], 5) << 10) |
                       ((f == D3DFMT_X1R5G5B5 || s[3] >= 128) ? 0x8000u : 0u));
        d += 2;
        break;
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4:
        Write16(d, Reduce(s[0], 4) | (Reduce(s[1], 4) << 4) | (Reduce(s[2], 4) << 8) |
                       ((f == D3DFMT_X4R4G4B4 ? 15u : Reduce(s[3], 4)) << 12));
        d += 2;
        break;
      default:
        // Nothing is written for an unlisted format, so the destination keeps what it held.
        break;
    }
  }
}
