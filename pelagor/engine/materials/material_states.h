// The render and stage states every material draw starts from, put back after a layered draw
// and around the scene's object passes.
#pragma once

#include "render/device/d3d8.h"

void ResetMaterialStates(IDirect3DDevice8* device);
