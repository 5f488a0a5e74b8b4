/*
 * Computes SHA-1 over bytes arriving in pieces and drives that computation over a file or stream.
 * Bytes pass through update, which buffers a partial 64-byte block and sends full ones to
 * transform_blocks, where either the SHA instructions or the portable transform advances the five
 * state words. The bit count doubles as the buffer position, so state, count and buffer must
 * change together. A caller feeds data, calls final once, then reads the digest with report_hash;
 * another message needs reset first. hash_file and hash_stream only feed data, so final is still
 * the caller's step.
 */
#include "kelvbook/intake/sha1.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>

#include "kelvbook/intake/checksum_pass_guard.h"
#include "kelvbook/intake/file_stream.h"
#include "kelvbook/intake/sha1_shani.h"

namespace kelvbook {

namespace {

// 8000 is 125 * 64, so a pass that starts on a block boundary stays on one after each full read
// and leaves nothing waiting in the buffer.
constexpr std::size_t sha1_block_bytes = 8000;

// Builds the word from single bytes, so neither the host's byte order nor the alignment of p
// matters. The casts keep the shift by 24 out of signed int.
inline std::uint32_t load_be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// Word i (16 to 79) of the message schedule, kept in a ring of sixteen.
inline std::uint32_t next_word(std::uint32_t* w, int i) {
  // Modulo 16 the indexes are i-3, i-8, i-14 and i-16. For i = 16 they are 13, 8, 2 and 0, and the
  // result replaces w[0]. As the oldest word is overwritten, the calls must run once each in
  // rising order of i.
  return w[i & 15] = std::rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
}

// One step of each of the four rounds; r0 and r1 share the choice function.
inline void r0(std::uint32_t v, std::uint32_t& w, std::uint32_t x, std::uint32_t y, std::uint32_t& z,
               std::uint32_t word) {
  // The choice function without a NOT: where a bit of w is 1 the result takes x, where it is 0 it
  // takes y.
  z += ((w & (x ^ y)) ^ y) + word + 0x5A827999u + std::rotl(v, 5);
  w = std::rotl(w, 30);
}
// Steps 16 to 19 keep the function and constant of r0; only their word differs, coming from the
// schedule instead of the block.
inline void r1(std::uint32_t v, std::uint32_t& w, std::uint32_t x, std::uint32_t y, std::uint32_t& z,
               std::uint32_t word) {
  r0(v, w, x, y, z, word);
}
inline void r2(std::uint32_t v, std::uint32_t& w, std::uint32_t x, std::uint32_t y, std::uint32_t& z,
               std::uint32_t word) {
  // Parity of the three words. z must be updated before w is rotated, because the sum uses the old
  // w.
  z += (w ^ x ^ y) + word + 0x6ED9EBA1u + std::rotl(v, 5);
  w = std::rotl(w, 30);
}
inline void r3(std::uint32_t v, std::uint32_t& w, std::uint32_t x, std::uint32_t y, std::uint32_t& z,
               std::uint32_t word) {
  // Majority: a result bit is 1 when at least two of w, x and y have it set.
  z += (((w | x) & y) | (w & x)) + word + 0x8F1BBCDCu + std::rotl(v, 5);
  w = std::rotl(w, 30);
}
inline void r4(std::uint32_t v, std::uint32_t& w, std::uint32_t x, std::uint32_t y, std::uint32_t& z,
               std::uint32_t word) {
  // The same parity as r2; only the constant differs.
  z += (w ^ x ^ y) + word + 0xCA62C1D6u + std::rotl(v, 5);
  w = std::rotl(w, 30);
}

}  // namespace

CSHA1::CSHA1() : m_block(m_workspace) {
  std::memset(m_buffer, 0, sizeof m_buffer);
  // A report made before final therefore shows twenty zeros.
  std::memset(m_digest, 0, sizeof m_digest);
  std::memset(m_workspace, 0, sizeof m_workspace);
  reset();
}

CSHA1::~CSHA1() { reset(); }

// The buffer needs no clearing here: with the count at 0, update writes from position 0 and never
// reads older bytes. The digest is left alone, so it can still be reported afterwards.
void CSHA1::reset() {
  m_state[0] = 0x67452301;
  m_state[1] = 0xEFCDAB89;
  m_state[2] = 0x98BADCFE;
  m_state[3] = 0x10325476;
  m_state[4] = 0xC3D2E1F0;
  m_count[0] = 0;
  m_count[1] = 0;
}

void CSHA1::transform(std::uint32_t state[5], const std::uint8_t buffer[64]) {
  std::uint32_t* const w = m_block;
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

  // Instead of moving five values along after each step, the calls rotate the argument names: the
  // word that received the sum as z comes first in the next call. The order a, e, d, c, b repeats
  // every five steps, so after 80 steps the names match their places again. Each of the first
  // sixteen calls also stores its word for the schedule.
  r0(a, b, c, d, e, w[0] = load_be32(buffer + 0));
  r0(e, a, b, c, d, w[1] = load_be32(buffer + 4));
  r0(d, e, a, b, c, w[2] = load_be32(buffer + 8));
  r0(c, d, e, a, b, w[3] = load_be32(buffer + 12));
  r0(b, c, d, e, a, w[4] = load_be32(buffer + 16));
  r0(a, b, c, d, e, w[5] = load_be32(buffer + 20));
  r0(e, a, b, c, d, w[6] = load_be32(buffer + 24));
  r0(d, e, a, b, c, w[7] = load_be32(buffer + 28));
  r0(c, d, e, a, b, w[8] = load_be32(buffer + 32));
  r0(b, c, d, e, a, w[9] = load_be32(buffer + 36));
  r0(a, b, c, d, e, w[10] = load_be32(buffer + 40));
  r0(e, a, b, c, d, w[11] = load_be32(buffer + 44));
  r0(d, e, a, b, c, w[12] = load_be32(buffer + 48));
  r0(c, d, e, a, b, w[13] = load_be32(buffer + 52));
  r0(b, c, d, e, a, w[14] = load_be32(buffer + 56));
  r0(a, b, c, d, e, w[15] = load_be32(buffer + 60));
  r1(e, a, b, c, d, next_word(w, 16));
  r1(d, e, a, b, c, next_word(w, 17));
  r1(c, d, e, a, b, next_word(w, 18));
  r1(b, c, d, e, a, next_word(w, 19));
  r2(a, b, c, d, e, next_word(w, 20));
  r2(e, a, b, c, d, next_word(w, 21));
  r2(d, e, a, b, c, next_word(w, 22));
  r2(c, d, e, a, b, next_word(w, 23));
  r2(b, c, d, e, a, next_word(w, 24));
  r2(a, b, c, d, e, next_word(w, 25));
  r2(e, a, b, c, d, next_word(w, 26));
  r2(d, e, a, b, c, next_word(w, 27));
  r2(c, d, e, a, b, next_word(w, 28));
  r2(b, c, d, e, a, next_word(w, 29));
  r2(a, b, c, d, e, next_word(w, 30));
  r2(e, a, b, c, d, next_word(w, 31));
  r2(d, e, a, b, c, next_word(w, 32));
  r2(c, d, e, a, b, next_word(w, 33));
  r2(b, c, d, e, a, next_word(w, 34));
  r2(a, b, c, d, e, next_word(w, 35));
  r2(e, a, b, c, d, next_word(w, 36));
  r2(d, e, a, b, c, next_word(w, 37));
  r2(c, d, e, a, b, next_word(w, 38));
  r2(b, c, d, e, a, next_word(w, 39));
  r3(a, b, c, d, e, next_word(w, 40));
  r3(e, a, b, c, d, next_word(w, 41));
  r3(d, e, a, b, c, next_word(w, 42));
  r3(c, d, e, a, b, next_word(w, 43));
  r3(b, c, d, e, a, next_word(w, 44));
  r3(a, b, c, d, e, next_word(w, 45));
  r3(e, a, b, c, d, next_word(w, 46));
  r3(d, e, a, b, c, next_word(w, 47));
  r3(c, d, e, a, b, next_word(w, 48));
  r3(b, c, d, e, a, next_word(w, 49));
  r3(a, b, c, d, e, next_word(w, 50));
  r3(e, a, b, c, d, next_word(w, 51));
  r3(d, e, a, b, c, next_word(w, 52));
  r3(c, d, e, a, b, next_word(w, 53));
  r3(b, c, d, e, a, next_word(w, 54));
  r3(a, b, c, d, e, next_word(w, 55));
  r3(e, a, b, c, d, next_word(w, 56));
  r3(d, e, a, b, c, next_word(w, 57));
  r3(c, d, e, a, b, next_word(w, 58));
  r3(b, c, d, e, a, next_word(w, 59));
  r4(a, b, c, d, e, next_word(w, 60));
  r4(e, a, b, c, d, next_word(w, 61));
  r4(d, e, a, b, c, next_word(w, 62));
  r4(c, d, e, a, b, next_word(w, 63));
  r4(b, c, d, e, a, next_word(w, 64));
  r4(a, b, c, d, e, next_word(w, 65));
  r4(e, a, b, c, d, next_word(w, 66));
  r4(d, e, a, b, c, next_word(w, 67));
  r4(c, d, e, a, b, next_word(w, 68));
  r4(b, c, d, e, a, next_word(w, 69));
  r4(a, b, c, d, e, next_word(w, 70));
  r4(e, a, b, c, d, next_word(w, 71));
  r4(d, e, a, b, c, next_word(w, 72));
  r4(c, d, e, a, b, next_word(w, 73));
  r4(b, c, d, e, a, next_word(w, 74));
  r4(a, b, c, d, e, next_word(w, 75));
  r4(e, a, b, c, d, next_word(w, 76));
  r4(d, e, a, b, c, next_word(w, 77));
  r4(c, d, e, a, b, next_word(w, 78));
  r4(b, c, d, e, a, next_word(w, 79));

  // The result is added to the state the block started from, which chains the blocks together.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

void CSHA1::transform_blocks(const std::uint8_t* data, std::size_t blocks) {
  // Asked once, at the first call; both paths leave the same state, so the choice does not affect
  // the digest.
  static const bool shani = sha1_shani_available();
  if (shani) {
    sha1_blocks_shani(m_state, data, blocks);
    return;
  }
  for (; blocks > 0; --blocks, data += 64) transform(m_state, data);
}

void CSHA1::update(const std::uint8_t* data, std::size_t length) {
  // Bytes already waiting in the buffer, from the bit count: 480 bits give 60.
  std::size_t j = (m_count[0] >> 3) & 63;
  // The length in bits counts modulo 2^64, whatever the size of one call.
  std::uint64_t bits = static_cast<std::uint64_t>(m_count[1]) << 32 | m_count[0];
  // Widened before the shift, so the top bits of a large length are not lost where size_t has 32
  // bits.
  bits += static_cast<std::uint64_t>(length) << 3;
  m_count[0] = static_cast<std::uint32_t>(bits);
  m_count[1] = static_cast<std::uint32_t>(bits >> 32);

  std::size_t i = 0;
  // With 60 bytes waiting and 100 arriving, 4 complete the buffer, one block of 64 goes straight
  // from data, and the last 32 start the buffer anew. Zero blocks in the second call change
  // nothing.
  if (j + length > 63) {
    i = 64 - j;
    std::memcpy(m_buffer + j, data, i);
    transform_blocks(m_buffer, 1);
    const std::size_t blocks = (length - i) / 64;
    transform_blocks(data + i, blocks);
    i += blocks * 64;
    j = 0;
  }
  if (i < length) std::memcpy(m_buffer + j, data + i, length - i);
}

// The length is saved big-endian before padding, since each update below also advances the count.
void CSHA1::final() {
  std::uint8_t length_bytes[8];
  for (int i = 0; i < 8; ++i)
    length_bytes[i] = static_cast<std::uint8_t>(m_count[i >= 4 ? 0 : 1] >> ((3 - (i & 3)) * 8));

  // For a 3-byte message, the 0x80 byte makes 4 bytes and 52 zeros bring the block to 56, where
  // 504 masks the bit position and 448 is 56 * 8. The eight length bytes then fill the block and
  // trigger its transform. If the position is already past 56, the zeros run on into a further
  // block.
  const std::uint8_t one = 0x80, zero = 0x00;
  update(&one, 1);
  while ((m_count[0] & 504) != 448) update(&zero, 1);
  update(length_bytes, 8);

  for (int i = 0; i < 20; ++i) m_digest[i] = static_cast<std::uint8_t>(m_state[i >> 2] >> ((3 - (i & 3)) * 8));

  // Nothing of the message stays behind: buffer, state, length, and the workspace through
  // one more transform over the zeroed buffer.
  std::memset(m_buffer, 0, sizeof m_buffer);
  std::memset(m_state, 0, sizeof m_state);
  std::memset(m_count, 0, sizeof m_count);
  std::memset(length_bytes, 0, sizeof length_bytes);
  // Calls the portable transform directly because the SHA path does not touch the workspace. This
  // leaves m_state neither zero nor at its initial values, hence the reset before another message.
  transform(m_state, m_buffer);
}

bool CSHA1::hash_file(const std::filesystem::path& name, checksum_progress* progress) {
  // Refuses before the file is opened; hash_stream makes its own check through the guard.
  if (checksum_pass_running()) return false;
  // The optional lets the stream outlive the try block that constructs it. Only a failure to open
  // becomes false; other exceptions pass through.
  std::optional<file_stream> stream;
  try {
    stream.emplace(name);
  } catch (const file_open_error&) {
    return false;
  }
  return hash_stream(*stream, progress);
}

// Adds to whatever the object already holds, without a reset. After a failed read the earlier
// blocks remain in the state. An empty stream reads nothing and succeeds.
bool CSHA1::hash_stream(byte_stream& stream, checksum_progress* progress) {
  const checksum_pass_guard guard;
  if (!guard.engaged()) return false;

  const std::uint64_t length = stream.size();
  const std::uint64_t full_blocks = length / sha1_block_bytes;
  const std::size_t rest = static_cast<std::size_t>(length % sha1_block_bytes);
  progress_steps steps(progress);

  for (std::uint64_t i = 0; i < full_blocks; ++i) {
    const auto block = stream.read(sha1_block_bytes);
    if (block.size() != sha1_block_bytes) return false;  // the file shrank or could not be read: no digest of stale bytes
    update(block.data(), block.size());
    // For 20,000 bytes there are two full blocks, shown as 33 and 66; the extra one in the divisor
    // keeps the figure below 100 even when no rest follows.
    steps.show(static_cast<int>(static_cast<double>(i + 1) / static_cast<double>(full_blocks + 1) * 100.0));
    if (i % 100 == 0 || i == full_blocks - 1) steps.repaint_main_form();
  }
  if (rest != 0) {
    const auto block = stream.read(rest);
    if (block.size() != rest) return false;
    update(block.data(), block.size());
  }
  return true;
}

void CSHA1::report_hash(std::string& report, int type) const {
  if (type != 0 && type != 1) {
    report = "Error: Unknown report type!";
    return;
  }
  // Room enough for the longest piece, a blank, three digits and the terminator.
  char piece[8];
  for (int i = 0; i < 20; ++i) {
    std::snprintf(piece, sizeof piece, type == 0 ? "%s%02X" : "%s%u", i == 0 ? "" : " ",
                  static_cast<unsigned>(m_digest[i]));
    report += piece;
  }
}

}  // namespace kelvbook
