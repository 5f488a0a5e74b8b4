// CKeyTrack: the common record of every key-frame track.
//
// A track keeps its keys in a CKeyList under integer frame numbers (frame = integer part of
// scene time x key rate). Each key is an 8-byte header {int32 interpolation kind, int32
// value}, both written as 0, followed by the kind's payload. Evaluation locates the keys
// around the key time t (k1 at or before t, k2 after it, k0 and k3 beyond them) and keeps
// them in a window that is refreshed only when t leaves the key interval, passes the last
// key frame or the keys change; the kinds blend the payloads of the window (value_tracks.h).
// After an evaluation Element(1) is null when the track has no key, and the owner keeps its
// own value; otherwise the track's value applies.
//
// Saved track (a chunk container): chunk 0 = int32 last key frame; chunk 10 = the key-list
// image, present when the track has a key list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/storage/key_list.h"

class CKeyTrack {
 public:
  enum Kind { kRaw = 1, kVector = 2, kFloat = 3, kColor = 4 };
  static constexpr int kHeaderSize = 8;
  static constexpr int kLastKeyFrameChunk = 0;
  static constexpr int kKeyListChunk = 10;

  virtual ~CKeyTrack();
  CKeyTrack(const CKeyTrack&) = delete;
  CKeyTrack& operator=(const CKeyTrack&) = delete;

  int Kind() const { return kind_; }
  int KeySize() const { return keySize_; }
  int LastKeyFrame() const { return lastKeyFrame_; }
  CKeyList* Keys() { return keys_.get(); }
  const CKeyList* Keys() const { return keys_.get(); }
  bool IsModified() const { return modified_ != 0; }

  // A second track edited together with this one by the range operations.
  void SetTwin(CKeyTrack* twin) { twin_ = twin; }
  CKeyTrack* Twin() const { return twin_; }

  // Stores a key {interpolationKind, value, KeySize() - 8 payload bytes} at frame, replacing
  // a key at the same frame; raises the last key frame and marks the track modified.
  // Negative frames are not stored.
  void InsertKey(int frame, const void* payload, int interpolationKind = 0, int value = 0);

  // When animation recording is on, inserts payload at frame = integer part of
  // (sceneTime x keyRate) and returns true; otherwise stores nothing.
  bool RecordKey(const void* payload, float sceneTime, float keyRate);

  // Range operations on the keys (and on the twin's keys); see CKeyList for the frame
  // arguments. Afterwards the last key frame is at least the highest key.
  void DeleteKeys(float from, float to);
  void CutKeys(float from, float to);
  void InsertKeys(float at, float from, float to, CKeyTrack* source);
  void MoveKeys(float at, float from, float to, CKeyTrack* source);

  // The saved-track image (owned by the track until the next Save).
  const std::uint8_t* Save(int* size);
  // Reads a saved track; without chunk 0 (a 4-byte int) nothing changes and false is returned.
  bool Load(const void* image, std::size_t length);

  // Forgets the last evaluated time so that the next evaluation recomputes the value.
  void InvalidateTime() { lastTime_ = -1.0f; }

  // The located keys k0 ... k3 (-1 = none) and their key bytes (header included) e0 ... e3.
  int LocatedKey(int i) const { return located_[i]; }
  const std::uint8_t* Element(int i) const { return elements_[i]; }
  const std::uint8_t* Payload(int i) const {
    return elements_[i] ? elements_[i] + kHeaderSize : nullptr;
  }
  bool HasKey() const { return elements_[1] != nullptr; }

 protected:
  CKeyTrack(int kind, int keySize);

  enum class Prepared { kNoKeys, kCached, kReady };
  // Steps shared by every evaluation: no key list, the cached time, the window refresh and
  // the element fetch. kReady means the value is to be computed from the window.
  Prepared Prepare(float t);
  void Finish(float t) { lastTime_ = t; }
  // The fraction s of the way from k1 to k2 at t.
  float Fraction(float t) const;

 private:
  int Locate(float t);
  void RefreshOrder();
  bool RefreshWindow(float t);
  void ClearElements();
  void AfterRangeEdit();

  int located_[4] = {-1, -1, -1, -1};
  int locatedSlot_[4] = {-1, -1, -1, -1};  // slots of the located keys in the key list
  int window_[4] = {-1, -1, -1, -1};
  int lastKeyFrame_ = 0;
  int pastEnd_ = 0;
  int beforeFirst_ = -1;
  float lastTime_ = -1.0f;
  std::unique_ptr<CKeyList> keys_;
  CKeyTrack* twin_ = nullptr;
  int modified_ = 0;
  int keySize_;
  int kind_;
  const std::uint8_t* elements_[4] = {nullptr, nullptr, nullptr, nullptr};
  CChunkContainer saved_;
  // The keys in frame order with their slots, rebuilt when the key list's revision changes,
  // so that a search for any time is a binary search.
  std::vector<std::int32_t> orderFrames_;
  std::vector<int> orderSlots_;
  std::uint64_t orderRevision_ = 0;
};
