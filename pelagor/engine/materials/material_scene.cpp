#include "material_scene.h"

#include <memory>

#include "material_hooks.h"
#include "material_list.h"
#include "scene.h"
#include "scene_hooks.h"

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
