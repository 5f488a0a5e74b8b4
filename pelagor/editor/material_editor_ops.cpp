/*
 * Changes a scene's materials and the frame bindings that refer to them by slot number, with no
 * dependence on the editor's windows. A binding stores a bare material id, so removing a material
 * has to be paired with a walk over the scene's frames that resets matching ids. Wrapping does the
 * reverse and writes the id into the binding.
 */
#include "editor/material_editor_ops.h"

#include "engine/scene/frame.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kOpsTextureShader = 101;

}  // namespace

// Returns null without adding a layer when the list gives no new material.
CMaterial* AddNewMaterial(CMaterialList& list, QWidget* pageParent) {
  CMaterial* material = list.AddMaterial();
  if (material) material->AddEffect(kOpsTextureShader, pageParent);
  return material;
}

CMaterial* CopyMaterial(CMaterialList& list, int slot) {
  CMaterial* source = list.Material(slot);
  if (!source) return nullptr;
  int size = 0;
  // The image is taken before the new material is added, so a failed or empty save leaves the list
  // unchanged.
  const std::uint8_t* image = source->Save(&size);
  if (!image || size <= 0) return nullptr;
  CMaterial* copy = list.AddMaterial();
  // The layers take the editor's pages through the materials' page parent.
  if (copy) copy->Load(image, static_cast<std::size_t>(size));
  return copy;
}

void ClearMaterialBindings(CScene& scene, int slot) {
  for (auto& root : scene.m_objects) {
    if (!root) continue;
    // The callback captures nothing and receives the slot through the user pointer instead. Frames
    // without a binding, or bound to another material, are left untouched.
    root->ForEachFrame(
        [](CFrame* frame, void* user) {
          const int gone = *static_cast<const int*>(user);
          CTextureMappingTable* binding = frame->m_binding.get();
          if (!binding || binding->m_materialId != gone) return;
          binding->m_materialId = 0;
          binding->m_materialFlag = 0;
        },
        &slot);
  }
}

void DeleteMaterial(CMaterialList& list, CScene* scene, int slot) {
  if (!list.Material(slot)) return;
  // Unbinding comes first, while the slot is still occupied; an empty slot has already returned
  // above. With a null scene only the material is removed.
  if (scene) ClearMaterialBindings(*scene, slot);
  list.RemoveMaterial(slot);
}

void DeleteAllMaterials(CMaterialList& list, CScene* scene) {
  // Both end slots are included, and DeleteMaterial skips the empty ones.
  for (int slot = CMaterialList::kFirstSlot; slot <= CMaterialList::kLastSlot; ++slot)
    DeleteMaterial(list, scene, slot);
  list.Clear();
}

CFrame* WrapTarget(const CScene& scene) {
  const int kind = scene.m_selectionKind;
  // Kind 100 passes, while 99 passes only if it equals kSelectObject. The picked frame returned
  // below may itself be null.
  if (kind != CScene::kSelectObject && kind < 100) return nullptr;
  return scene.m_pickedFrame;
}

void WrapFrame(CFrame& frame, int materialId) {
  CTextureMappingTable& binding = frame.Binding();
  binding.m_materialId = materialId;
  binding.m_materialFlag = 1;
  // The two calls are made for their effect on the binding, so their results are dropped.
  binding.GetStage(0, 0, &frame, &frame.m_transform.m_boundingSize);
  binding.GetStage(0, 1, &frame, &frame.m_transform.m_boundingSize);
}

std::vector<LightChoice> LightChoices(const CScene* scene) {
  std::vector<LightChoice> choices{{"None", -1}};
  if (!scene) return choices;
  // Empty slots are skipped, so a list position differs from its value: lights in slots 2 and 5
  // only give the values -1, 2, 5.
  for (int slot = 0; slot < CScene::kMaxLights; ++slot)
    if (const CLight* light = scene->m_lights[static_cast<std::size_t>(slot)].get())
      choices.push_back({light->Name(), slot});
  return choices;
}

int LightIndexOfChoice(int value) { return value >= 0 && value <= 8 ? value : -1; }
