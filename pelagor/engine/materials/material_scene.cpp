/*
 * Makes a scene's material list on first demand and installs the callbacks that connect material
 * code with scenes. The callbacks that take no scene look up the current one on each call, so a
 * change of scene needs no reinstall.
 */
#include "engine/materials/material_scene.h"

#include <memory>

#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

CMaterialList& MaterialListOf(CScene& scene) {
  if (!scene.m_materialList) scene.m_materialList = std::make_shared<CMaterialList>();
  return *scene.m_materialList;
}

void ConnectSceneMaterials() {
  InstallMaterialHooks([]() -> CMaterialList* {
    CScene* scene = TheCurrentScene();
    return scene ? &MaterialListOf(*scene) : nullptr;
  });
  TheSceneHooks().clear_materials = [](CScene& scene) {
    // No list is made just to be emptied.
    if (scene.m_materialList) scene.m_materialList->Clear();
  };
  MaterialHooks& hooks = TheMaterialHooks();
  hooks.scene_fog = [] {
    CScene* scene = TheCurrentScene();
    return scene && scene->m_fogOn != 0;
  };
  hooks.mirrored = [] {
    CScene* scene = TheCurrentScene();
    return scene && scene->m_mirrorPass != 0;
  };
}
