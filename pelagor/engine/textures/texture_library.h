// CTextureLibrary: the one store of every texture of the process.
//
// Meshes, material layers, the aquarium and the editor pages hold texture ids (texture_ids.h)
// and ask the library for the device texture at draw time. Files are shared by base name
// (compared without regard to case): loading a name that is already present counts one
// more use and returns its id. Release drops a use; at zero the entry goes.
//
// Texture-list image (a chunk container): chunk 0 int32 high-water mark; chunk 100 + id for
// every used, non-system entry: a 520-byte record {name char[255] at 0, full path char[255]
// at 255, two unused bytes at 510, colour key (ARGB int32) at 512, colour-key flag (int32)
// at 516}.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "render/device/d3d8.h"
#include "engine/textures/render_target.h"
#include "engine/textures/texture_entry.h"
#include "engine/textures/texture_ids.h"

// A (stored id, new id) pair of a texture list read into a library that moved the texture.
struct TextureRemap {
  int old_id;
  int new_id;
};

class CTextureLibrary {
 public:
  static constexpr int kListRecordSize = 520;
  static constexpr int kListMarkChunk = 0;
  static constexpr int kListEntryChunkBase = 100;
  // The largest texture file read (bigger files fail like unreadable ones).
  static constexpr std::size_t kMaxTextureFileBytes = 256u * 1024u * 1024u;

  CTextureLibrary();
  ~CTextureLibrary();
  CTextureLibrary(const CTextureLibrary&) = delete;
  CTextureLibrary& operator=(const CTextureLibrary&) = delete;

  // The device textures are made on (not owned). Without a device every load fails.
  void SetDevice(IDirect3DDevice8* device) { m_device = device; }
  IDirect3DDevice8* Device() const { return m_device; }

  // Loads a texture by name and returns its id, or -1. preferredSlot: -1 the first free
  // slot; texture_ids::kNoSlotSystem the first free slot with the filtered loader; else the
  // slot to take when it is free.
  int Load(const char* name, int preferredSlot);
  // The device texture of an id, or null; steps numbered sequences. Leaves use counts alone.
  IDirect3DBaseTexture8* GetTexture(int id);
  void Release(int id);
  void MarkUsed(int id);
  void ClearUsedMarks();
  void Clear();

  // The texture-list image (owned by the library until the next SaveList).
  const std::uint8_t* SaveList(int* size);
  // Fills the library from a texture-list image; returns the remap pairs (empty when
  // nothing moved). The caller's chain form ends with (-1, -1): see RemapChain.
  std::vector<TextureRemap> LoadList(const void* image, std::size_t length);
  static std::vector<int> RemapChain(const std::vector<TextureRemap>& remaps);

  // Keys an entry's texture (CTextureEntry::SetColorKey) by id; 0 when there is no entry.
  int SetColorKey(int id, std::uint32_t argb, int apply);

  // Entries 1 ... 999 (null when free) and the cube targets 0 ... 29.
  CTextureEntry* Entry(int id) const;
  CRenderTarget* CubeTarget(int slot) const;
  void SetCubeTarget(int slot, std::unique_ptr<CRenderTarget> target);
  int HighWaterMark() const { return m_highWater; }
  int EntryCount() const;

 private:
  IDirect3DDevice8* m_device = nullptr;
  int m_highWater = 1;
  std::array<std::unique_ptr<CTextureEntry>, texture_ids::kEntrySlots> m_entries;
  int m_cubeCount = 1;
  std::array<std::unique_ptr<CRenderTarget>, texture_ids::kCubeSlots> m_cubes;
  CChunkContainer m_savedList;
};

// The process-wide library (built before the application starts, emptied at exit).
CTextureLibrary& TheTextureLibrary();

// The open-file dialog "Select Texture" with the filter
// "Texture Files (*.BMP;*.JPG;*.TGA;*.DDS)"; "" when cancelled.
std::string SelectTextureFile();
