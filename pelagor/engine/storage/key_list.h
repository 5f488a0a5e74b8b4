// CKeyList: fixed-size elements stored under integer keys (frame numbers).
//
// Every key-frame track keeps its keys here; so do the scene's camera-switch sequence and
// the project's scene sequence (one-byte elements). The slot table keeps insertion order
// (freed slots are reused first) and no sorted order: every lookup is by key value. Range
// operations edit whole frame ranges the way the timeline does: delete, cut (delete and
// close the gap), insert a copied range (open a gap and copy) and move.
//
// Stored image (little-endian int32, no gaps): n; the n keys in slot order; the n elements
// in the same order. The element size is not stored: the reading list uses its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CChunkContainer;

class CKeyList {
 public:
  explicit CKeyList(int elementSize);
  CKeyList(const CKeyList&) = delete;
  CKeyList& operator=(const CKeyList&) = delete;

  int ElementSize() const { return elementSize_; }

  // Releases every element and the last image; one free slot is left.
  void Clear();

  // Copies ElementSize() bytes under key (into the existing element of that key, else into
  // a new element in the first free slot or an appended slot). Returns the slot index, or
  // -1 for a negative key or null bytes.
  int SetKey(int key, const void* element);

  // The element stored under key, or null.
  std::uint8_t* GetKey(int key);
  const std::uint8_t* GetKey(int key) const;

  // Frees the key's slot; 1 when a key was removed, 0 when there was none.
  int RemoveKey(int key);

  // Range operations. Frames are compared as floats; a negative `to` means the one-frame
  // range at `from`; the range length is d = integer part of (to - from + 1).
  // Frees every key k with from <= k <= to.
  void RemoveRange(float from, float to);
  // Removes the range and moves every later key back by d.
  void CloseGap(float from, float to);
  // Moves the keys at and after `at` forward by d and copies the source's keys of the range
  // (as they were before the move) to at ... at + d - 1. With no source (or this list as the
  // source) a target strictly inside the range does nothing.
  void OpenGapAndCopy(float at, float from, float to, const CKeyList* source);
  // Copies the range to `at` as above, then cuts it out of the list it came from: this list
  // (where the range has moved by d when `at` lies before it) or the given source.
  void MoveRange(float at, float from, float to, CKeyList* source);

  // Number of keys and the highest key (-1 when empty).
  int Count() const;
  int HighestKey() const;

  // A number that changes whenever a key is added, removed or renumbered (never when only an
  // element's bytes are replaced), unique across every list of the process: an index built
  // over the keys stays valid while the revision is the same.
  std::uint64_t Revision() const { return revision_; }

  // Used and free slots in slot order, for walks over every key.
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  int SlotKey(int slot) const { return slots_[static_cast<std::size_t>(slot)].key; }
  const std::uint8_t* SlotElement(int slot) const {
    return slots_[static_cast<std::size_t>(slot)].element.get();
  }

  // Builds the image into a buffer owned by the list (valid until the next Serialize, Clear
  // or destruction) and writes its length.
  const std::uint8_t* Serialize(int* size);

  // Clears the list and rebuilds it from an image of length bytes. Returns false, leaving
  // the list empty, for a negative count, a negative key, or an image shorter than its keys
  // and elements need.
  bool Deserialize(const void* image, std::size_t length);

 private:
  struct Slot {
    std::int32_t key = -1;
    std::unique_ptr<std::uint8_t[]> element;
  };
  struct RangeCopy {
    std::int32_t key;
    std::vector<std::uint8_t> element;
  };

  int FindSlot(int key) const;
  std::vector<RangeCopy> CopyRange(float from, float to) const;
  void Changed();

  int elementSize_;
  std::vector<Slot> slots_;
  std::vector<std::uint8_t> image_;
  std::uint64_t revision_ = 0;
};

// Stores the list's image as chunk id; 0 (and nothing stored) when list is null, else 1.
int WriteKeyListChunk(int id, CChunkContainer& container, CKeyList* list);

// 0 when the chunk is absent; otherwise creates the list when it is null (element size 12),
// reads the chunk into it and returns 1.
int ReadKeyListChunk(const CChunkContainer& container, int id, std::unique_ptr<CKeyList>& list);
