// The vertical separation of the school row by row (a row is fish i pushed against every other
// fish j, j ascending), bit for bit as the plain visit of every ordered pair.
//
// Within a row every push depends on fish i's height after the push before, so the row is one
// chain. Most of a push depends on the pair's horizontal offset alone, which the separation
// never changes, and on fish j's height, which stays as it is until fish j's own push of the
// row: all of that is worked out for the whole row before it, eight slots at a time where the
// processor has AVX2, with a plain path otherwise that gives the same tables bit for bit. Most
// partners then move fish i by a known amount for as long as fish i's height lies within an
// interval known beforehand (a full share, or no push at all), so that the chain itself is a
// compare and an add; the others take the full push, without branches. Where the processor has
// AVX-512, the AVX2 path works out the partners' pushes sixteen at a time.
#pragma once

#include <cstdint>
#include <vector>

// How far fish i may move from the height its partners were taken around before they are
// taken again.
constexpr float kRowWindow = 1.0f;
// Partners further than their push limit and this from that height are left out: while fish i
// stays within the window they stay beyond the limit (one push moves a fish by 0.0714 at most,
// the rest is for rounding at heights below kRowHeightBound).
constexpr float kRowDropReach = kRowWindow + 0.1f;
// The same test before the horizontal distance's root is taken: a partner is kept while
// h^2 < 25.01 (kRowFirstReach - dy)^2, which keeps every partner the test above keeps (the
// limit is 8 - h / 5, and the margins cover its roundings).
constexpr float kRowFirstReach = 8.0f + kRowDropReach + 0.01f;
// Heights of this size or more are handled by the visit of every pair.
constexpr float kRowHeightBound = 16384.0f;
// Slots are worked out this many at a time.
constexpr int kRowBlock = 8;

// The fish of the separation in slot order: horizontal position, height and weight (limited to
// 0..3 and divided by 3). Behind the last fish, padding with an x that is not a number up to a
// whole block and one block more.
struct SchoolRows {
  std::vector<float> x, y, z, w;
  int count = 0;
  // Makes room for n fish and pads behind them; the fish's values are set by the caller.
  void Resize(int n);
};

// Fish i's partners from some slot on, in slot order, with what their pushes need; room for a
// block more than the fish.
struct RowPartners {
  int count = 0;
  std::vector<std::int32_t> slot;
  // Not zero: no known push, the full push at the visit.
  std::vector<std::int32_t> open;
  std::vector<float> y, w;   // fish j's height and weight
  std::vector<float> h2;     // the square of the horizontal distance
  std::vector<float> limit;  // the height limit of the push
  std::vector<float> d;      // the divisor of the push
  // The known push holds while fish i's height lies within lo..hi: fish i moves by `move` and
  // fish j by minus `moveJ` (both after the division by d). A full share holds on either side
  // of fish j while fish i's height lies within bandLo..bandHi (empty where there is none),
  // with the moves following from kP, kQ and kR divided by d (p, q, r).
  std::vector<float> lo, hi, move, moveJ, bandLo, bandHi, p, q, r;
  void Reserve(int n);
};

// Takes fish i's partners from slot `from` on around the height `centre`: the plain path, and
// the AVX2 path where the processor has it (same results, bit for bit). Returns the count.
int TakeRowPartnersPlain(const SchoolRows& school, int i, int from, float centre,
                         RowPartners& partners);
int TakeRowPartnersWide(const SchoolRows& school, int i, int from, float centre,
                        RowPartners& partners);
// The AVX2 path without its AVX-512 part (the pushes of the partners worked out eight at a
// time, not sixteen), for comparing the two.
int TakeRowPartnersEight(const SchoolRows& school, int i, int from, float centre,
                         RowPartners& partners);
// True when this processor and system run the AVX2 path, and its AVX-512 part.
bool RowsWideAvailable();
bool RowsSixteenAvailable();

// Every row in turn, i ascending; the heights in `school.y` change. `wide` picks the AVX2 path
// where available. The heights must lie below kRowHeightBound.
void SeparateRows(SchoolRows& school, bool wide);
