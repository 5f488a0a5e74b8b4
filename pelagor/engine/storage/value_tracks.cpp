// Evaluation of the vector, float, colour and raw tracks.
#include "engine/storage/value_tracks.h"

#include <cstring>

#include "engine/storage/track_blend.h"

using pelagor::storage::CatmullRom;
using pelagor::storage::Lerp;

namespace {

// Reads the N floats of the payloads of the four located keys.
template <int N>
struct Window {
  // Indexed as [key][component]. Keys 1 and 2 bound the interval being blended; keys 0 and 3 are
  // the neighbours that only the spline uses.
  float p[4][N];
};

template <int N>
Window<N> ReadWindow(const CKeyTrack& track) {
  Window<N> w{};
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* payload = track.Payload(i);
    if (payload == nullptr) payload = track.Payload(1);  // absent neighbours repeat k1
    // Copied bytewise, so a payload needs no float alignment inside its key.
    std::memcpy(w.p[i], payload, sizeof(float) * N);
  }
  return w;
}

// The neighbours' weights are negative inside the interval, so the result can pass both keys:
// payloads 0, 10, 10, 0 at s = 0.5 give 11.25.
template <int N>
void Spline(const CKeyTrack& track, float s, float* out) {
  const Window<N> w = ReadWindow<N>(track);
  for (int c = 0; c < N; ++c) out[c] = CatmullRom(w.p[0][c], w.p[1][c], w.p[2][c], w.p[3][c], s);
}

// Uses keys 1 and 2 alone, so for s in 0 ... 1 the result stays between them.
template <int N>
void Linear(const CKeyTrack& track, float s, float* out) {
  const Window<N> w = ReadWindow<N>(track);
  for (int c = 0; c < N; ++c) out[c] = Lerp(w.p[1][c], w.p[2][c], s);
}

}  // namespace

CVectorTrack::CVectorTrack() : CKeyTrack(kVector, kKeySize) {}

const D3DVECTOR& CVectorTrack::Evaluate(float keyTime) {
  // When Prepare does not report ready, the value of the last evaluation (or the starting value)
  // is returned and Finish is not called.
  if (Prepare(keyTime) != Prepared::kReady) return value_;
  float v[3];
  // Two different keys mean an interval to blend. The same key twice means its payload is copied
  // unblended, and without a key value_ is left as it was.
  if (LocatedKey(1) != LocatedKey(2)) {
    Spline<3>(*this, Fraction(keyTime), v);
    value_ = {v[0], v[1], v[2]};
  } else if (HasKey()) {
    std::memcpy(v, Payload(1), sizeof v);
    value_ = {v[0], v[1], v[2]};
  }
  Finish(keyTime);
  return value_;
}

CFloatTrack::CFloatTrack() : CKeyTrack(kFloat, kKeySize) {}

// Both modes write the same value_, so a call that is not ready leaves whatever the other mode
// last stored there.
template <bool kLinear>
void CFloatTrack::Blend(float keyTime) {
  if (Prepare(keyTime) != Prepared::kReady) return;
  float v[2];
  if (LocatedKey(1) != LocatedKey(2)) {
    if constexpr (kLinear) {
      Linear<2>(*this, Fraction(keyTime), v);
    } else {
      Spline<2>(*this, Fraction(keyTime), v);
    }
    value_ = {v[0], v[1]};
  } else if (HasKey()) {
    std::memcpy(v, Payload(1), sizeof v);
    value_ = {v[0], v[1]};
  }
  Finish(keyTime);
}

const FloatTrackValue& CFloatTrack::Evaluate(float keyTime) {
  Blend<false>(keyTime);
  return value_;
}

float CFloatTrack::EvaluateLinear(float keyTime) {
  Blend<true>(keyTime);
  return value_.value;
}

CColorTrack::CColorTrack() : CKeyTrack(kColor, kKeySize) {}

const D3DCOLORVALUE& CColorTrack::Evaluate(float keyTime) {
  if (Prepare(keyTime) != Prepared::kReady) return value_;
  float v[4];
  if (LocatedKey(1) != LocatedKey(2)) {
    Linear<4>(*this, Fraction(keyTime), v);
    value_ = {v[0], v[1], v[2], v[3]};
  } else if (HasKey()) {
    std::memcpy(v, Payload(1), sizeof v);
    value_ = {v[0], v[1], v[2], v[3]};
  }
  Finish(keyTime);
  return value_;
}

CRawTrack::CRawTrack(int keySize) : CKeyTrack(kRaw, keySize) {}

// Only locates the keys; there is no value to store between Prepare and Finish.
void CRawTrack::GetKeys(float keyTime) {
  if (Prepare(keyTime) != Prepared::kReady) return;
  Finish(keyTime);
}
