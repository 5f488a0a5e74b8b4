// Taking a row's partners eight at a time with AVX2: the plain path's operations in the same
// order, lane by lane, so that both give the same partners and values bit for bit. First the
// partners are picked from every block of eight slots and packed, then their pushes are worked
// out eight at a time, or sixteen at a time where the processor has AVX-512.
#include "saver/tank/tank_school_rows.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "saver/tank/tank_school_rows_share.h"

using namespace row_share;

// The attribute lets single functions use AVX2 while the rest of the program is built for older
// processors, so a function marked with it may run only after RowsWideAvailable has returned true.
#define ROWS_AVX2 __attribute__((target("avx2")))

namespace {

// For every mask of eight lanes, the lanes that are set, first to last, a byte each.
constexpr std::array<std::uint64_t, 256> MakePackTable() {
  // Lanes 1, 4 and 7 set (mask 0x92) give 0x070401: byte 0 names lane 1, byte 1 lane 4, byte 2
  // lane 7. Bytes past the last set lane stay 0 and so name lane 0.
  std::array<std::uint64_t, 256> table{};
  for (int mask = 0; mask < 256; ++mask) {
    int at = 0;
    for (int lane = 0; lane < 8; ++lane)
      if (mask & (1 << lane)) table[mask] |= std::uint64_t(lane) << (8 * at++);
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kPackTable = MakePackTable();

// Widens the table's eight bytes to the eight 32-bit lane numbers that the permute instructions
// take.
ROWS_AVX2 inline __m256i PackOrder(int mask) {
  return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kPackTable[mask])));
}
// Eight floats are written whatever the mask was. Those past the packed ones are copies of lane 0,
// which the next block overwrites or the count leaves out, so `to` needs room for a whole block.
ROWS_AVX2 inline void StorePacked(float* to, __m256 v, __m256i order) {
  _mm256_storeu_ps(to, _mm256_permutevar8x32_ps(v, order));
}
ROWS_AVX2 inline __m256 Set(float v) { return _mm256_set1_ps(v); }
// a where the mask is set, else b.
ROWS_AVX2 inline __m256 Pick(__m256 mask, __m256 a, __m256 b) {
  // The blend takes its second operand where the mask's sign bit is set, hence b before a.
  return _mm256_blendv_ps(b, a, mask);
}
// Ordered comparisons: a lane holding a NaN gives false here and in AtLeast, as < and >= do in
// scalar code.
ROWS_AVX2 inline __m256 Less(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
ROWS_AVX2 inline __m256 AtLeast(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
// The next float below, for numbers (below zero, either zero gives the smallest negative).
ROWS_AVX2 inline __m256 Below(__m256 v) {
  // Neighbouring floats of one sign have neighbouring bit patterns, so an integer step of one
  // gives the next float: 2.0 is 0x40000000, and one less is 0x3FFFFFFF, or 1.99999988.
  const __m256i bits = _mm256_castps_si256(v);
  const __m256i positive = _mm256_castps_si256(_mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GT_OQ));
  // -1 where positive, else +1: the magnitude of a positive number shrinks, of a negative grows.
  const __m256i step = _mm256_or_si256(positive, _mm256_set1_epi32(1));
  const __m256i below = _mm256_add_epi32(bits, step);
  // Zero needs its own case: +0.0 is not positive, so its bits would step up to the smallest
  // number above zero instead of below it.
  const __m256 zero = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_EQ_OQ);
  return Pick(zero, _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(0x80000001u))),
              _mm256_castsi256_ps(below));
}

// DQ is named besides F because the work on 256-bit halves and the xor of float vectors belong to
// it. DetectSixteen tests for the same two sets, and the lists must stay in step.
#define ROWS_AVX512 __attribute__((target("avx2,avx512f,avx512dq")))

// GCC 12 takes the undefined vectors inside its own AVX-512 intrinsics for uninitialized values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define Set16 _mm512_set1_ps
// The comparisons give one bit a lane in a mask register, not a full vector as the eight-lane
// helpers do, so conditions are joined with plain & and |.
#define Less16(a, b) _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ)
#define AtLeast16(a, b) _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ)
// a where the mask is set, else b.
#define Pick16(k, a, b) _mm512_mask_blend_ps(k, b, a)
// Flips only the sign bit, which is exact. The expansion refers to a local named minusZero, so the
// macro works only where one is declared.
#define Negate16(v) _mm512_xor_ps(minusZero, v)

