/*
 * Holds the single set of material hooks, built with its defaults on first use, and fills the
 * scene engine's callbacks with functions that reach the current material list.
 */
#include "engine/materials/material_hooks.h"

#include "engine/objects/engine_context.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_states.h"
#include "engine/scene/scene_hooks.h"

MaterialHooks& TheMaterialHooks() {
  static MaterialHooks hooks;
  return hooks;
}

void InstallMaterialHooks(std::function<CMaterialList*()> currentList) {
  SceneEngineHooks& scene = TheSceneHooks();
  // The list is looked up on each call, so a change of scene is followed. No list or no material
  // yields an empty span.
  scene.material_layers = [currentList](int index) {
    CMaterialList* list = currentList ? currentList() : nullptr;
    CMaterial* material = list ? list->Material(index) : nullptr;
    return material ? material->Layers() : std::span<MaterialLayer* const>{};
  };
  scene.override_alpha = [](CMaterialColors* colors) {
    // Without keyed colours the alpha is 1, fully opaque.
    return colors ? colors->Material().Diffuse.a : 1.0f;
  };
  scene.reset_render_states = [](IDirect3DDevice8* device) { ResetMaterialStates(device); };
  TheEngineContext().hooks.apply_material_colors = [](CMaterialColors* colors, float time) {
    return ApplyMaterialColors(colors, time, TheEngineContext().device);
  };
}
