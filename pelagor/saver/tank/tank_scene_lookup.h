// Finding the tank scene's materials and objects by name, and colouring them through their
// keyed material colours.
#pragma once

#include "render/device/d3d8.h"

class CFrame;
class CMaterialColors;
class CMaterialEffect;
class CScene;

// Index 1 ... 499 of the current scene's material of that name (compared without case); 1
// when none matches.
int FindSceneFrame(const char* name);
// First object slot from start whose root frame uses the material index; -1 when none or
// when the material index is 0.
int FindObjectSlot(int material, int start);
// The object slot of the first object using the named material; -1 when the name matches
// no material (so a missing name never finds the objects of material slot 1).
int FindNamedObject(const char* name);

// The root frame of an object slot of the current scene, or null.
CFrame* SceneObjectFrame(int slot);
// The keyed colours of a frame's material binding, made on first use from the colours of
// the binding's material.
CMaterialColors* FrameColors(CFrame* frame);
// The keyed colours of an object slot (null for an empty slot).
CMaterialColors* ObjectColors(int slot);
// The first effect of a material's layer chain, or null; and the keyed colours of an effect
// (its Texture Shader's), or null for a layer without them.
CMaterialEffect* FirstEffect(int material);
CMaterialColors* EffectColors(CMaterialEffect* effect);
// Switches a material off (its first effect's enabled flag cleared).
void SwitchMaterialOff(int material);

// Colour setters that refresh the material record on the next evaluation.
void SetDiffuse(CMaterialColors* colors, const D3DCOLORVALUE& c);
void SetEmissive(CMaterialColors* colors, const D3DCOLORVALUE& c);
void SetDiffuseAlpha(CMaterialColors* colors, float alpha);
void SetEmissiveRgb(CMaterialColors* colors, float r, float g, float b);

// Moves and scales an object slot's root frame (nothing for an empty slot).
void MoveObject(int slot, float x, float y, float z);
void ScaleObject(int slot, float x, float y, float z);
