// Key storage, window search, range operations and saved form of CKeyTrack.
#include "key_track.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "animation_recording.h"
#include "frame_math.h"
#include "le_bytes.h"

using pelagor::storage::ReadInt32;
using pelagor::storage::TruncToFrame;
using pelagor::storage::WriteInt32;

CKeyTrack::CKeyTrack(int kind, int keySize)
    : keySize_(std::max(keySize, kHeaderSize)), kind_(kind) {}

CKeyTrack::~CKeyTrack() = default;

void CKeyTrack::ClearElements() {
  for (auto& e : elements_) e = nullptr;
}

void CKeyTrack::InsertKey(int frame, const void* payload, int interpolationKind, int value) {
  if (frame < 0) return;
  if (!keys_) keys_ = std::make_unique<CKeyList>(keySize_);
  std::vector<std::uint8_t> key(static_cast<std::size_t>(keySize_), 0);
  WriteInt32(key.data(), interpolationKind);
  WriteInt32(key.data() + 4, value);
  if (payload) std::memcpy(key.data() + kHeaderSize, payload, key.size() - kHeaderSize);
  keys_->SetKey(frame, key.data());
  lastKeyFrame_ = std::max(lastKeyFrame_, frame);
  modified_ = 1;
  NotifyKeyInserted(*this, frame);
}

bool CKeyTrack::RecordKey(const void* payload, float sceneTime, float keyRate) {
  if (!IsAnimationRecording()) return false;
  InsertKey(KeyFrameAt(sceneTime, keyRate), payload, 0, 0);
  return true;
}

// Finds k0 ... k3 around key time t in one walk over the keys: k1 is the highest key at or
// before the frame f of t and k0 the one below it; k2 and k3 are the two lowest keys after f
// up to the last key frame. Returns 2 when t lies before the first key (all four are that
// key), 5 when there is no key, else 1.
int CKeyTrack::Locate(float t) {
  modified_ = 0;
  for (auto& k : located_) k = -1;
  if (!keys_) return 5;
  const std::int32_t f = TruncToFrame(t);
  int below[2] = {-1, -1};  // highest and second-highest key <= f
  int above[2] = {-1, -1};  // lowest and second-lowest key in (f, last key frame]
  int belowSlot[2] = {-1, -1};
  int aboveSlot[2] = {-1, -1};
  const int slots = keys_->SlotCount();
  for (int i = 0; i < slots; ++i) {
    const int k = keys_->SlotKey(i);
    if (k < 0) continue;
    if (k <= f) {
      if (k > below[0]) {
        below[1] = below[0];
        belowSlot[1] = belowSlot[0];
        below[0] = k;
        belowSlot[0] = i;
      } else if (k > below[1] && k != below[0]) {
        below[1] = k;
        belowSlot[1] = i;
      }
    } else if (k <= lastKeyFrame_) {
      if (above[0] < 0 || k < above[0]) {
        above[1] = above[0];
        aboveSlot[1] = aboveSlot[0];
        above[0] = k;
        aboveSlot[0] = i;
      } else if ((above[1] < 0 || k < above[1]) && k != above[0]) {
        above[1] = k;
        aboveSlot[1] = i;
      }
    }
  }
  int slot[4] = {-1, -1, -1, -1};
  if (below[0] < 0) {
    if (f <= lastKeyFrame_ && above[0] >= 0) {
      for (int i = 0; i < 4; ++i) {
        located_[i] = above[0];
        slot[i] = aboveSlot[0];
      }
      for (int i = 0; i < 4; ++i) locatedSlot_[i] = slot[i];
      return 2;
    }
    for (int i = 0; i < 4; ++i) locatedSlot_[i] = -1;
    return 5;
  }
  located_[1] = below[0];
  slot[1] = belowSlot[0];
  located_[0] = below[1] >= 0 ? below[1] : located_[1];
  slot[0] = below[1] >= 0 ? belowSlot[1] : slot[1];
  located_[2] = above[0] >= 0 ? above[0] : located_[1];
  slot[2] = above[0] >= 0 ? aboveSlot[0] : slot[1];
  located_[3] = above[1] >= 0 ? above[1] : located_[2];
  slot[3] = above[1] >= 0 ? aboveSlot[1] : slot[2];
  for (int i = 0; i < 4; ++i) locatedSlot_[i] = slot[i];
  return 1;
}

bool CKeyTrack::RefreshWindow(float t) {
  bool changed = false;
  const float last = static_cast<float>(lastKeyFrame_);
  if ((last < t && pastEnd_ == 0) || modified_ != 0) {
    // The first key may have changed with the keys: before-first follows this search too,
    // else a key added before the old first key would hold the value until playback
    // reached the old one.
    beforeFirst_ = Locate(t) == 2 ? located_[1] : -1;
    pastEnd_ = 1;
    changed = true;
  }
  if (t < last) pastEnd_ = 0;
  if (static_cast<float>(beforeFirst_) < t) beforeFirst_ = -1;
  const bool outside = t < static_cast<float>(located_[1]) || t > static_cast<float>(located_[2]);
  if (outside && t < last && beforeFirst_ == -1) {
    if (Locate(t) == 2) beforeFirst_ = located_[1];
    changed = true;
  }
  for (int i = 0; i < 4; ++i) window_[i] = located_[i];
  return changed;
}

