// Name lookups and colour setters on the current scene.
#include "saver/tank/tank_scene_lookup.h"

#include <strings.h>

#include "engine/scene/frame.h"
#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "engine/scene/scene.h"

// Resolves names to material indices, and those to object slots, frames and colour records,
// reading whichever scene is current at each call. A name leads to a material, the material to the
// first object bound to it, and that object's slot to the frame whose colours the setters change.
// Nothing is cached here between calls, apart from the colour record a frame keeps once it has
// been made.
int FindSceneFrame(const char* name) {
  CScene* scene = TheCurrentScene();
  if (!scene || !name) return 1;
  CMaterialList& list = MaterialListOf(*scene);
  for (int i = CMaterialList::kFirstSlot; i <= CMaterialList::kLastSlot; ++i) {
    CMaterial* m = list.Material(i);
    if (!m) continue;
    // The stored name may fill all kNameSize characters without a terminator, so strcasecmp gets a
    // zeroed copy one character longer.
    char stored[CMaterial::kNameSize + 1] = {};
    for (int k = 0; k < CMaterial::kNameSize && m->m_name[k]; ++k) stored[k] = m->m_name[k];
    if (strcasecmp(stored, name) == 0) return i;
  }
  return 1;
}

int FindObjectSlot(int material, int start) {
  CScene* scene = TheCurrentScene();
  if (!scene || material == 0) return -1;
  // A negative start counts as 0. Passing the last result plus 1 continues the search, and a start
  // past the end gives -1.
  for (int slot = start < 0 ? 0 : start; slot < CScene::kMaxObjects; ++slot) {
    const CObj* obj = scene->m_objects[static_cast<std::size_t>(slot)].get();
    if (obj && obj->m_binding && obj->m_binding->m_materialId == material) return slot;
  }
  return -1;
}

int FindNamedObject(const char* name) {
  const int material = FindSceneFrame(name);
  // Index 1 also means no match, so a name that really belongs to material 1 gives -1 too.
  return material > 1 ? FindObjectSlot(material, 0) : -1;
}

CFrame* SceneObjectFrame(int slot) {
  CScene* scene = TheCurrentScene();
  if (!scene || slot < 0 || slot >= CScene::kMaxObjects) return nullptr;
  return scene->m_objects[static_cast<std::size_t>(slot)].get();
}

CMaterialColors* FrameColors(CFrame* frame) {
  if (!frame) return nullptr;
  CTextureMappingTable& binding = frame->Binding();
  if (!binding.m_materialColors) {
    if (!frame->m_ownedMaterialColors) {
      // New colours start as the object's material shows it, so that only what the tank
      // sets changes.
      auto colors = std::make_shared<CMaterialColors>();
      // With a material index out of range or a layer without colours, this is null and the new
      // record keeps its constructed values.
      if (const CMaterialColors* own = EffectColors(FirstEffect(binding.m_materialId))) {
        colors->m_color = own->m_color;
        colors->m_emissive = own->m_emissive;
        colors->m_specular = own->m_specular;
        colors->m_power = own->m_power;
      }
      frame->m_ownedMaterialColors = std::move(colors);
    }
    // The binding holds a plain pointer and the frame owns the record. If the binding's pointer is
    // cleared later, the same record is attached again with its current values, not copied afresh
    // from the material.
    binding.m_materialColors = frame->m_ownedMaterialColors.get();
  }
  return binding.m_materialColors;
}

CMaterialColors* ObjectColors(int slot) { return FrameColors(SceneObjectFrame(slot)); }

CMaterialEffect* FirstEffect(int material) {
  CScene* scene = TheCurrentScene();
  if (!scene || material < CMaterialList::kFirstSlot || material > CMaterialList::kLastSlot)
    return nullptr;
  CMaterial* m = MaterialListOf(*scene).Material(material);
  return m ? m->FirstLayer() : nullptr;
}

CMaterialColors* EffectColors(CMaterialEffect* effect) {
  // A cast of null gives null, so FirstEffect's result needs no check. The pointer leads into the
  // effect itself and is valid only while that lives.
  if (auto* shader = dynamic_cast<CTextureShader*>(effect)) return &shader->m_keyed;
  if (auto* own = dynamic_cast<CShaderEffect*>(effect)) return &own->m_shader.m_keyed;
  return nullptr;
}

void SwitchMaterialOff(int material) {
  if (CMaterialEffect* effect = FirstEffect(material)) effect->enabled = 0;
}

namespace {
void Refresh(CMaterialColors* colors) { colors->m_lastTime = -1.0f; }
}  // namespace

void SetDiffuse(CMaterialColors* colors, const D3DCOLORVALUE& c) {
  if (!colors) return;
  colors->SetColor(c.r, c.g, c.b, c.a);
  Refresh(colors);
}

void SetEmissive(CMaterialColors* colors, const D3DCOLORVALUE& c) {
  if (!colors) return;
  colors->SetEmissive(c.r, c.g, c.b, c.a);
  Refresh(colors);
}

void SetDiffuseAlpha(CMaterialColors* colors, float alpha) {
  if (!colors) return;
  // Starts from the current colour so that red, green and blue stay as they are.
  D3DCOLORVALUE c = colors->m_color;
  c.a = alpha;
  SetDiffuse(colors, c);
}

void SetEmissiveRgb(CMaterialColors* colors, float r, float g, float b) {
  if (!colors) return;
  SetEmissive(colors, {r, g, b, colors->m_emissive.a});
}

// A -1 from FindNamedObject can be passed straight in, as SceneObjectFrame turns it into null.
void MoveObject(int slot, float x, float y, float z) {
  if (CFrame* frame = SceneObjectFrame(slot)) frame->m_transform.SetPosition(x, y, z);
}

void ScaleObject(int slot, float x, float y, float z) {
  if (CFrame* frame = SceneObjectFrame(slot)) frame->m_transform.SetScale(x, y, z);
}
