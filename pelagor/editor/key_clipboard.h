// The track view's key clipboard, one for the program: a range of key frames taken from
// one track by "Copy". The keys of the range are copied when they are taken, so the
// clipboard never reads the source track again for "Insert"; the source itself is kept
// only for "Move Here" (which cuts the range out of it) and is forgotten when its owner
// is destroyed.
#pragma once

#include <memory>

class CKeyTrack;

// A new empty track of the same kind and key size as the given one (null for an unknown
// kind).
std::unique_ptr<CKeyTrack> MakeTrackLike(const CKeyTrack& track);

class CKeyClipboard {
 public:
  CKeyClipboard();
  ~CKeyClipboard();
  CKeyClipboard(const CKeyClipboard&) = delete;
  CKeyClipboard& operator=(const CKeyClipboard&) = delete;

  // Takes the keys of frames from ... to (either order) of the track; owner is the
  // announced key of the track's owner (see object_notice.h), or null.
  void Copy(CKeyTrack& track, const void* owner, int from, int to);
  void Clear();

  // Puts the taken keys onto target at frame `at` (later keys move on), when the
  // clipboard holds keys of the target's kind; move also cuts the range out of the source
  // when the source still exists. Afterwards the clipboard holds the pasted range of the
  // target. False (the clipboard unchanged) when nothing was pasted.
  bool Paste(CKeyTrack& target, const void* targetOwner, int at, bool move);

  bool Valid() const { return valid_; }
  int From() const { return from_; }
  int To() const { return to_; }
  CKeyTrack* Source() const { return source_; }
  const CKeyTrack* Keys() const { return copy_.get(); }

 private:
  void WatchOwner(const void* owner);

  bool valid_ = false;
  int from_ = 0;
  int to_ = 0;
  CKeyTrack* source_ = nullptr;
  const void* owner_ = nullptr;
  std::unique_ptr<CKeyTrack> copy_;
  int listener_ = 0;
};

CKeyClipboard& TheKeyClipboard();
