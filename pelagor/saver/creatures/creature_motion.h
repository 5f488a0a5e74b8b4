// The procedural motion of the tank creatures: the bone matrices of one frame from the world
// time t in seconds. Matrices a motion does not name keep their values.
#pragma once

#include "saver/creatures/creature_bones.h"
#include "render/d3dx/d3dx_math_types.h"

// Kupus. In tank modes 3 and above every variant has a motion of its own (variants 0 and 1
// stay in their plane in mode 3); below mode 3 a Kupus with a first main bone heaves with
// the frequency factor f, any other one bends about z.
void KupusMotion(int variant, int tankMode, bool hasFirstMainBone, float t, float f,
                 D3DXMATRIX (&m)[KupusBones::kMatrices]);

// The frequency factor of the Kupus heave below tank mode 3: 0.8 + 0.5 sin(phase), within
// 0.3 ... 1.3.
float KupusFrequency(float phase);
// The phase shared by every Kupus: 1.57 at start, grown by each Kupus frame's clock step.
float& KupusPhase();

// Plant: its three stems heave together, each bone a little behind the one before it.
void PlantMotion(float t, D3DXMATRIX (&m)[PlantBones::kMatrices]);

// Clam: the two shell halves turn by v and -v about x.
void ClamMotion(float v, D3DXMATRIX (&m)[ClamBones::kMatrices]);
