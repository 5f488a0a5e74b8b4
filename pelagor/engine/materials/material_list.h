// CMaterialList: the materials of one scene, in slots 1 ... 499 (slot 0 is never used), and
// the material library files that share materials between scenes.
//
// Material-list image (a chunk container): chunk 100 + i the image of material i.
// Material library ("*.qzm"): the compressed record of a chunk container holding chunk 0, the
// texture-list image of the used textures, and chunk 1, a material-list image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/materials/effect_kinds.h"
#include "engine/materials/material.h"

class CMaterialList {
 public:
  static constexpr int kSlots = 500;
  static constexpr int kFirstSlot = 1;
  static constexpr int kLastSlot = 499;
  static constexpr int kFirstMaterialChunk = 100;
  static constexpr int kLibraryTexturesChunk = 0;
  static constexpr int kLibraryMaterialsChunk = 1;
  // The largest library file read.
  static constexpr std::size_t kMaxLibraryBytes = 256u * 1024u * 1024u;

  CMaterialList();
  ~CMaterialList();
  CMaterialList(const CMaterialList&) = delete;
  CMaterialList& operator=(const CMaterialList&) = delete;

  // A new material in the lowest free slot, named "Material #<slot>". A full list shows a
  // message and returns null.
  CMaterial* AddMaterial();
  // A new, unnamed material in a slot (releasing its occupant); null for a slot outside
  // 1 ... 499.
  CMaterial* PutMaterial(int slot);
  // Releases the material of a slot (nothing for an empty or invalid slot).
  void RemoveMaterial(int slot);
  // Releases every material.
  void Clear();
  // The material of a slot, or null (also for slots outside 1 ... 499).
  CMaterial* Material(int slot) const;
  int Count() const;

  // The material-list image (owned by the list until the next SaveList).
  const std::uint8_t* SaveList(int* size);
  // Fills the list from an image: material i into slot i (releasing its occupant), or in
  // append mode into the lowest free slot. The slots filled go to filled (when given). False
  // when the image cannot be read; an appending read stops with a message when the list is full.
  bool LoadList(const void* image, std::size_t length, bool append,
                std::vector<int>* filled = nullptr);

  // The save dialog, then SaveLibraryTo; 0 when cancelled or not written.
  int SaveLibrary();
  // Writes the library file; false, with a message and the old file kept, when it fails.
  bool SaveLibraryTo(const std::string& path);
  // The open dialog, then OpenLibraryFile.
  int OpenLibrary();
  // Reads a library file into the texture library and appends its materials (their texture
  // ids rewritten to the ids the textures received); false, with a message, for a file that
  // cannot be read.
  bool OpenLibraryFile(const std::string& path);
  // The same from the file's bytes (no message).
  bool ReadLibrary(const void* bytes, std::size_t length);

  std::array<EffectKindRow, 6>* m_kinds;

 private:
  int FirstFreeSlot() const;
  std::array<std::unique_ptr<CMaterial>, kSlots> m_slots;
  CChunkContainer m_saved;
};
