// The factory entry of the particle object kind.
#pragma once

#include <memory>

#include "engine/scene/scene_object.h"

// A new particle object (type code 103).
std::unique_ptr<CSceneObject> CreateParticleObject();

// Adds type code 103 to the scene's create-by-kind, in front of the kinds already there.
void RegisterParticleKind();