CKeyTrack::Prepared CKeyTrack::Prepare(float t) {
  if (!keys_) {
    ClearElements();
    return Prepared::kNoKeys;
  }
  if (t == lastTime_ && modified_ == 0) return Prepared::kCached;
  const bool changed = RefreshWindow(t);
  if (located_[1] == -1) {
    ClearElements();
    lastTime_ = t;
    return Prepared::kNoKeys;
  }
  if (changed || elements_[1] == nullptr) {
    for (int i = 0; i < 4; ++i) {
      elements_[i] = locatedSlot_[i] >= 0 ? keys_->SlotElement(locatedSlot_[i]) : nullptr;
    }
  }
  return Prepared::kReady;
}

float CKeyTrack::Fraction(float t) const {
  const float k1 = static_cast<float>(window_[1]);
  const float k2 = static_cast<float>(window_[2]);
  return 1.0f - (k2 - t) / (k2 - k1);
}

void CKeyTrack::AfterRangeEdit() {
  modified_ = 1;
  ClearElements();  // the edit may have released the located keys
  if (keys_) lastKeyFrame_ = std::max(lastKeyFrame_, keys_->HighestKey());
}

void CKeyTrack::DeleteKeys(float from, float to) {
  if (keys_) keys_->RemoveRange(from, to);
  if (twin_) twin_->DeleteKeys(from, to);
  AfterRangeEdit();
}

void CKeyTrack::CutKeys(float from, float to) {
  if (keys_) keys_->CloseGap(from, to);
  if (twin_) twin_->CutKeys(from, to);
  AfterRangeEdit();
}

namespace {
// The list to read a range from: this track's own (null) when no source track is given, the
// source's keys, or an empty list when the source has none.
const CKeyList* SourceList(const CKeyTrack* source, const CKeyList& empty) {
  if (source == nullptr) return nullptr;
  return source->Keys() ? source->Keys() : &empty;
}
}  // namespace

void CKeyTrack::InsertKeys(float at, float from, float to, CKeyTrack* source) {
  if (keys_) {
    CKeyList empty(keySize_);
    keys_->OpenGapAndCopy(at, from, to, SourceList(source, empty));
  }
  if (twin_ && twin_->keys_) {
    CKeyTrack* sourceTwin = source ? source->twin_ : nullptr;
    CKeyList empty(twin_->keySize_);
    const CKeyList* list = nullptr;
    if (source) list = sourceTwin && sourceTwin->keys_ ? sourceTwin->keys_.get() : &empty;
    twin_->keys_->OpenGapAndCopy(at, from, to, list);
    twin_->AfterRangeEdit();
  }
  AfterRangeEdit();
}

void CKeyTrack::MoveKeys(float at, float from, float to, CKeyTrack* source) {
  if (keys_) {
    CKeyList empty(keySize_);
    keys_->MoveRange(at, from, to, const_cast<CKeyList*>(SourceList(source, empty)));
    if (source) source->AfterRangeEdit();
  }
  if (twin_ && twin_->keys_) {
    CKeyTrack* sourceTwin = source ? source->twin_ : nullptr;
    CKeyList empty(twin_->keySize_);
    CKeyList* list = nullptr;
    if (source) list = sourceTwin && sourceTwin->keys_ ? sourceTwin->keys_.get() : &empty;
    twin_->keys_->MoveRange(at, from, to, list);
    twin_->AfterRangeEdit();
    if (sourceTwin) sourceTwin->AfterRangeEdit();
  }
  AfterRangeEdit();
}

const std::uint8_t* CKeyTrack::Save(int* size) {
  saved_.Clear();
  std::uint8_t last[4];
  WriteInt32(last, lastKeyFrame_);
  saved_.SetChunk(kLastKeyFrameChunk, last, 4);
  if (keys_) WriteKeyListChunk(kKeyListChunk, saved_, keys_.get());
  return saved_.Serialize(size);
}

bool CKeyTrack::Load(const void* image, std::size_t length) {
  CChunkContainer saved;
  saved.Deserialize(image, length);
  int size = 0;
  const std::uint8_t* last = saved.GetChunk(kLastKeyFrameChunk, &size);
  if (last == nullptr || size < 4) return false;
  lastKeyFrame_ = ReadInt32(last);
  const std::uint8_t* list = saved.GetChunk(kKeyListChunk, &size);
  if (list) {
    if (!keys_) keys_ = std::make_unique<CKeyList>(keySize_);
    keys_->Deserialize(list, static_cast<std::size_t>(size));
  } else {
    keys_.reset();
  }
  lastTime_ = -1.0f;
  pastEnd_ = 0;
  beforeFirst_ = -1;
  modified_ = 1;
  ClearElements();
  return true;
}