// The pushes of the picked partners sixteen at a time with AVX-512: the same operations lane by
// lane as the eight-lane loop below (the approximate reciprocal square root is the AVX one, taken
// on both halves, since the AVX-512 one gives other values). The last sixteen may reach past the
// partners, within the tables' room of two blocks more than the fish.
ROWS_AVX512 void WorkSixteen(const SchoolRows& school, int i, float centre, RowPartners& p, int m) {
  const __m512 wi = _mm512_set1_ps(school.w[i]);
  const __m512 yc = _mm512_set1_ps(centre);
  // The ends of the span of heights fish i may take around `centre`. The work below looks for the
  // part of it, lo to hi, over which a partner's push stays the same.
  const __m512 wlo = _mm512_set1_ps(centre - kRowWindow), whi = _mm512_set1_ps(centre + kRowWindow);
  const __m512 minusZero = _mm512_set1_ps(-0.0f), zero = _mm512_setzero_ps();
  const __m512 inf = _mm512_set1_ps(kInfinity), minusInf = _mm512_set1_ps(-kInfinity);
  const __m512i negOne = _mm512_set1_epi32(-1), plusOne = _mm512_set1_epi32(1);
  const __m512i smallestNegative = _mm512_set1_epi32(static_cast<int>(0x80000001u));
  // Which side of the floor height fish i starts on. It chooses fish i's floor case for all lanes,
  // and the intervals are cut at 2.0 so that the case holds throughout them.
  const bool floor = centre < 2.0f;
  for (int b = 0; b < m; b += 16) {
    const __m512 h = _mm512_sqrt_ps(_mm512_loadu_ps(p.h2.data() + b));
    const __m512 k = _mm512_mul_ps(h, Set16(0.025f));
    const __m512 limit = _mm512_sub_ps(Set16(8.0f), _mm512_mul_ps(Set16(8.0f), k));
    const __m512 yj = _mm512_loadu_ps(p.y.data() + b);
    const __m512 wj = _mm512_loadu_ps(p.w.data() + b);
    const __m512 e = _mm512_abs_ps(_mm512_sub_ps(yj, yc));
    // ~ widens the mask to int and sets its upper bits, so the result is cut back to sixteen.
    const __mmask16 none = static_cast<__mmask16>(
        ~(Less16(h, Set16(40.0f)) & Less16(e, _mm512_add_ps(limit, Set16(kRowDropReach)))));
    const __m512 d =
        _mm512_min_ps(_mm512_max_ps(_mm512_mul_ps(Set16(15.0f), k), Set16(1.0f)), Set16(15.0f));
    const __m512 cB =
        _mm512_sub_ps(_mm512_mul_ps(Set16(0.2f), _mm512_sub_ps(_mm512_add_ps(Set16(1.0f), wj), wi)),
                      Set16(1e-6f));
    const __m256 r0 = _mm256_rsqrt_ps(_mm512_castps512_ps256(cB));
    const __m256 r1 = _mm256_rsqrt_ps(_mm512_extractf32x8_ps(cB, 1));
    const __m512 root = _mm512_insertf32x8(_mm512_castps256_ps512(r0), r1, 1);
    const __m512 bound = _mm512_mul_ps(Set16(kFullShareScale), root);
    // At or below 0.001 the factor may even be negative, and its root a NaN. Infinity takes the
    // root's place, and since no finite difference reaches it, fOk comes out false.
    const __m512 ls = Pick16(_mm512_cmp_ps_mask(cB, Set16(1e-3f), _CMP_GT_OQ), bound, inf);
    const __mmask16 skip = AtLeast16(e, limit);
    const __mmask16 below = Less16(yj, yc);
    const __m512 sLo = Pick16(below, _mm512_max_ps(_mm512_add_ps(yj, limit), wlo), wlo);
    const __m512 sHi = Pick16(below, whi, _mm512_min_ps(_mm512_sub_ps(yj, limit), whi));
    // The upper bits that ~below sets in the int do no harm, as the & with a sixteen-bit mask
    // clears them.
    const __mmask16 sOk =
        static_cast<__mmask16>((below & AtLeast16(_mm512_sub_ps(sLo, yj), limit)) |
                               (~below & AtLeast16(_mm512_sub_ps(yj, sHi), limit)));
    const __m512 reach = _mm512_sub_ps(limit, ls);
    const __mmask16 up = AtLeast16(yc, yj);
    __m512 fLo = _mm512_max_ps(_mm512_sub_ps(yj, reach), wlo);
    __m512 fHi = _mm512_min_ps(_mm512_add_ps(yj, reach), whi);
    const __mmask16 fOk = AtLeast16(_mm512_sub_ps(limit, e), ls) &
                          AtLeast16(_mm512_sub_ps(limit, _mm512_sub_ps(yj, fLo)), ls) &
                          AtLeast16(_mm512_sub_ps(limit, _mm512_sub_ps(fHi, yj)), ls);
    // The band is taken before fLo and fHi are cut at fish j and at the floor height, so it spans
    // the full-share heights on both sides of fish j. Lanes without one get +infinity to
    // -infinity, an interval that holds no height.
    const __mmask16 band = static_cast<__mmask16>(~(none | skip) & fOk);
    _mm512_storeu_ps(p.bandLo.data() + b, Pick16(band, fLo, inf));
    _mm512_storeu_ps(p.bandHi.data() + b, Pick16(band, fHi, minusInf));
    // The next float below fish j's height (below zero, either zero gives the smallest negative).
    const __m512i bits = _mm512_castps_si512(yj);
    const __m512i step =
        _mm512_mask_blend_epi32(_mm512_cmp_ps_mask(yj, zero, _CMP_GT_OQ), plusOne, negOne);
    const __m512 belowJ = _mm512_castsi512_ps(_mm512_mask_blend_epi32(
        _mm512_cmp_ps_mask(yj, zero, _CMP_EQ_OQ), _mm512_add_epi32(bits, step), smallestNegative));
    // Fish i at the same height counts as above fish j, so the upper case includes yj itself and
    // the lower one must end at the next float below it.
    fLo = Pick16(up, _mm512_max_ps(fLo, yj), fLo);
    fHi = Pick16(up, fHi, _mm512_min_ps(fHi, belowJ));
    if (floor)
      fHi = Pick16(up, fHi, _mm512_min_ps(fHi, Set16(kBelowFloor)));
    else
      fLo = Pick16(up, fLo, _mm512_max_ps(fLo, Set16(2.0f)));
    const __m512 lo = Pick16(none, wlo, Pick16(skip, sLo, fLo));
    const __m512 hi = Pick16(none, whi, Pick16(skip, sHi, fHi));
    // An interval that the cuts have left empty (lo above hi) does not count either, even when its
    // shares were proven full.
    const __mmask16 ok = static_cast<__mmask16>((none | (skip & sOk) | (~skip & fOk)) &
                                                _mm512_cmp_ps_mask(lo, hi, _CMP_LE_OQ));
    _mm512_storeu_ps(p.limit.data() + b, limit);
    // All bits set marks a partner for which no interval was proven. Its limit, d, lo, hi and
    // moves are stored all the same, but need not hold for it.
    _mm512_storeu_si512(p.open.data() + b,
                        _mm512_maskz_mov_epi32(static_cast<__mmask16>(~ok), negOne));
    _mm512_storeu_ps(p.d.data() + b, d);
    _mm512_storeu_ps(p.lo.data() + b, lo);
    _mm512_storeu_ps(p.hi.data() + b, hi);
    const __m512 pd = _mm512_div_ps(Set16(kP), d);
    const __m512 qd = _mm512_div_ps(Set16(kQ), d);
    const __m512 rd = _mm512_div_ps(Set16(kR), d);
    _mm512_storeu_ps(p.p.data() + b, pd);
    _mm512_storeu_ps(p.q.data() + b, qd);
    _mm512_storeu_ps(p.r.data() + b, rd);
    const __mmask16 fj = Less16(yj, Set16(2.0f));
    const __m512 two = Set16(2.0f);
    const __m512 move = Pick16(up, Pick16(fj, _mm512_mul_ps(two, pd), pd),
                               floor ? Negate16(_mm512_mul_ps(two, rd)) : Negate16(qd));
    const __m512 moveJ = Pick16(up, Pick16(fj, _mm512_mul_ps(two, rd), qd),
                                Negate16(floor ? _mm512_mul_ps(two, pd) : pd));
    const __mmask16 still = none | skip;
    // Adding -0.0 or subtracting +0.0 leaves a number bit for bit as it was, even a negative zero,
    // which is why the two resting values differ in sign.
    _mm512_storeu_ps(p.move.data() + b, Pick16(still, minusZero, move));
    _mm512_storeu_ps(p.moveJ.data() + b, Pick16(still, zero, moveJ));
  }
}

