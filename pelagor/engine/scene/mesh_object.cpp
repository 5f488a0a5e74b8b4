/*
 * Keeps a mesh in two forms, a master that survives device changes and a device copy cloned from
 * it, and draws it subset by subset. TakeLoadedMesh fills the master, materials, texture ids and
 * bounds; RestoreDevice must then succeed before the plain path of Render has anything to draw.
 * Effect layers take another path: Render makes one further copy of the master per layer kind on
 * first use and lets the layer draw it. Clear gives back the meshes and the library textures, and
 * runs both before a new master is taken and on destruction.
 */
#include "engine/scene/mesh_object.h"

#include <cmath>
#include <cstring>

#include "engine/scene/material_layer.h"
#include "platform/messages.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_ids.h"
#include "engine/textures/texture_library.h"

namespace {

// The largest finite float, used as the starting extreme so that the first finite vertex replaces
// it.
constexpr float kLargest = 3.4028235e38f;

// Takes the pointer by reference and nulls it, so releasing twice is harmless.
void ReleaseMesh(ID3DXMesh*& mesh) {
  if (mesh) mesh->Release();
  mesh = nullptr;
}

}  // namespace

// The unused tail is zeroed, so no earlier text stays behind the terminator. With size 4, "abcdef"
// is stored as "abc" and a zero; a null text gives an empty field.
void CopyFixedText(char* field, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t n = 0;
  if (text)
    while (n + 1 < size && text[n] != '\0') ++n;
  if (n) std::memcpy(field, text, n);
  std::memset(field + n, 0, size - n);
}

D3DMATERIAL8 DefaultMeshMaterial() {
  D3DMATERIAL8 m{};
  m.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  m.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  return m;
}

EffectInstance::~EffectInstance() { DropData(); }

void EffectInstance::DropData() {
  ReleaseMesh(mesh);
  converted_kind = 0;
  data.fill(0);
}

// One default material and texture id 0 are present from the start, but the subset count stays 0
// until a mesh is taken.
CMeshObject::CMeshObject(const char* name) {
  SetName(name);
  m_materials.push_back(DefaultMeshMaterial());
  m_textureIds.push_back(0);
  m_bounds.radius = BoundsRecord::kEmptyRadius;
}

CMeshObject::~CMeshObject() { Clear(); }

void CMeshObject::SetName(const char* name) { CopyFixedText(m_name, kNameSize, name); }

// Takes over the caller's reference to master without adding one. The materials array must hold at
// least as many entries as textureNames, whose size sets the subset count.
void CMeshObject::TakeLoadedMesh(ID3DXMesh* master, const D3DMATERIAL8* materials,
                                 const std::vector<std::string>& textureNames) {
  Clear();
  m_master = master;
  m_subsetCount = static_cast<unsigned>(textureNames.size());
  m_materials.assign(m_subsetCount, DefaultMeshMaterial());
  // -1 marks a subset without a texture; Render and Clear act only on ids above 0.
  m_textureIds.assign(m_subsetCount, -1);
  for (unsigned i = 0; i < m_subsetCount; ++i) {
    m_materials[i] = materials[i];
    // Ambient light is multiplied by this colour, so the copy makes the surface answer ambient
    // light in its own diffuse colour.
    m_materials[i].Ambient = m_materials[i].Diffuse;
    if (!textureNames[i].empty())
      m_textureIds[i] = TheTextureLibrary().Load(textureNames[i].c_str(), -1);
  }
  ComputeBounds();
}

// Without a master the stored bounds stay as they are. The radius is measured from the mesh
// origin, not from the centre: for points at x = -1 and x = 3 on the axis, the centre is 1 and the
// size 4, but the radius is 3.
const BoundsRecord& CMeshObject::ComputeBounds(BoundsRecord* out) {
  if (m_master) {
    BoundsRecord b;
    b.minimum = {kLargest, kLargest, kLargest};
    b.maximum = {-kLargest, -kLargest, -kLargest};
    const UINT stride = D3DXGetFVFVertexSize(m_master->GetFVF());
    const DWORD count = m_master->GetNumVertices();
    BYTE* data = nullptr;
    bool read = false;
    // The position is read as three floats at the start of each vertex, so a stride under 12 bytes
    // cannot hold one.
    if (stride >= 12 && count > 0 &&
        SUCCEEDED(m_master->LockVertexBuffer(D3DLOCK_READONLY, &data)) && data) {
      for (DWORD v = 0; v < count; ++v) {
        float p[3];
        std::memcpy(p, data + std::size_t(v) * stride, sizeof p);
        // A single NaN or infinite coordinate would spoil the whole box, so the vertex is left
        // out; if none remains, the zero box below applies.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        b.minimum = {std::fmin(b.minimum.x, p[0]), std::fmin(b.minimum.y, p[1]),
                     std::fmin(b.minimum.z, p[2])};
        b.maximum = {std::fmax(b.maximum.x, p[0]), std::fmax(b.maximum.y, p[1]),
                     std::fmax(b.maximum.z, p[2])};
        b.radius = std::fmax(b.radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
        read = true;
      }
      m_master->UnlockVertexBuffer();
    }
    if (!read) {
      // No readable vertex: an empty box at the origin, so no extreme reaches a matrix.
      b.minimum = b.maximum = {0.0f, 0.0f, 0.0f};
      b.radius = 0.0f;
    }
    b.centre = {(b.minimum.x + b.maximum.x) * 0.5f, (b.minimum.y + b.maximum.y) * 0.5f,
                (b.minimum.z + b.maximum.z) * 0.5f};
    b.size = {b.maximum.x - b.minimum.x, b.maximum.y - b.minimum.y, b.maximum.z - b.minimum.z};
    m_bounds = b;
  }
  if (out) *out = m_bounds;
  return m_bounds;
}

