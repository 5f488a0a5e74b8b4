/*
 * Computes MD5 digests of messages fed in pieces, and runs that computation over a stream or file
 * while reporting progress. A context has to be initialised, updated with the message in order and
 * finalised before its digest is read. Updates collect partial 64-byte blocks in the context's
 * buffer and hand whole blocks directly to one shared compression loop. The stream pass follows
 * this order under a checksum guard and returns the digest as hex text.
 */
#include "kelvbook/intake/md5.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelvbook/intake/checksum_pass_guard.h"
#include "kelvbook/intake/file_stream.h"

namespace kelvbook {

namespace {

// A multiple of 64, so while reads come back full md5_update compresses them in place and leaves
// nothing in the context's buffer.
constexpr std::size_t read_bytes = 1024;

// One 0x80 byte followed by zeros. 64 bytes suffice, since md5_final takes at most 120 - 56 = 64
// of them.
constexpr std::uint8_t padding[64] = {0x80};

[[noreturn]] void assertion_failed(const char* what) {
  std::fprintf(stderr, "Assertion failed: %s\n", what);
  std::abort();
}

// Assembling the word from single bytes gives the same value on any host byte order and needs no
// alignment of p.
inline std::uint32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The 64 steps over `blocks` consecutive 64-byte blocks, keeping the state in registers.
void md5_blocks(std::uint32_t state[4], const std::uint8_t* p, std::size_t blocks) {
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks > 0; --blocks, p += 64) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = load_le32(p + 4 * i);
    // The state before this block, added back in after the 64 steps.
    const std::uint32_t aa = a, bb = b, cc = c, dd = d;

    // Each step overwrites only its first argument, so the four variables change places from call
    // to call and no values need to be moved. The order of the calls matters, because each one
    // uses the result of the one before.
    md5_ff(a, b, c, d, x[0], 7, 0xd76aa478);
    md5_ff(d, a, b, c, x[1], 12, 0xe8c7b756);
    md5_ff(c, d, a, b, x[2], 17, 0x242070db);
    md5_ff(b, c, d, a, x[3], 22, 0xc1bdceee);
    md5_ff(a, b, c, d, x[4], 7, 0xf57c0faf);
    md5_ff(d, a, b, c, x[5], 12, 0x4787c62a);
    md5_ff(c, d, a, b, x[6], 17, 0xa8304613);
    md5_ff(b, c, d, a, x[7], 22, 0xfd469501);
    md5_ff(a, b, c, d, x[8], 7, 0x698098d8);
    md5_ff(d, a, b, c, x[9], 12, 0x8b44f7af);
    md5_ff(c, d, a, b, x[10], 17, 0xffff5bb1);
    md5_ff(b, c, d, a, x[11], 22, 0x895cd7be);
    md5_ff(a, b, c, d, x[12], 7, 0x6b901122);
    md5_ff(d, a, b, c, x[13], 12, 0xfd987193);
    md5_ff(c, d, a, b, x[14], 17, 0xa679438e);
    md5_ff(b, c, d, a, x[15], 22, 0x49b40821);

