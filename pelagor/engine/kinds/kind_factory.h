// The scene-object kinds by type code: one table from code to constructor.
#pragma once

#include <memory>

#include "engine/scene/scene_object.h"

// A new kind object of the code, or null for a code without a kind.
std::unique_ptr<CSceneObject> CreateSceneKind(int code);
