/*
 * Keeps a private copy of a range of keys and puts it into other tracks. Copy fills a new track of
 * the source's kind, and Paste inserts from that copy or, for a move, works on the source track
 * itself. After a paste the target becomes the new source, so a further paste starts from there. A
 * notice listener drops the source pointer when its owner goes.
 */
#include "editor/key_clipboard.h"

#include <algorithm>
#include <cstdlib>

#include "engine/storage/chunk_container.h"
#include "engine/storage/object_notice.h"
#include "engine/storage/key_track.h"
#include "engine/storage/value_tracks.h"

std::unique_ptr<CKeyTrack> MakeTrackLike(const CKeyTrack& track) {
  switch (track.Kind()) {
    case CKeyTrack::kVector:
      return std::make_unique<CVectorTrack>();
    case CKeyTrack::kFloat:
      return std::make_unique<CFloatTrack>();
    case CKeyTrack::kColor:
      return std::make_unique<CColorTrack>();
    case CKeyTrack::kRaw:
      return std::make_unique<CRawTrack>(track.KeySize());
    default:
      return nullptr;
  }
}

namespace {
// A track that was never keyed has no key list, and the range operations leave such a
// track alone: give it an empty list (through its stored form, keeping its last key frame).
void EnsureKeyList(CKeyTrack& track) {
  // The last key frame is written low byte first: frame 300 is stored as 44, 1, 0, 0. The twin
  // gets the same treatment below, and a twin that is the track itself is skipped.
  if (!track.Keys()) {
    CChunkContainer image;
    std::uint8_t last[4], none[4] = {0, 0, 0, 0};
    const int frame = track.LastKeyFrame();
    for (int i = 0; i < 4; ++i)
      last[i] = static_cast<std::uint8_t>(static_cast<unsigned>(frame) >> (8 * i));
    image.SetChunk(CKeyTrack::kLastKeyFrameChunk, last, 4);
    image.SetChunk(CKeyTrack::kKeyListChunk, none, 4);
    int size = 0;
    const std::uint8_t* bytes = image.Serialize(&size);
    if (bytes) track.Load(bytes, static_cast<std::size_t>(size));
  }
  if (CKeyTrack* twin = track.Twin(); twin && twin != &track && !twin->Keys()) EnsureKeyList(*twin);
}
}  // namespace

CKeyClipboard::CKeyClipboard() = default;

CKeyClipboard::~CKeyClipboard() { WatchOwner(nullptr); }

// Removes the previous listener first, so the clipboard has at most one; null only ends the watch.
void CKeyClipboard::WatchOwner(const void* owner) {
  if (listener_) RemoveObjectNoticeListener(listener_);
  listener_ = 0;
  owner_ = owner;
  if (!owner) return;
  listener_ = AddObjectNoticeListener([this](const void* gone) {
    if (gone != owner_) return;
    // The keys stay; only the track they came from is gone.
    source_ = nullptr;
    WatchOwner(nullptr);
  });
}

void CKeyClipboard::Copy(CKeyTrack& track, const void* owner, int from, int to) {
  // The copy is completed before it replaces the old one; an unknown kind clears the clipboard.
  std::unique_ptr<CKeyTrack> copy = MakeTrackLike(track);
  if (!copy) return Clear();
  EnsureKeyList(*copy);
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  // Into an empty track the range lands on its own frames.
  copy->InsertKeys(static_cast<float>(lo), static_cast<float>(lo), static_cast<float>(hi), &track);
  copy_ = std::move(copy);
  valid_ = true;
  from_ = from;
  to_ = to;
  source_ = &track;
  WatchOwner(owner);
}

void CKeyClipboard::Clear() {
  valid_ = false;
  from_ = to_ = 0;
  source_ = nullptr;
  copy_.reset();
  WatchOwner(nullptr);
}

bool CKeyClipboard::Paste(CKeyTrack& target, const void* targetOwner, int at, bool move) {
  if (!valid_ || !copy_) return false;
  if (copy_->Kind() != target.Kind() || copy_->KeySize() != target.KeySize()) return false;
  EnsureKeyList(target);
  const float from = static_cast<float>(std::min(from_, to_));
  const float to = static_cast<float>(std::max(from_, to_));
  // A move whose source is gone becomes a plain insert from the copy. Null stands for a move
  // within the target itself.
  if (move && source_)
    target.MoveKeys(static_cast<float>(at), from, to, source_ == &target ? nullptr : source_);
  else
    target.InsertKeys(static_cast<float>(at), from, to, copy_.get());
  const int length = std::abs(from_ - to_);
  // Takes the pasted range as the new contents: frames 10 to 15 pasted at 40 leave the clipboard
  // holding 40 to 45.
  Copy(target, targetOwner, at, at + length);
  return true;
}

CKeyClipboard& TheKeyClipboard() {
  static CKeyClipboard clipboard;
  return clipboard;
}
