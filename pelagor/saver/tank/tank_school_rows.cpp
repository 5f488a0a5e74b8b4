// The separation's rows: the tables, the plain path of taking a row's partners, and the rows' loop
// with its two kinds of push.
#include "saver/tank/tank_school_rows.h"

#include <cmath>
#include <limits>

#include "saver/tank/tank_school_rows_share.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace row_share;

void SchoolRows::Resize(int n) {
  count = n;
  const std::size_t size = static_cast<std::size_t>((n + kRowBlock - 1) / kRowBlock + 1) * kRowBlock;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  x.assign(size, nan);
  y.assign(size, 0.0f);
  z.assign(size, 0.0f);
  w.assign(size, 0.0f);
}

void RowPartners::Reserve(int n) {
  const std::size_t size = static_cast<std::size_t>(n + 2 * kRowBlock);
  if (slot.size() >= size) return;
  slot.resize(size);
  open.resize(size);
  for (std::vector<float>* v : {&y, &w, &h2, &limit, &d, &lo, &hi, &move, &moveJ,
                                &bandLo, &bandHi, &p, &q, &r})
    v->resize(size);
}

int TakeRowPartnersPlain(const SchoolRows& school, int i, int from, float centre,
                         RowPartners& partners) {
  RowPartners& p = partners;
  const float xi = school.x[i], zi = school.z[i], wi = school.w[i];
  int m = 0;
  for (int j = from; j < school.count; ++j) {
    const float dx = xi - school.x[j];
    const float dz = zi - school.z[j];
    const float h2 = dx * dx + dz * dz;
    const float yj = school.y[j];
    const float t = kRowFirstReach - std::fabs(yj - centre);
    // Written in any case and kept by counting it (no branch on the test).
    p.slot[m] = j;
    p.y[m] = yj;
    p.w[m] = school.w[j];
    p.h2[m] = h2;
    m += (j != i) & (h2 < 1600.0f) & (t > 0.0f) & (h2 < t * t * 25.01f);
  }
  p.count = m;

  const float wlo = centre - kRowWindow, whi = centre + kRowWindow;
  // Fish i's side of fish j and its floor rule, as at the row's height.
  const bool floor = centre < 2.0f;
  for (m = 0; m < p.count; ++m) {
    const float h = std::sqrt(p.h2[m]);
    const float k = h * 0.025f;
    const float limit = 8.0f - 8.0f * k;
    const float yj = p.y[m];
    const float e = std::fabs(yj - centre);
    // Neither pushes nor can push within the window: no push over the window.
    const bool none = !(h < 40.0f) || !(e < limit + kRowDropReach);
    const float d = Min(Max(15.0f * k, 1.0f), 15.0f);
    const float ls = FullShareBound(FullShareFactor(wi, p.w[m]));
    // No push while fish i stays on its side beyond the limit.
    const bool skip = e >= limit;
    const bool below = yj < centre;
    const float sLo = below ? Max(yj + limit, wlo) : wlo;
    const float sHi = below ? whi : Min(yj - limit, whi);
    const bool sOk = below ? sLo - yj >= limit : yj - sHi >= limit;
    // A full share while limit - dy stays at ls or more (checked at both ends: dy only grows
    // away from fish j), on fish i's side and with its floor rule.
    const float reach = limit - ls;
    const bool up = centre >= yj;
    float fLo = Max(yj - reach, wlo);
    float fHi = Min(yj + reach, whi);
    const bool fOk = (limit - e >= ls) & (limit - (yj - fLo) >= ls) & (limit - (fHi - yj) >= ls);
    const bool band = !none & !skip & fOk;
    p.bandLo[m] = band ? fLo : kInfinity;
    p.bandHi[m] = band ? fHi : -kInfinity;
    if (up) fLo = Max(fLo, yj);
    else fHi = Min(fHi, Below(yj));
    if (!up && floor) fHi = Min(fHi, kBelowFloor);
    if (!up && !floor) fLo = Max(fLo, 2.0f);
    const float lo = none ? wlo : skip ? sLo : fLo;
    const float hi = none ? whi : skip ? sHi : fHi;
    p.open[m] = (none | (skip ? sOk : fOk)) & (lo <= hi) ? 0 : -1;
    p.limit[m] = limit;
    p.d[m] = d;
    p.lo[m] = lo;
    p.hi[m] = hi;
    const float pd = kP / d, qd = kQ / d, rd = kR / d;
    p.p[m] = pd;
    p.q[m] = qd;
    p.r[m] = rd;
    const bool fj = yj < 2.0f;
    float move = up ? (fj ? 2.0f * pd : pd) : (floor ? -2.0f * rd : -qd);
    float moveJ = up ? (fj ? 2.0f * rd : qd) : (floor ? -2.0f * pd : -pd);
    p.move[m] = none || skip ? -0.0f : move;
    p.moveJ[m] = none || skip ? 0.0f : moveJ;
  }
  return p.count;
}