// The partners of every sixteen slots from `from` on, packed in slot order as the blocks of eight
// below pack them; returns the count.
ROWS_AVX512 int PickSixteen(const SchoolRows& school, int i, int from, float centre,
                            RowPartners& p) {
  const __m512 xi = Set16(school.x[i]), zi = Set16(school.z[i]);
  const __m512 yc = Set16(centre);
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const float* x = school.x.data();
  const float* y = school.y.data();
  const float* z = school.z.data();
  const float* w = school.w.data();
  std::int32_t* const slots = p.slot.data();
  float *const py = p.y.data(), *const pw = p.w.data(), *const ph2 = p.h2.data();
  const int count = school.count;
  int m = 0;
  // Within the padding: the school's arrays reach a block of eight past the fish rounded up to
  // eight.
  for (int j0 = from / 16 * 16; j0 < count; j0 += 16) {
    const __m512 dx = _mm512_sub_ps(xi, _mm512_loadu_ps(x + j0));
    const __m512 dz = _mm512_sub_ps(zi, _mm512_loadu_ps(z + j0));
    const __m512 h2 = _mm512_add_ps(_mm512_mul_ps(dx, dx), _mm512_mul_ps(dz, dz));
    const __m512 yj = _mm512_loadu_ps(y + j0);
    // t is what remains of the first reach after the height difference. The pair's limit is 8 - h
    // / 5, so the height test of the second pass can be put as h < 5t, or squared as h2 < 25 t x
    // t, which needs no root here; 25.01 leaves a margin.
    const __m512 t = _mm512_sub_ps(Set16(kRowFirstReach), _mm512_abs_ps(_mm512_sub_ps(yj, yc)));
    // The test for a positive t is needed because squaring loses the sign: t = -3 would otherwise
    // admit h2 up to 225. Slots at or past the count are not masked out, so the padding has to
    // hold values that fail these tests.
    unsigned keep = Less16(h2, Set16(1600.0f)) & Less16(_mm512_setzero_ps(), t) &
                    Less16(h2, _mm512_mul_ps(_mm512_mul_ps(t, t), Set16(25.01f)));
    // Neither fish i nor the slots before `from`.
    if (static_cast<unsigned>(i - j0) < 16u) keep &= ~(1u << (i - j0));
    // This can hold for the first block only. With from = 21 that block starts at 16, and the
    // shift by 5 clears slots 16 to 20.
    if (j0 < from) keep &= ~0u << (from - j0);
    const __mmask16 k = static_cast<__mmask16>(keep);
    const __m512i slot = _mm512_add_epi32(_mm512_set1_epi32(j0), lanes);
    // Sixteen entries are stored each time, with zeros after the kept ones. At most every earlier
    // slot was kept, so m is never above j0 and the store ends by j0 + 16.
    _mm512_storeu_si512(slots + m, _mm512_maskz_compress_epi32(k, slot));
    _mm512_storeu_ps(py + m, _mm512_maskz_compress_ps(k, yj));
    _mm512_storeu_ps(pw + m, _mm512_maskz_compress_ps(k, _mm512_loadu_ps(w + j0)));
    _mm512_storeu_ps(ph2 + m, _mm512_maskz_compress_ps(k, h2));
    m += __builtin_popcount(keep);
  }
  return m;
}

