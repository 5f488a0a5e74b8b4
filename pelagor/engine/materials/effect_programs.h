// The vertex shaders the BumpMap, Toon and Fur/Grass layers share: made once on a device
// from their stream declarations and kept for the run. A kind whose shader could not be
// made stays failed on that device: its layers draw through the fixed-function pipeline.
#pragma once

#include <vector>

#include "render/device/d3d8.h"

enum class EffectProgram { BumpPoint = 0, BumpDirectional = 1, Fur = 2, Toon = 3 };

// Stream-0 declarations by input register:
//   bump  v0 position (3 floats), v3 normal (3), v7 texture coordinate (2), v8 tangent (3)
//   fur   v0 position, v3 normal, v7 texture coordinate
//   toon  v0 position, v1 normal, v2 and v3 one float each
std::vector<DWORD> EffectProgramDeclaration(EffectProgram program);
const char* EffectProgramFile(EffectProgram program);

enum class EffectProgramState { Missing, Ready, Failed };

// The shader's state on device; Missing until Create has been tried there.
EffectProgramState EffectProgramStatus(IDirect3DDevice8* device, EffectProgram program);
// Makes the shader on device unless it was made (or failed) there before; true when it
// exists. Only the first try on a device can fail with a new failure.
bool CreateEffectProgram(IDirect3DDevice8* device, EffectProgram program);
// The handle for SetVertexShader, 0 when there is none.
DWORD EffectProgramHandle(IDirect3DDevice8* device, EffectProgram program);
// Forgets every shader made on device (it is being destroyed).
void ForgetEffectPrograms(IDirect3DDevice8* device);
