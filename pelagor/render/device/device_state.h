// The fixed-function state the device keeps: what SetRenderState, SetTextureStageState,
// SetTransform, SetLight, SetMaterial and the binding calls change, and what state
// blocks capture and apply.
#pragma once

#include <array>

#include "render/device/d3d8_records.h"
#include "render/device/vertex_program.h"

constexpr DWORD kMaxLights = 32;  // light indices the device remembers (8 of them light a draw)
constexpr DWORD kMaxClipPlanes = 6;
constexpr DWORD kTransformSlots = 2 + 4 + 8;  // view, projection, world 0..3, texture 0..7

// Index of a transform id in DeviceState::transforms, or -1.
int TransformSlot(D3DTRANSFORMSTATETYPE id);
D3DMATRIX IdentityMatrix();

struct DeviceState {
  std::array<DWORD, D3DRS_MAX> renderStates{};
  std::array<std::array<DWORD, D3DTSS_MAX>, D3DTEXTURE_STAGES> stageStates{};
  std::array<D3DMATRIX, kTransformSlots> transforms{};
  std::array<D3DLIGHT8, kMaxLights> lights{};
  std::array<bool, kMaxLights> lightSet{};
  std::array<bool, kMaxLights> lightEnabled{};
  D3DMATERIAL8 material{};
  D3DVIEWPORT8 viewport{};
  DWORD vertexShader = 0;  // a vertex format, or the handle of a created shader (odd)
  // The constant registers every vertex program reads; zero on a fresh device.
  std::array<std::array<float, 4>, kVertexShaderConstants> vsConstants{};
  std::array<std::array<float, 4>, kMaxClipPlanes> clipPlanes{};
};

// The states a fresh (or reset) device starts with.
void SetDefaultState(DeviceState* state, bool hasDepthBuffer, bool softwareVertexProcessing);

// The light a never-set index takes when it is enabled: white directional along +z.
D3DLIGHT8 DefaultLight();

// Which render states and stage states belong to the pixel and vertex parts of a state block.
bool IsPixelRenderState(DWORD state);
bool IsVertexRenderState(DWORD state);
bool IsVertexStageState(DWORD state);

inline float DwordToFloat(DWORD v) {
  float f;
  static_assert(sizeof f == sizeof v);
  __builtin_memcpy(&f, &v, sizeof f);
  return f;
}
inline DWORD FloatToDword(float f) {
  DWORD v;
  __builtin_memcpy(&v, &f, sizeof v);
  return v;
}
