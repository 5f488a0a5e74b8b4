// Key storage, window search, range operations and saved form of CKeyTrack.
#include "engine/storage/key_track.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/storage/animation_recording.h"
#include "engine/storage/frame_math.h"
#include "engine/storage/le_bytes.h"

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

// Sorts the keys by frame (once per change of the key list). A frame stored twice in a
// loaded image keeps its first slot, the element CKeyList::GetKey hands out.
void CKeyTrack::RefreshOrder() {
  if (orderRevision_ == keys_->Revision()) return;
  std::vector<std::pair<std::int32_t, int>> keys;
  const int slots = keys_->SlotCount();
  keys.reserve(static_cast<std::size_t>(slots));
  for (int i = 0; i < slots; ++i) {
    const int k = keys_->SlotKey(i);
    if (k >= 0) keys.emplace_back(k, i);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  orderFrames_.clear();
  orderSlots_.clear();
  for (const auto& [frame, slot] : keys) {
    if (!orderFrames_.empty() && orderFrames_.back() == frame) continue;
    orderFrames_.push_back(frame);
    orderSlots_.push_back(slot);
  }
  orderRevision_ = keys_->Revision();
}

// Finds k0 ... k3 around key time t by a binary search over the keys in frame order: k1 is
// the highest key at or before the frame f of t and k0 the one below it; k2 and k3 are the
// two lowest keys after f up to the last key frame. Returns 2 when t lies before the first
// key (all four are that key), 5 when there is no key, else 1.
int CKeyTrack::Locate(float t) {
  modified_ = 0;
  for (auto& k : located_) k = -1;
  for (auto& s : locatedSlot_) s = -1;
  if (!keys_) return 5;
  RefreshOrder();
  const std::int32_t f = TruncToFrame(t);
  const auto n = static_cast<std::ptrdiff_t>(orderFrames_.size());
  const std::ptrdiff_t next =
      std::upper_bound(orderFrames_.begin(), orderFrames_.end(), f) - orderFrames_.begin();
  // Index i of the order when that key exists (and, after f, lies up to the last key frame).
  auto below = [&](std::ptrdiff_t i) { return i >= 0 ? i : -1; };
  auto above = [&](std::ptrdiff_t i) {
    return i < n && orderFrames_[static_cast<std::size_t>(i)] <= lastKeyFrame_ ? i : -1;
  };
  auto take = [&](int which, std::ptrdiff_t i) {
    located_[which] = orderFrames_[static_cast<std::size_t>(i)];
    locatedSlot_[which] = orderSlots_[static_cast<std::size_t>(i)];
  };
  const std::ptrdiff_t k1 = below(next - 1);
  if (k1 < 0) {
    const std::ptrdiff_t first = above(next);
    if (f <= lastKeyFrame_ && first >= 0) {
      for (int i = 0; i < 4; ++i) take(i, first);
      return 2;
    }
    return 5;
  }
  const std::ptrdiff_t k0 = below(k1 - 1);
  const std::ptrdiff_t k2 = above(next);
  const std::ptrdiff_t k3 = k2 >= 0 ? above(next + 1) : -1;
  take(1, k1);
  take(0, k0 >= 0 ? k0 : k1);
  take(2, k2 >= 0 ? k2 : k1);
  take(3, k3 >= 0 ? k3 : (k2 >= 0 ? k2 : k1));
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
  // A time at the last key frame itself is located too, so that a jump there from an
  // earlier interval holds the last key's value instead of extrapolating that interval.
  const bool outside = t < static_cast<float>(located_[1]) || t > static_cast<float>(located_[2]);
  if (outside && t <= last && beforeFirst_ == -1) {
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
