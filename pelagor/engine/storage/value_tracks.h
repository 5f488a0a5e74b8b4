// The four kinds of key-frame track, each CKeyTrack followed by its current value.
//
//   CVectorTrack (kind 2, 20-byte keys): three floats, Catmull-Rom spline; starts 0, 0, 0.
//   CFloatTrack  (kind 3, 16-byte keys): two floats (a value and a second float written as
//                0), Catmull-Rom spline or linear; starts 0, 0.
//   CColorTrack  (kind 4, 24-byte keys): red, green, blue, alpha (0 ... 1), linear; starts
//                1, 1, 1, 1.
//   CRawTrack    (kind 1, key size given): owner-defined payload, no blend; the owner reads
//                the located keys itself.
// The spline repeats the end keys (k0 = k1 before the first interval, k3 = k2 after the
// last), a track with keys holds its first key's value before it and its last key's value
// after it, and a track without keys leaves its value (and its owner's) unchanged.
#pragma once

#include "render/d3d_base_types.h"
#include "engine/storage/key_track.h"

// Payload of a float track key.
struct FloatTrackValue {
  float value = 0.0f;
  float second = 0.0f;
};
static_assert(sizeof(FloatTrackValue) == 8);

class CVectorTrack : public CKeyTrack {
 public:
  static constexpr int kKeySize = 20;
  CVectorTrack();
  const D3DVECTOR& Evaluate(float keyTime);
  const D3DVECTOR& Value() const { return value_; }
  void InsertValue(int frame, const D3DVECTOR& v) { InsertKey(frame, &v); }
  bool RecordValue(const D3DVECTOR& v, float sceneTime, float keyRate) {
    return RecordKey(&v, sceneTime, keyRate);
  }

 private:
  D3DVECTOR value_{0.0f, 0.0f, 0.0f};
};

class CFloatTrack : public CKeyTrack {
 public:
  static constexpr int kKeySize = 16;
  CFloatTrack();
  // Catmull-Rom spline over both floats.
  const FloatTrackValue& Evaluate(float keyTime);
  // Linear blend over both floats; returns the first.
  float EvaluateLinear(float keyTime);
  const FloatTrackValue& Value() const { return value_; }
  void InsertValue(int frame, float v) {
    const FloatTrackValue key{v, 0.0f};
    InsertKey(frame, &key);
  }
  bool RecordValue(float v, float sceneTime, float keyRate) {
    const FloatTrackValue key{v, 0.0f};
    return RecordKey(&key, sceneTime, keyRate);
  }

 private:
  template <bool kLinear>
  void Blend(float keyTime);
  FloatTrackValue value_;
};

class CColorTrack : public CKeyTrack {
 public:
  static constexpr int kKeySize = 24;
  CColorTrack();
  const D3DCOLORVALUE& Evaluate(float keyTime);
  const D3DCOLORVALUE& Value() const { return value_; }
  void InsertValue(int frame, const D3DCOLORVALUE& c) { InsertKey(frame, &c); }
  bool RecordValue(const D3DCOLORVALUE& c, float sceneTime, float keyRate) {
    return RecordKey(&c, sceneTime, keyRate);
  }

 private:
  D3DCOLORVALUE value_{1.0f, 1.0f, 1.0f, 1.0f};
};

class CRawTrack : public CKeyTrack {
 public:
  explicit CRawTrack(int keySize);
  // Locates the keys around keyTime; the owner then reads Element(0 ... 3) / Payload(i).
  void GetKeys(float keyTime);
};
