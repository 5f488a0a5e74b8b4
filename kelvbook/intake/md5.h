#pragma once
// MD5 message digest (RFC 1321) and the MD5 pass over a file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "kelvbook/intake/checksum_progress.h"
#include "kelvbook/intake/file_stream.h"

namespace kelvbook {

struct md5_context {
  std::uint32_t state[4];   // A, B, C, D
  std::uint32_t count[2];   // message length in bits, low word first
  std::uint8_t buffer[64];  // the block being filled
  std::uint8_t digest[16];
};

// Prepares a context for a new message (md5_init) and clears its digest.
void md5_context_init(md5_context& context);
std::array<std::uint8_t, 16> md5_context_digest(const md5_context& context);

void md5_init(md5_context& context);
void md5_update(md5_context& context, const std::uint8_t* input, std::size_t length);
// Pads, appends the length, writes the digest and wipes state, length and buffer.
void md5_final(md5_context& context);
void md5_transform(std::uint32_t state[4], const std::uint8_t block[64]);

// 32-bit words to little-endian bytes and back; the length in bytes must be a multiple of 4.
void md5_encode(std::uint8_t* output, const std::uint32_t* input, std::size_t length);
void md5_decode(std::uint32_t* output, const std::uint8_t* input, std::size_t length);

// "%02x" for each byte in order: 32 lower-case hexadecimal digits.
std::string md5_digest_to_hex(const std::array<std::uint8_t, 16>& digest);

// The digest of a whole file as 32 lower-case hexadecimal digits, read in blocks of 1,024 bytes.
// After read i (from 0) the displays show (i + 1) / (size / 1024 + 1) * 100, and the main form
// is repainted at read 0 and every 1,000th read after it. Gives nothing when a read fails or
// brings the file to an end before its size, and when another checksum pass is running.
// Throws file_open_error when the file cannot be opened.
std::optional<std::string> md5_file(const std::filesystem::path& name, checksum_progress* progress = nullptr);
// The same over a stream from its start (md5_file opens the file and calls this).
std::optional<std::string> md5_stream(byte_stream& stream, checksum_progress* progress = nullptr);

// The auxiliary functions, the rotation and the step functions of the algorithm.
constexpr std::uint32_t md5_f(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
constexpr std::uint32_t md5_g(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
constexpr std::uint32_t md5_h(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
constexpr std::uint32_t md5_i(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }
constexpr std::uint32_t md5_rotate_left(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr void md5_ff(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                      std::uint32_t ac) {
  a = md5_rotate_left(a + md5_f(b, c, d) + x + ac, s) + b;
}
// G's two terms share no bits, so they are added: a + ~d & c can start before b is known.
constexpr void md5_gg(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                      std::uint32_t ac) {
  a = md5_rotate_left(a + x + ac + (c & ~d) + (b & d), s) + b;
}
constexpr void md5_hh(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                      std::uint32_t ac) {
  a = md5_rotate_left(a + x + ac + md5_h(b, c, d), s) + b;
}
constexpr void md5_ii(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, int s,
                      std::uint32_t ac) {
  a = md5_rotate_left(a + x + ac + md5_i(b, c, d), s) + b;
}

}  // namespace kelvbook
