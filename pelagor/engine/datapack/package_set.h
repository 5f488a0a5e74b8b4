// CPackageSet: the player's lookup of a file by name in the data pack and in the current
// player data file. The pack's "scrdata" bundle is opened once at player start; the current
// data file's "bgdata" bundle follows the data file the player shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/datapack/bundle.h"

class CPackageSet {
 public:
  // Decompresses the "scrdata" image and reads its path list; false (nothing open) when the
  // image is no bundle.
  bool OpenPack(const std::uint8_t* image, std::size_t length);
  void Close();
  bool IsOpen() const { return open_; }

  // The current data file's "bgdata" bundle (kept by the data-file table), or null.
  void SetDataBundle(const CBundle* bundle) { data_ = bundle; }
  const CBundle* DataBundle() const { return data_; }
  const CBundle& Pack() const { return pack_; }

  // In player mode, once the pack is open: the bytes of the first file whose file name
  // matches name's file name ignoring case, first in "scrdata", then in the current data
  // file; null otherwise.
  const std::uint8_t* FindFile(std::string_view name, int* size) const;

 private:
  CBundle pack_;
  const CBundle* data_ = nullptr;
  bool open_ = false;
};

CPackageSet& ThePackageSet();
