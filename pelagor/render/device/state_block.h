// A recorded or captured set of device states that can be applied again.
#pragma once

#include <bitset>

#include "render/device/device_state.h"

class GlDevice;
class GlTextureBase;
class GlVertexBuffer;
class GlIndexBuffer;

struct StateBlock {
  DeviceState values;
  std::bitset<D3DRS_MAX> renderStates;
  std::bitset<D3DTSS_MAX> stageStates[D3DTEXTURE_STAGES];
  std::bitset<kTransformSlots> transforms;
  std::bitset<kMaxLights> lights;
  std::bitset<kMaxLights> lightEnables;
  std::bitset<kMaxClipPlanes> clipPlanes;
  std::bitset<kVertexShaderConstants> vsConstants;
  bool material = false, viewport = false, vertexShader = false;
  bool textureSet[D3DTEXTURE_STAGES] = {};
  GlTextureBase* textures[D3DTEXTURE_STAGES] = {};
  bool streamSet = false, indicesSet = false;
  GlVertexBuffer* stream = nullptr;
  UINT streamStride = 0;
  GlIndexBuffer* indices = nullptr;
  UINT baseVertex = 0;

  StateBlock() = default;
  ~StateBlock();
  StateBlock(const StateBlock&) = delete;
  StateBlock& operator=(const StateBlock&) = delete;

  // Marks what a block of the given type holds.
  void SelectType(D3DSTATEBLOCKTYPE type);
  void SetTexture(DWORD stage, GlTextureBase* texture);
  void SetStream(GlVertexBuffer* buffer, UINT stride);
  void SetIndices(GlIndexBuffer* buffer, UINT base);
  // Copies the device's current values of everything the block holds.
  void Capture(GlDevice& device);
  void Apply(GlDevice& device);
};
