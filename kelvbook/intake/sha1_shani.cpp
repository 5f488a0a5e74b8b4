// SHA-1 on the processor's SHA instructions: four rounds per instruction, the message schedule
// by sha1msg1/sha1msg2. Gives the same state as the portable block transform.

#include "kelvbook/intake/sha1_shani.h"

#include "kelvbook/intake/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kelvbook {

bool sha1_shani_available() { return this_cpu().sha; }

#if defined(__x86_64__) || defined(__i386__)

// The target attribute enables these instructions for this function alone, so the rest of the
// program can still run on processors without them. With zero blocks the state is stored back
// unchanged.
__attribute__((target("sha,sse4.1,ssse3"))) void sha1_blocks_shani(std::uint32_t state[5], const std::uint8_t* data,
                                                                   std::size_t blocks) {
  // Byte order of the message words: big-endian words, the first word in the highest lane.
  const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);

  // 0x1B reverses the four lanes, putting a in the highest one, where the SHA instructions expect
  // it.
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  // Only the top lane carries e; the zeros below let the first addition of a block leave words 1
  // to 3 as they are.
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  __m128i e1;

  for (; blocks > 0; --blocks, data += 64) {
    // Both are kept for the addition at the end of the block.
    const __m128i abcd_start = abcd;
    const __m128i e_start = e0;

    // The shuffle reverses all sixteen bytes: data starting 61 62 63 80 puts 0x61626380 in the top
    // lane. The loads accept unaligned data.
    __m128i msg0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), order);
    __m128i msg1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)), order);
    __m128i msg2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)), order);
    __m128i msg3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48)), order);

    // Rounds 0 to 3
    e0 = _mm_add_epi32(e0, msg0);
    // Saves the state before the four rounds, because the e of the following group is its a
    // rotated left by 30. e0 and e1 take turns holding this copy and the words being consumed.
    e1 = abcd;
    // The last argument picks the round function and constant: 0 for rounds 0 to 19, then 1, 2 and
    // 3 for twenty rounds each.
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);

    // Rounds 4 to 7
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    // The copy must be taken before the rounds overwrite abcd. From here on sha1nexte derives e
    // from the saved state and adds it to the top message word; the plain addition above served
    // only because e was already at hand.
    e0 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 0);
    // First of three steps that turn words 0 to 3 into 16 to 19: this one combines the words 16
    // and 14 places back, for word 16 words 0 and 2.
    msg0 = _mm_sha1msg1_epu32(msg0, msg1);

    // Rounds 8 to 11
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
    msg1 = _mm_sha1msg1_epu32(msg1, msg2);
    // Second step: brings in the words 8 places back, for word 16 word 8.
    msg0 = _mm_xor_si128(msg0, msg2);

    // Rounds 12 to 15
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = abcd;
    // Last step: brings in the words 3 places back and rotates by 1, so word 16 becomes rotl(w0 ^
    // w2 ^ w8 ^ w13, 1). Word 19 depends on word 16, which the instruction resolves itself.
    msg0 = _mm_sha1msg2_epu32(msg0, msg3);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 0);
    msg2 = _mm_sha1msg1_epu32(msg2, msg3);
    msg1 = _mm_xor_si128(msg1, msg3);

    // Rounds 16 to 19
    e0 = _mm_sha1nexte_epu32(e0, msg0);
    // From here msg0 to msg3 act as a ring of the latest sixteen words. In each group one register
    // is consumed while the other three stand at different steps of the schedule, so the order of
    // these lines matters.
    e1 = abcd;
    msg1 = _mm_sha1msg2_epu32(msg1, msg0);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
    msg3 = _mm_sha1msg1_epu32(msg3, msg0);
    msg2 = _mm_xor_si128(msg2, msg0);
    // Rounds 20 to 23
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    e0 = abcd;
    msg2 = _mm_sha1msg2_epu32(msg2, msg1);
    // Round 20 begins the second function, hence 1.
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 1);
    msg0 = _mm_sha1msg1_epu32(msg0, msg1);
    msg3 = _mm_xor_si128(msg3, msg1);
    // Rounds 24 to 27
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = abcd;
    msg3 = _mm_sha1msg2_epu32(msg3, msg2);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 1);
    msg1 = _mm_sha1msg1_epu32(msg1, msg2);
    msg0 = _mm_xor_si128(msg0, msg2);
    // Rounds 28 to 31
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = abcd;
    msg0 = _mm_sha1msg2_epu32(msg0, msg3);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 1);
    msg2 = _mm_sha1msg1_epu32(msg2, msg3);
    msg1 = _mm_xor_si128(msg1, msg3);
    // Rounds 32 to 35
    e0 = _mm_sha1nexte_epu32(e0, msg0);
    e1 = abcd;
    msg1 = _mm_sha1msg2_epu32(msg1, msg0);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 1);
    msg3 = _mm_sha1msg1_epu32(msg3, msg0);
    msg2 = _mm_xor_si128(msg2, msg0);
    // Rounds 36 to 39
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    e0 = abcd;
    msg2 = _mm_sha1msg2_epu32(msg2, msg1);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 1);
    msg0 = _mm_sha1msg1_epu32(msg0, msg1);
    msg3 = _mm_xor_si128(msg3, msg1);
    // Rounds 40 to 43
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = abcd;
    msg3 = _mm_sha1msg2_epu32(msg3, msg2);
    // Round 40 begins the third function, hence 2.
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 2);
    msg1 = _mm_sha1msg1_epu32(msg1, msg2);
    msg0 = _mm_xor_si128(msg0, msg2);
    // Rounds 44 to 47
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = abcd;
    msg0 = _mm_sha1msg2_epu32(msg0, msg3);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 2);
    msg2 = _mm_sha1msg1_epu32(msg2, msg3);
    msg1 = _mm_xor_si128(msg1, msg3);
    // Rounds 48 to 51
    e0 = _mm_sha1nexte_epu32(e0, msg0);
    e1 = abcd;
    msg1 = _mm_sha1msg2_epu32(msg1, msg0);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 2);
    msg3 = _mm_sha1msg1_epu32(msg3, msg0);
    msg2 = _mm_xor_si128(msg2, msg0);
    // Rounds 52 to 55
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    e0 = abcd;
    msg2 = _mm_sha1msg2_epu32(msg2, msg1);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 2);
    msg0 = _mm_sha1msg1_epu32(msg0, msg1);
    msg3 = _mm_xor_si128(msg3, msg1);
    // Rounds 56 to 59
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = abcd;
    msg3 = _mm_sha1msg2_epu32(msg3, msg2);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 2);
    msg1 = _mm_sha1msg1_epu32(msg1, msg2);
    msg0 = _mm_xor_si128(msg0, msg2);
    // Rounds 60 to 63
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = abcd;
    msg0 = _mm_sha1msg2_epu32(msg0, msg3);
    // Round 60 begins the last function, hence 3.
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
    msg2 = _mm_sha1msg1_epu32(msg2, msg3);
    msg1 = _mm_xor_si128(msg1, msg3);
    // Rounds 64 to 67
    e0 = _mm_sha1nexte_epu32(e0, msg0);
    e1 = abcd;
    msg1 = _mm_sha1msg2_epu32(msg1, msg0);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 3);
    // Starts words 76 to 79, the last the schedule needs; the groups below therefore only finish
    // what is already under way.
    msg3 = _mm_sha1msg1_epu32(msg3, msg0);
    msg2 = _mm_xor_si128(msg2, msg0);
    // Rounds 68 to 71
    e1 = _mm_sha1nexte_epu32(e1, msg1);
    e0 = abcd;
    msg2 = _mm_sha1msg2_epu32(msg2, msg1);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
    msg3 = _mm_xor_si128(msg3, msg1);
    // Rounds 72 to 75
    e0 = _mm_sha1nexte_epu32(e0, msg2);
    e1 = abcd;
    msg3 = _mm_sha1msg2_epu32(msg3, msg2);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 3);
    // Rounds 76 to 79
    e1 = _mm_sha1nexte_epu32(e1, msg3);
    e0 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);

    // Rotates the saved a into the final e and adds the e from the start of the block. The lower
    // lanes come from e_start and stay zero, as the first addition of the next block requires.
    e0 = _mm_sha1nexte_epu32(e0, e_start);
    abcd = _mm_add_epi32(abcd, abcd_start);
  }

  // The same reversal undoes the one made on loading, and e is taken from its top lane.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

// Lets callers link on other processors; it leaves the state untouched.
void sha1_blocks_shani(std::uint32_t*, const std::uint8_t*, std::size_t) {}

#endif

}  // namespace kelvbook