#undef Set16
#undef Less16
#undef AtLeast16
#undef Pick16
#undef Negate16
#pragma GCC diagnostic pop


// Works in two passes: the first packs the partners that pass a cheap distance test, the second
// fills the other tables for the packed ones only. `sixteen` hands both passes to the AVX-512
// functions and may be true only where DetectSixteen is.
ROWS_AVX2 int TakeWide(const SchoolRows& school, int i, int from, float centre,
                       RowPartners& p, bool sixteen) {
  const __m256 xi = Set(school.x[i]), zi = Set(school.z[i]), wi = Set(school.w[i]);
  const __m256 yc = Set(centre);
  // Everything but the sign bit; an and with it gives the absolute value.
  const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const float* x = school.x.data();
  const float* y = school.y.data();
  const float* z = school.z.data();
  const float* w = school.w.data();
  // The tables' storage, in locals: the stores below may alias anything as far as the
  // compiler knows, which would otherwise reload the vectors' pointers for every block.
  std::int32_t* const slots = p.slot.data();
  float *const py = p.y.data(), *const pw = p.w.data(), *const ph2 = p.h2.data();
  float* const plimit = p.limit.data();
  const int count = school.count;
  int m = 0;
  if (sixteen) {
    m = p.count = PickSixteen(school, i, from, centre, p);
    WorkSixteen(school, i, centre, p, m);
    return m;
  }
  // Starts at the block that holds `from`, so the loads keep to whole blocks. The slots before it
  // are masked out below.
  for (int j0 = from / kRowBlock * kRowBlock; j0 < count; j0 += kRowBlock) {
    const __m256 dx = _mm256_sub_ps(xi, _mm256_loadu_ps(x + j0));
    const __m256 dz = _mm256_sub_ps(zi, _mm256_loadu_ps(z + j0));
    const __m256 h2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dz, dz));
    const __m256 yj = _mm256_loadu_ps(y + j0);
    const __m256 t = _mm256_sub_ps(Set(kRowFirstReach), _mm256_and_ps(_mm256_sub_ps(yj, yc), abs));
    const __m256i slot = _mm256_add_epi32(_mm256_set1_epi32(j0), lanes);
    __m256 keep = _mm256_and_ps(Less(h2, Set(1600.0f)), Less(_mm256_setzero_ps(), t));
    keep = _mm256_and_ps(keep,
                         Less(h2, _mm256_mul_ps(_mm256_mul_ps(t, t), Set(25.01f))));
    int mask = _mm256_movemask_ps(keep);
    // Neither fish i nor the slots before `from`.
    if (static_cast<unsigned>(i - j0) < static_cast<unsigned>(kRowBlock)) mask &= ~(1 << (i - j0));
    if (j0 < from) mask &= ~0u << (from - j0);
    const __m256i order = PackOrder(mask);
    // m is never above j0, so this full block ends by j0 + 8 however many slots were kept.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(slots + m),
                        _mm256_permutevar8x32_epi32(slot, order));
    StorePacked(py + m, yj, order);
    StorePacked(pw + m, _mm256_loadu_ps(w + j0), order);
    StorePacked(ph2 + m, h2, order);
    m += __builtin_popcount(static_cast<unsigned>(mask));
  }
  p.count = m;

  const __m256 wlo = Set(centre - kRowWindow), whi = Set(centre + kRowWindow);
  const __m256 zero = _mm256_setzero_ps(), minusZero = Set(-0.0f);
  // Comparing zero with itself sets every bit, and an xor with this mask serves as the "not" of a
  // condition.
  const __m256 allSet = _mm256_cmp_ps(zero, zero, _CMP_EQ_OQ);
  const bool floor = centre < 2.0f;
  std::int32_t* const open = p.open.data();
  float *const pdiv = p.d.data(), *const plo = p.lo.data(), *const phi = p.hi.data();
  float *const pmove = p.move.data(), *const pmoveJ = p.moveJ.data();
  float *const pbandLo = p.bandLo.data(), *const pbandHi = p.bandHi.data();
  float *const pp = p.p.data(), *const pq = p.q.data(), *const pr = p.r.data();
  // The last block may run past m. Its extra lanes are worked out from whatever the packing left
  // there, and the count keeps them out of the result.
  for (int b = 0; b < m; b += kRowBlock) {
    const __m256 h = _mm256_sqrt_ps(_mm256_loadu_ps(ph2 + b));
    // h / 40, the distance as a part of the farthest one that pushes. At h = 10, k is 0.25, the
    // limit on the height difference is 6 and d is 3.75.
    const __m256 k = _mm256_mul_ps(h, Set(0.025f));
    const __m256 limit = _mm256_sub_ps(Set(8.0f), _mm256_mul_ps(Set(8.0f), k));
    const __m256 yj = _mm256_loadu_ps(py + b);
    const __m256 wj = _mm256_loadu_ps(pw + b);
    const __m256 e = _mm256_and_ps(_mm256_sub_ps(yj, yc), abs);
    // Neither pushes nor can push within the window: no push over the window.
    const __m256 none = _mm256_xor_ps(
        _mm256_and_ps(Less(h, Set(40.0f)), Less(e, _mm256_add_ps(limit, Set(kRowDropReach)))),
        allSet);
    // Held between 1 and 15, so the divisions below never meet a zero, even for two fish at the
    // same place.
    const __m256 d =
        _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(Set(15.0f), k), Set(1.0f)), Set(15.0f));
    const __m256 cB = _mm256_sub_ps(
        _mm256_mul_ps(Set(0.2f), _mm256_sub_ps(_mm256_add_ps(Set(1.0f), wj), wi)), Set(1e-6f));
    // With equal weights cB is 0.199999 and the bound about 1.012: both shares are full once the
    // height difference is at least that much under the limit.
    const __m256 bound = _mm256_mul_ps(Set(kFullShareScale), _mm256_rsqrt_ps(cB));
    const __m256 ls = Pick(_mm256_cmp_ps(cB, Set(1e-3f), _CMP_GT_OQ), bound, Set(kInfinity));
    // No push at the centre itself. The interval then runs from there to where the push would
    // begin: with limit 6, yc = 10 and yj = 3, fish i may sink to 9 and rise to the window's top.
    const __m256 skip = AtLeast(e, limit);
    const __m256 below = Less(yj, yc);
    const __m256 sLo = Pick(below, _mm256_max_ps(_mm256_add_ps(yj, limit), wlo), wlo);
    const __m256 sHi = Pick(below, whi, _mm256_min_ps(_mm256_sub_ps(yj, limit), whi));
    // yj + limit and yj - limit are rounded, so the end is put through the push's own subtraction
    // again. If it falls just short of the limit, the lane is left open.
    const __m256 sOk = Pick(below, AtLeast(_mm256_sub_ps(sLo, yj), limit),
                            AtLeast(_mm256_sub_ps(yj, sHi), limit));
    // The farthest fish i may be from fish j with both shares still full. With limit 6 and bound
    // 1.012 it is 4.988, so yj = 8 gives 3.012 to 12.988 before the window cuts it.
    const __m256 reach = _mm256_sub_ps(limit, ls);
    const __m256 up = AtLeast(yc, yj);
    __m256 fLo = _mm256_max_ps(_mm256_sub_ps(yj, reach), wlo);
    __m256 fHi = _mm256_min_ps(_mm256_add_ps(yj, reach), whi);
    // Tests the centre and both rounded ends. The height difference is largest at an end of an
    // interval, so heights between them are covered too.
    const __m256 fOk = _mm256_and_ps(
        AtLeast(_mm256_sub_ps(limit, e), ls),
        _mm256_and_ps(AtLeast(_mm256_sub_ps(limit, _mm256_sub_ps(yj, fLo)), ls),
                      AtLeast(_mm256_sub_ps(limit, _mm256_sub_ps(fHi, yj)), ls)));
    const __m256 band = _mm256_and_ps(_mm256_xor_ps(_mm256_or_ps(none, skip), allSet), fOk);
    _mm256_storeu_ps(pbandLo + b, Pick(band, fLo, Set(kInfinity)));
    _mm256_storeu_ps(pbandHi + b, Pick(band, fHi, Set(-kInfinity)));
    fLo = Pick(up, _mm256_max_ps(fLo, yj), fLo);
    fHi = Pick(up, fHi, _mm256_min_ps(fHi, Below(yj)));
    // Only the lower case depends on fish i's own floor state, so only those lanes are cut at 2.0.
    // In the upper case it is fish j's height that decides, and that does not move here.
    if (floor) fHi = Pick(up, fHi, _mm256_min_ps(fHi, Set(kBelowFloor)));
    else fLo = Pick(up, fLo, _mm256_max_ps(fLo, Set(2.0f)));
    // A pair that cannot push within the window gets the whole window, and this case comes before
    // the other two because such a pair also passes the skip test or has no use for it.
    const __m256 lo = Pick(none, wlo, Pick(skip, sLo, fLo));
    const __m256 hi = Pick(none, whi, Pick(skip, sHi, fHi));
    const __m256 ok = _mm256_and_ps(_mm256_or_ps(none, Pick(skip, sOk, fOk)),
                                    _mm256_cmp_ps(lo, hi, _CMP_LE_OQ));
    _mm256_storeu_ps(plimit + b, limit);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(open + b),
                        _mm256_castps_si256(_mm256_xor_ps(ok, allSet)));
    _mm256_storeu_ps(pdiv + b, d);
    _mm256_storeu_ps(plo + b, lo);
    _mm256_storeu_ps(phi + b, hi);
    const __m256 pd = _mm256_div_ps(Set(kP), d);
    const __m256 qd = _mm256_div_ps(Set(kQ), d);
    const __m256 rd = _mm256_div_ps(Set(kR), d);
    _mm256_storeu_ps(pp + b, pd);
    _mm256_storeu_ps(pq + b, qd);
    _mm256_storeu_ps(pr + b, rd);
    const __m256 fj = Less(yj, Set(2.0f));
    const __m256 two = Set(2.0f);
    // At d = 3.75, with fish i above and fish j at 5, fish i's move is 0.0357 / 3.75 = 0.00952 and
    // fish j's 0.0663 / 3.75 = 0.01768. With fish j under 2.0 they become 2 x pd and 2 x rd.
    const __m256 move =
        Pick(up, Pick(fj, _mm256_mul_ps(two, pd), pd),
             floor ? _mm256_xor_ps(minusZero, _mm256_mul_ps(two, rd)) : _mm256_xor_ps(minusZero, qd));
    const __m256 moveJ =
        Pick(up, Pick(fj, _mm256_mul_ps(two, rd), qd),
             _mm256_xor_ps(minusZero, floor ? _mm256_mul_ps(two, pd) : pd));
    const __m256 still = _mm256_or_ps(none, skip);
    _mm256_storeu_ps(pmove + b, Pick(still, minusZero, move));
    _mm256_storeu_ps(pmoveJ + b, Pick(still, zero, moveJ));
  }
  return m;
}