// The old copy is released before cloning, so after a failure there is no device mesh and plain
// drawing is skipped.
HRESULT CMeshObject::RestoreDevice(IDirect3DDevice8* device) {
  if (!m_master || !device) return E_FAIL;
  ReleaseMesh(m_deviceMesh);
  if (FAILED(m_master->CloneMeshFVF(0, m_master->GetFVF(), device, &m_deviceMesh))) {
    m_deviceMesh = nullptr;
    return E_FAIL;
  }
  for (auto& instance : m_effects)
    if (instance) instance->Restore(device);
  return S_OK;
}

// The master is kept, so RestoreDevice can clone it again later.
int CMeshObject::ReleaseDevice() {
  ReleaseMesh(m_deviceMesh);
  for (auto& instance : m_effects)
    if (instance) instance->Release();
  return 0;
}

// Only ids from 1 to kLastEntry go back to the texture library. The name and bounds are kept.
int CMeshObject::Clear() {
  ReleaseDevice();
  for (int id : m_textureIds)
    if (id > 0 && id <= texture_ids::kLastEntry) TheTextureLibrary().Release(id);
  m_textureIds.clear();
  m_materials.clear();
  ReleaseMesh(m_master);
  for (auto& instance : m_effects)
    if (instance) instance->DropData();
  m_subsetCount = 0;
  return 0;
}

// Returns 0 only after the plain subset loop; drawing through a layer and drawing nothing both
// return 1.
int CMeshObject::Render(float time, int setMaterials, int setTextures, MaterialLayer* layer) {
  SceneEngineHooks& hooks = TheSceneHooks();
  if (hooks.tank_hold() != 0 && hooks.player_build()) return 1;
  if (layer && layer->kind >= 102 && layer->kind <= 119) {
    // Kinds 102 to 119 map to slots 1 to 18; kind 101 falls through to plain drawing.
    auto& slot = m_effects[static_cast<std::size_t>(layer->kind - kFirstEffectKind)];
    if (!slot) {
      // The slot is filled even when the copy fails, so the failure is reported once and not
      // retried on each frame.
      slot = std::make_unique<EffectInstance>();
      slot->owner = this;
      slot->layer = layer;
      IDirect3DDevice8* meshDevice = nullptr;
      if (m_master) m_master->GetDevice(&meshDevice);
      if (!m_master || FAILED(m_master->CloneMeshFVF(D3DXMESH_SYSTEMMEM, m_master->GetFVF(),
                                                     meshDevice, &slot->mesh))) {
        slot->mesh = nullptr;
        MessageF("err 1232");
      } else {
        layer->Attach(*slot);
      }
      // GetDevice added a reference, which is given back here.
      if (meshDevice) meshDevice->Release();
    }
    // An instance without a mesh (a failed copy) has nothing to draw.
    if (slot->mesh) layer->Render(time, *slot, setMaterials, setTextures);
    return 1;
  }
  if (!m_visible || !m_deviceMesh) return 1;
  IDirect3DDevice8* drawDevice = nullptr;
  m_deviceMesh->GetDevice(&drawDevice);
  for (unsigned i = 0; i < m_subsetCount; ++i) {
    if (drawDevice) {
      if (m_useMaterials && setMaterials) drawDevice->SetMaterial(&m_materials[i]);
      // Textures are bound only for exactly 1, not for any nonzero value.
      if (setTextures == 1 && m_textureIds[i] > 0) {
        drawDevice->SetTexture(0, TheTextureLibrary().GetTexture(m_textureIds[i]));
        TheTextureLibrary().MarkUsed(m_textureIds[i]);
      }
    }
    m_deviceMesh->DrawSubset(i);
  }
  if (drawDevice) drawDevice->Release();
  return 0;
}