    // This round takes the message words in steps of 5 from x[1], modulo 16. The next takes steps
    // of 3 from x[5], and the last steps of 7 from x[0].
    md5_gg(a, b, c, d, x[1], 5, 0xf61e2562);
    md5_gg(d, a, b, c, x[6], 9, 0xc040b340);
    md5_gg(c, d, a, b, x[11], 14, 0x265e5a51);
    md5_gg(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    md5_gg(a, b, c, d, x[5], 5, 0xd62f105d);
    md5_gg(d, a, b, c, x[10], 9, 0x02441453);
    md5_gg(c, d, a, b, x[15], 14, 0xd8a1e681);
    md5_gg(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    md5_gg(a, b, c, d, x[9], 5, 0x21e1cde6);
    md5_gg(d, a, b, c, x[14], 9, 0xc33707d6);
    md5_gg(c, d, a, b, x[3], 14, 0xf4d50d87);
    md5_gg(b, c, d, a, x[8], 20, 0x455a14ed);
    md5_gg(a, b, c, d, x[13], 5, 0xa9e3e905);
    md5_gg(d, a, b, c, x[2], 9, 0xfcefa3f8);
    md5_gg(c, d, a, b, x[7], 14, 0x676f02d9);
    md5_gg(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    md5_hh(a, b, c, d, x[5], 4, 0xfffa3942);
    md5_hh(d, a, b, c, x[8], 11, 0x8771f681);
    md5_hh(c, d, a, b, x[11], 16, 0x6d9d6122);
    md5_hh(b, c, d, a, x[14], 23, 0xfde5380c);
    md5_hh(a, b, c, d, x[1], 4, 0xa4beea44);
    md5_hh(d, a, b, c, x[4], 11, 0x4bdecfa9);
    md5_hh(c, d, a, b, x[7], 16, 0xf6bb4b60);
    md5_hh(b, c, d, a, x[10], 23, 0xbebfbc70);
    md5_hh(a, b, c, d, x[13], 4, 0x289b7ec6);
    md5_hh(d, a, b, c, x[0], 11, 0xeaa127fa);
    md5_hh(c, d, a, b, x[3], 16, 0xd4ef3085);
    md5_hh(b, c, d, a, x[6], 23, 0x04881d05);
    md5_hh(a, b, c, d, x[9], 4, 0xd9d4d039);
    md5_hh(d, a, b, c, x[12], 11, 0xe6db99e5);
    md5_hh(c, d, a, b, x[15], 16, 0x1fa27cf8);
    md5_hh(b, c, d, a, x[2], 23, 0xc4ac5665);

    md5_ii(a, b, c, d, x[0], 6, 0xf4292244);
    md5_ii(d, a, b, c, x[7], 10, 0x432aff97);
    md5_ii(c, d, a, b, x[14], 15, 0xab9423a7);
    md5_ii(b, c, d, a, x[5], 21, 0xfc93a039);
    md5_ii(a, b, c, d, x[12], 6, 0x655b59c3);
    md5_ii(d, a, b, c, x[3], 10, 0x8f0ccc92);
    md5_ii(c, d, a, b, x[10], 15, 0xffeff47d);
    md5_ii(b, c, d, a, x[1], 21, 0x85845dd1);
    md5_ii(a, b, c, d, x[8], 6, 0x6fa87e4f);
    md5_ii(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    md5_ii(c, d, a, b, x[6], 15, 0xa3014314);
    md5_ii(b, c, d, a, x[13], 21, 0x4e0811a1);
    md5_ii(a, b, c, d, x[4], 6, 0xf7537e82);
    md5_ii(d, a, b, c, x[11], 10, 0xbd3af235);
    md5_ii(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    md5_ii(b, c, d, a, x[9], 21, 0xeb86d391);

    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

}  // namespace

// Leaves buffer and digest untouched: with a zero count, md5_update treats the buffer as empty and
// overwrites it before use.
void md5_init(md5_context& context) {
  context.count[0] = context.count[1] = 0;
  context.state[0] = 0x67452301;
  context.state[1] = 0xefcdab89;
  context.state[2] = 0x98badcfe;
  context.state[3] = 0x10325476;
}

void md5_context_init(md5_context& context) {
  std::memset(&context, 0, sizeof context);
  md5_init(context);
}

// Holds the message's digest only after md5_final; before that it returns the zeros set by
// md5_context_init.
std::array<std::uint8_t, 16> md5_context_digest(const md5_context& context) {
  std::array<std::uint8_t, 16> digest;
  std::memcpy(digest.data(), context.digest, 16);
  return digest;
}

// Compresses a single block into the state without touching a context's count or buffer.
void md5_transform(std::uint32_t state[4], const std::uint8_t block[64]) { md5_blocks(state, block, 1); }

void md5_update(md5_context& context, const std::uint8_t* input, std::size_t length) {
  // Bytes already waiting in the buffer, taken from the bit count before this call's length is
  // added. A count of 560 bits is 70 bytes, so 6 are waiting.
  std::size_t index = (context.count[0] >> 3) & 0x3F;
  // The length in bits counts modulo 2^64, whatever the size of one call.
  std::uint64_t bits = static_cast<std::uint64_t>(context.count[1]) << 32 | context.count[0];
  bits += static_cast<std::uint64_t>(length) << 3;
  context.count[0] = static_cast<std::uint32_t>(bits);
  context.count[1] = static_cast<std::uint32_t>(bits >> 32);

  std::size_t done = 0;
  if (index > 0) {
    const std::size_t part = 64 - index;
    // Still no full block: the bytes are only stored, and the count updated above records them.
    if (length < part) {
      std::memcpy(context.buffer + index, input, length);
      return;
    }
    std::memcpy(context.buffer + index, input, part);
    md5_blocks(context.state, context.buffer, 1);
    done = part;
  }
  // Here the buffer holds nothing pending, so whole blocks are read directly from the input. With
  // 6 bytes waiting and 200 coming in, 58 complete the first block, 128 go through as two blocks
  // and 14 are kept.
  const std::size_t blocks = (length - done) / 64;
  md5_blocks(context.state, input + done, blocks);
  done += blocks * 64;
  if (done < length) std::memcpy(context.buffer, input + done, length - done);
}

void md5_final(md5_context& context) {
  std::uint8_t bits[8];
  // The length must be saved before padding, because the md5_update calls below add the padding to
  // the count as well.
  md5_encode(bits, context.count, 8);
  const std::size_t index = (context.count[0] >> 3) & 0x3F;
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. A 3-byte message gets 53
  // bytes of padding and ends at 64; with 60 bytes there is no room left, so 60 more are added and
  // the length ends the second block at 128.
  md5_update(context, padding, index < 56 ? 56 - index : 120 - index);
  md5_update(context, bits, 8);
  md5_encode(context.digest, context.state, 16);
  // The digest survives the wipe, but the context needs md5_init before it can take another
  // message.
  std::memset(context.state, 0, sizeof context.state);
  std::memset(context.count, 0, sizeof context.count);
  std::memset(context.buffer, 0, sizeof context.buffer);
}

void md5_encode(std::uint8_t* output, const std::uint32_t* input, std::size_t length) {
  if (length % 4 != 0) assertion_failed("nLength % 4 == 0");
  for (std::size_t i = 0, j = 0; j < length; ++i, j += 4) {
    output[j] = static_cast<std::uint8_t>(input[i]);
    output[j + 1] = static_cast<std::uint8_t>(input[i] >> 8);
    output[j + 2] = static_cast<std::uint8_t>(input[i] >> 16);
    output[j + 3] = static_cast<std::uint8_t>(input[i] >> 24);
  }
}

// The inverse of md5_encode: bytes 01 02 03 04 become the word 0x04030201.
void md5_decode(std::uint32_t* output, const std::uint8_t* input, std::size_t length) {
  if (length % 4 != 0) assertion_failed("nLength % 4 == 0");
  for (std::size_t i = 0, j = 0; j < length; ++i, j += 4) output[i] = load_le32(input + j);
}

std::string md5_digest_to_hex(const std::array<std::uint8_t, 16>& digest) {
  std::string text;
  text.reserve(32);
  // Two digits and the terminating zero that snprintf writes.
  char pair[3];
  for (const std::uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(byte));
    text += pair;
  }
  return text;
}

std::optional<std::string> md5_file(const std::filesystem::path& name, checksum_progress* progress) {
  // Checked before the file is opened, so a call during another pass returns nothing instead of
  // throwing for a file that cannot be opened. md5_stream still takes the guard itself.
  if (checksum_pass_running()) return std::nullopt;
  file_stream stream(name);
  return md5_stream(stream, progress);
}

std::optional<std::string> md5_stream(byte_stream& stream, checksum_progress* progress) {
  const checksum_pass_guard guard;
  if (!guard.engaged()) return std::nullopt;

  md5_context context;
  md5_context_init(context);
  progress_steps steps(progress);

  // Taken once at the start; both the percentages and the final completeness check refer to this
  // size.
  const std::uint64_t size = stream.size();
  const std::uint64_t kilobytes = size / 1024;
  for (std::uint64_t i = 0;; ++i) {
    const auto bytes = stream.read(read_bytes);
    // An empty read means the end or an error, which the check after the loop tells apart. An
    // empty stream leaves here at once and gets the digest of an empty message.
    if (bytes.empty()) break;
    // The added 1 counts the final partial block and keeps the divisor above zero. For 2,500 bytes
    // kilobytes is 2, and the three reads show 33, 66 and 100.
    steps.show(static_cast<int>(static_cast<double>(i + 1) / static_cast<double>(kilobytes + 1) * 100.0));
    md5_update(context, bytes.data(), bytes.size());
    if (i % 1000 == 0) steps.repaint_main_form();
  }
  // A file that ended before its size or could not be read to the end has no digest.
  if (stream.failed() || stream.position() < size) return std::nullopt;

  md5_final(context);
  return md5_digest_to_hex(md5_context_digest(context));
}

}  // namespace kelvbook
