/*
 * Chains the particle kind into the scene's creation hook: its own type code makes a particle
 * object, any other goes to the hook installed before, or gives null.
 */
#include "engine/particles/particle_kind.h"

#include <utility>

#include "engine/particles/particle_object.h"
#include "engine/scene/scene_hooks.h"

std::unique_ptr<CSceneObject> CreateParticleObject() { return std::make_unique<CParticleObject>(); }

void RegisterParticleKind() {
  SceneEngineHooks& hooks = TheSceneHooks();
  auto others = std::move(hooks.create_kind);
  hooks.create_kind = [others = std::move(others)](int code) -> std::unique_ptr<CSceneObject> {
    if (code == CParticleObject::kTypeCode) return CreateParticleObject();
    return others ? others(code) : nullptr;
  };
}
