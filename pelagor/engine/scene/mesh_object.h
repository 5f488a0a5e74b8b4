// CMeshObject: one piece of geometry of a frame: a system-memory master mesh, the device
// copy cloned from it for the current device, one material and texture id per subset, the
// bounds and the effect-layer instances.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/bounds_record.h"
#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_mesh.h"

class CMeshObject;
class MaterialLayer;

// A mesh's copy for one effect-layer kind. The mesh is null when the copy could not be made.
class EffectInstance {
 public:
  ~EffectInstance();
  void Restore(IDirect3DDevice8* /*device*/) {}
  void Release() {}
  void DropData();

  ID3DXMesh* mesh = nullptr;
  CMeshObject* owner = nullptr;
  MaterialLayer* layer = nullptr;
  int converted_kind = 0;  // the layer kind the mesh was converted for (0: not converted)
  std::array<std::uintptr_t, 8> data{};
};

class CMeshObject {
 public:
  static constexpr int kNameSize = 512;
  static constexpr int kEffectSlots = 20;
  static constexpr int kFirstEffectKind = 101;
  static constexpr DWORD kLoadOptions = 0x110;  // system-memory vertex and index buffers

  explicit CMeshObject(const char* name);
  virtual ~CMeshObject();
  CMeshObject(const CMeshObject&) = delete;
  CMeshObject& operator=(const CMeshObject&) = delete;

  // Loads an .X file as one mesh (the path resolved by the data-file lookup).
  HRESULT LoadFromFile(IDirect3DDevice8* device, const char* path);
  // The same from a Mesh data object of an open .X file.
  HRESULT LoadFromXData(IDirect3DDevice8* device, const void* xdata);

  // Takes a loaded master mesh with its materials and texture names (one per subset, empty
  // for none): ambient := diffuse, textures acquired from the library, bounds computed.
  void TakeLoadedMesh(ID3DXMesh* master, const D3DMATERIAL8* materials,
                      const std::vector<std::string>& textureNames);

  const BoundsRecord& ComputeBounds(BoundsRecord* out = nullptr);
  HRESULT RestoreDevice(IDirect3DDevice8* device);
  int ReleaseDevice();
  int Clear();
  int Render(float time, int setMaterials, int setTextures, MaterialLayer* layer);

  const char* Name() const { return m_name; }
  void SetName(const char* name);

  int m_ordinal = 0;
  char m_name[kNameSize] = {};
  ID3DXMesh* m_master = nullptr;
  ID3DXMesh* m_deviceMesh = nullptr;
  int m_useMaterials = 1;
  unsigned m_subsetCount = 0;
  std::vector<D3DMATERIAL8> m_materials;
  std::vector<int> m_textureIds;
  BoundsRecord m_bounds;
  D3DMATRIX m_world{};
  int m_visible = 1;
  int m_drawnLate = 0;
  std::array<std::unique_ptr<EffectInstance>, kEffectSlots> m_effects;
};

// The default subset material: diffuse and ambient 1, 1, 1, 1; everything else 0.
D3DMATERIAL8 DefaultMeshMaterial();

// Bounded, terminated copy of a C string into a fixed field of `size` bytes.
void CopyFixedText(char* field, std::size_t size, const char* text);