bool DetectWide() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  // This has to come before xgetbv, which is an illegal instruction unless the system has turned
  // on OSXSAVE.
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  // The system must save the upper halves of the vector registers.
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 0x6u) != 0x6u) return false;
  // Fails when the processor has no leaf 7, and overwrites the leaf 1 bits, which are no longer
  // needed.
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & bit_AVX2) != 0;
}

// AVX-512 F and DQ with the system saving the 512-bit state (read once).
bool DetectSixteen() {
  static const bool available = [] {
    // Besides AVX2, this makes sure that xgetbv may be used below.
    if (!DetectWide()) return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    unsigned lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // 0xE6 is the 0x6 of the AVX test plus bits 5 to 7: the mask registers, the upper halves of
    // the first sixteen 512-bit registers, and the other sixteen registers.
    if ((lo & 0xE6u) != 0xE6u) return false;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return (b & bit_AVX512F) != 0 && (b & bit_AVX512DQ) != 0;
  }();
  return available;
}

}  // namespace

// Takes the widest path the processor has. The partners and their values are the same on each
// path, so callers need not know which one ran.
int TakeRowPartnersWide(const SchoolRows& school, int i, int from, float centre,
                        RowPartners& partners) {
  if (!RowsWideAvailable()) return TakeRowPartnersPlain(school, i, from, centre, partners);
  return TakeWide(school, i, from, centre, partners, DetectSixteen());
}

// Keeps to eight lanes even where sixteen are available, so the two widths can be run on the same
// row.
int TakeRowPartnersEight(const SchoolRows& school, int i, int from, float centre,
                         RowPartners& partners) {
  if (!RowsWideAvailable()) return TakeRowPartnersPlain(school, i, from, centre, partners);
  return TakeWide(school, i, from, centre, partners, false);
}

bool RowsSixteenAvailable() { return DetectSixteen(); }

bool RowsWideAvailable() {
  // Detected on the first call and kept, since this is asked for every row taken.
  static const bool available = DetectWide();
  return available;
}

#else

// On other processors both entry points take the plain path, so callers need no condition of their
// own.
int TakeRowPartnersWide(const SchoolRows& school, int i, int from, float centre,
                        RowPartners& partners) {
  return TakeRowPartnersPlain(school, i, from, centre, partners);
}

int TakeRowPartnersEight(const SchoolRows& school, int i, int from, float centre,
                         RowPartners& partners) {
  return TakeRowPartnersPlain(school, i, from, centre, partners);
}

bool RowsWideAvailable() { return false; }
bool RowsSixteenAvailable() { return false; }

#endif
