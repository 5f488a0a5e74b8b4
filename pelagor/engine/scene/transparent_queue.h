// The one transparent draw queue: frames whose material asks for blending are queued by the
// frame-tree render and drawn after the object passes, farthest from the camera first.
#pragma once

#include <array>

#include "render/device/d3d8.h"

class CFrame;
class CTextureMappingTable;
class MaterialLayer;

struct TransparentEntry {
  CFrame* frame = nullptr;
  CTextureMappingTable* binding = nullptr;
  int set_materials = 0;
  int set_textures = 0;
  MaterialLayer* layer = nullptr;
  float distance = -1.0f;
};

class TransparentQueue {
 public:
  static constexpr int kCapacity = 1000;

  // Queues a frame; beyond kCapacity entries the add is dropped.
  void Add(CFrame* frame, CTextureMappingTable* binding, int setMaterials, int setTextures,
           MaterialLayer* layer);
  void Empty();
  // Sorts by distance from the camera position (farthest first) and draws each entry again
  // with blending on; without a camera nothing is drawn. Then empties.
  void Flush(IDirect3DDevice8* device, float time, const D3DVECTOR* cameraPosition);

  int Count() const { return m_count; }
  const TransparentEntry& Entry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }

 private:
  std::array<TransparentEntry, kCapacity> m_entries;
  int m_count = 0;
};

TransparentQueue& TheTransparentQueue();