namespace {

// One float in the low lane of a vector register where the processor has SSE2 (every x86-64
// processor), so that picking one of two values by a comparison of fish i's height needs no
// branch; a plain float elsewhere. The operations are the plain float operations.
#if defined(__SSE2__)
struct Lane {
  __m128 v;
};
struct Mask {
  __m128 v;
};
inline Lane Load(const float* p) { return {_mm_load_ss(p)}; }
inline Lane Of(float f) { return {_mm_set1_ps(f)}; }
inline float Value(Lane a) { return _mm_cvtss_f32(a.v); }
inline Lane operator+(Lane a, Lane b) { return {_mm_add_ss(a.v, b.v)}; }
inline Lane operator-(Lane a, Lane b) { return {_mm_sub_ss(a.v, b.v)}; }
inline Lane operator*(Lane a, Lane b) { return {_mm_mul_ss(a.v, b.v)}; }
inline Lane operator/(Lane a, Lane b) { return {_mm_div_ss(a.v, b.v)}; }
inline Lane Abs(Lane a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline Lane Negative(Lane a) { return {_mm_xor_ps(_mm_set1_ps(-0.0f), a.v)}; }
// minss: for numbers the same as the clamp's upper limit.
inline Lane Min(Lane a, Lane b) { return {_mm_min_ss(a.v, b.v)}; }
inline Mask Less(Lane a, Lane b) { return {_mm_cmplt_ss(a.v, b.v)}; }
inline Mask AtLeast(Lane a, Lane b) { return {_mm_cmpge_ss(a.v, b.v)}; }
inline Lane Pick(Mask m, Lane a, Lane b) {
  return {_mm_or_ps(_mm_and_ps(m.v, a.v), _mm_andnot_ps(m.v, b.v))};
}
// Branch conditions.
inline bool Within(Lane a, Lane lo, Lane hi) {
  return _mm_comige_ss(a.v, lo.v) && _mm_comile_ss(a.v, hi.v);
}
#else
struct Lane {
  float v;
};
struct Mask {
  bool v;
};
inline Lane Load(const float* p) { return {*p}; }
inline Lane Of(float f) { return {f}; }
inline float Value(Lane a) { return a.v; }
inline Lane operator+(Lane a, Lane b) { return {a.v + b.v}; }
inline Lane operator-(Lane a, Lane b) { return {a.v - b.v}; }
inline Lane operator*(Lane a, Lane b) { return {a.v * b.v}; }
inline Lane operator/(Lane a, Lane b) { return {a.v / b.v}; }
inline Lane Abs(Lane a) { return {std::fabs(a.v)}; }
inline Lane Negative(Lane a) { return {-a.v}; }
inline Lane Min(Lane a, Lane b) { return {a.v < b.v ? a.v : b.v}; }
inline Mask Less(Lane a, Lane b) { return {a.v < b.v}; }
inline Mask AtLeast(Lane a, Lane b) { return {a.v >= b.v}; }
inline Lane Pick(Mask m, Lane a, Lane b) { return m.v ? a : b; }
inline bool Within(Lane a, Lane lo, Lane hi) { return a.v >= lo.v && a.v <= hi.v; }
#endif

// The vertical push of fish i by fish j with the pair's limit and divisor, bit for bit as the
// visit of every pair works it out, but without a branch and with fish i's side, the floor
// rules and the split applied as factors picked early (they follow from the heights alone):
// only the arithmetic of the shares stays on fish i's chain.
//
// The push is symmetric: with fish i below fish j every value before the split is the negative
// of the value with the sides exchanged (negation is exact), so the shares A and B are worked
// out as positive numbers. The floor rule and the split then give fish i's share as
// g * (A + c * B) and fish j's as g' * (B + c' * A) (a factor of 1 or 0 is exact), with the
// side's sign in g and g'. A pair that does not push gets g = -0 and g' = 0, which leave both
// heights as they are.
//
// Every value from the square on is worked out four times as large, which saves the halving
// on the chain: scaling by a power of two is exact and commutes with every rounding as long as
// nothing is below the smallest normal float, and (g * 4x) / 4d is the quotient g * x / d
// itself. With a push, limit - dy is at least about 2.8e-14 (limit is 0 or at least 4.77e-7,
// and limit - dy a multiple of the spacing of floats at dy), so the square is normal, and a
// weight's product too small to be normal is below half the spacing at the square and leaves
// the sums as they are. Without a push the shares stay at least 0 and meet a factor of zero.
inline void FullPush(Lane& yi, Lane& yj, Lane limit, Lane d, Lane wi, Lane wj) {
  const Lane dy = Abs(yi - yj);
  const Mask acts = Less(dy, limit);  // limit is at most 8, the push height
  const Mask up = AtLeast(yi, yj);
  const Lane floor = Of(2.0f);
  const Mask iFloor = Less(yi, floor), jFloor = Less(yj, floor);
  const Lane one = Of(1.0f), zero = Of(0.0f), r03 = Of(0.3f), r07 = Of(0.7f);
  // At or above fish j: A + B (fish j under the floor height) or A, then 0.7 of it; fish j
  // takes 0.3 of A + B, or B + 0.3 A. Below: fish i under the floor height takes 0.3 of A + B
  // and fish j 0.7 of it, else A + 0.3 B and 0.7 B.
  const Lane c = Pick(up, Pick(jFloor, one, zero), Pick(iFloor, one, r03));
  const Lane g = Pick(up, r07, Negative(Pick(iFloor, r03, one)));
  const Lane cJ = Pick(up, Pick(jFloor, one, r03), Pick(iFloor, one, zero));
  const Lane gJ = Pick(up, Pick(jFloor, r03, one), Negative(r07));
  const Lane gi = Pick(acts, g, Of(-0.0f));
  const Lane gj = Pick(acts, gJ, zero);

  const Lane span = limit - dy;
  const Lane hh = span * span;  // four times ((limit - dy) / 2)^2
  const Lane base = Of(0.2f) * hh;
  const Lane ai = wi * base;
  const Lane aj = wj * base;
  const Lane share = Of(4.0f * 0.051f);
  const Lane a = Min(hh + ai - aj, share);  // both at least 0: no lower limit
  const Lane b = Min(base + aj - ai, share);
  const Lane d4 = Of(4.0f) * d;
  yi = yi + gi * (a + c * b) / d4;
  yj = yj - gj * (b + cJ * a) / d4;
}

RowPartners& ScratchPartners(int n) {
  thread_local RowPartners partners;
  partners.Reserve(n);
  return partners;
}

using Take = int (*)(const SchoolRows&, int, int, float, RowPartners&);

__attribute__((always_inline)) inline void RowsLoop(SchoolRows& school, Take take) {
  RowPartners& p = ScratchPartners(school.count);
  float* y = school.y.data();
  const std::int32_t* slot = p.slot.data();
  const std::int32_t* open = p.open.data();
  const float *py = p.y.data(), *pw = p.w.data(), *limit = p.limit.data(), *d = p.d.data();
  const float *lo = p.lo.data(), *hi = p.hi.data();
  const float *move = p.move.data(), *moveJ = p.moveJ.data();
  const float *bandLo = p.bandLo.data(), *bandHi = p.bandHi.data();
  const float *pp = p.p.data(), *pq = p.q.data(), *pr = p.r.data();
  const Lane two = Of(2.0f);
  for (int i = 0; i < school.count; ++i) {
    const Lane wi = Of(school.w[i]);
    float centre = y[i];
    Lane yi = Of(centre);
    int count = take(school, i, 0, centre, p);
    Lane windowLo = Of(centre - kRowWindow), windowHi = Of(centre + kRowWindow);
    for (int m = 0; m < count; ++m) {
      const int j = slot[m];
      Lane yj = Load(py + m);
      if (open[m] == 0) {
        if (Within(yi, Load(lo + m), Load(hi + m))) {
          // The known push: an add on fish i's chain.
          yi = yi + Load(move + m);
          y[j] = Value(yj - Load(moveJ + m));
          continue;
        }
        if (Within(yi, Load(bandLo + m), Load(bandHi + m))) {
          // A full share on the other side of fish j or of the floor height than taken: the
          // move picked by fish i's side and floor rule.
          const Mask isUp = AtLeast(yi, yj), isFloor = Less(yi, two), jFloor = Less(yj, two);
          const Lane pd = Load(pp + m), qd = Load(pq + m), rd = Load(pr + m);
          const Lane moveI = Pick(isUp, Pick(jFloor, two * pd, pd),
                                  Pick(isFloor, Negative(two * rd), Negative(qd)));
          const Lane moveOfJ = Pick(isUp, Pick(jFloor, two * rd, qd),
                                    Negative(Pick(isFloor, two * pd, pd)));
          yi = yi + moveI;
          y[j] = Value(yj - moveOfJ);
          continue;
        }
      }
      if (!Within(yi, windowLo, windowHi)) {
        // The partners still to come, around where fish i is now (the window's ends are
        // rounded as the take rounds them; the partners left out have room for that).
        centre = Value(yi);
        count = take(school, i, j, centre, p);
        windowLo = Of(centre - kRowWindow);
        windowHi = Of(centre + kRowWindow);
        m = -1;
        continue;
      }
      FullPush(yi, yj, Load(limit + m), Load(d + m), wi, Load(pw + m));
      y[j] = Value(yj);
    }
    y[i] = Value(yi);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The same loop in AVX encodings (the same float operations) for the AVX2 path.
__attribute__((target("avx2"))) void RowsLoopWide(SchoolRows& school) {
  RowsLoop(school, TakeRowPartnersWide);
}
#endif

}  // namespace

void SeparateRows(SchoolRows& school, bool wide) {
#if defined(__x86_64__) || defined(__i386__)
  if (wide && RowsWideAvailable()) {
    RowsLoopWide(school);
    return;
  }
#endif
  RowsLoop(school, TakeRowPartnersPlain);
}
