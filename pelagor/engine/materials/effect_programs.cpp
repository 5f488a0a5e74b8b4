/*
 * Keeps, for each device, the state and handle of four shared vertex shaders. A shader starts as
 * Missing, and the first CreateEffectProgram call moves it to Ready or Failed, where it stays
 * until ForgetEffectPrograms drops the device's entry. The map is keyed by the device's address,
 * so a destroyed device must be forgotten; otherwise a new device at the same address would
 * inherit its handles.
 */
#include "engine/materials/effect_programs.h"

#include <array>
#include <map>

#include "render/device/vertex_program.h"

namespace {

// Both arrays are indexed by the value of EffectProgram, so a fifth program needs larger arrays
// and its own Missing entry; a zero-initialised state is Missing as well.
struct DevicePrograms {
  std::array<EffectProgramState, 4> state{EffectProgramState::Missing, EffectProgramState::Missing,
                                          EffectProgramState::Missing, EffectProgramState::Missing};
  std::array<DWORD, 4> handle{};
};

std::map<IDirect3DDevice8*, DevicePrograms>& Programs() {
  static std::map<IDirect3DDevice8*, DevicePrograms> programs;
  return programs;
}

std::size_t Index(EffectProgram p) { return static_cast<std::size_t>(p); }

}  // namespace

std::vector<DWORD> EffectProgramDeclaration(EffectProgram program) {
  switch (program) {
    case EffectProgram::BumpPoint:
    case EffectProgram::BumpDirectional:
      // The elements are read one after another from the stream, so the vertex layout must match
      // in order and size: 3 + 3 + 2 + 3 floats make 44 bytes a vertex here, and 32 bytes for the
      // fur and toon layouts.
      return {D3DVSD_STREAM(0),
              D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
              D3DVSD_REG(D3DVSDE_NORMAL, D3DVSDT_FLOAT3),
              D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2),
              D3DVSD_REG(D3DVSDE_TEXCOORD1, D3DVSDT_FLOAT3),
              D3DVSD_END()};
    case EffectProgram::Fur:
      return {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
              D3DVSD_REG(D3DVSDE_NORMAL, D3DVSDT_FLOAT3),
              D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2), D3DVSD_END()};
    case EffectProgram::Toon:
      return {D3DVSD_STREAM(0),
              D3DVSD_REG(0, D3DVSDT_FLOAT3),
              D3DVSD_REG(1, D3DVSDT_FLOAT3),
              D3DVSD_REG(2, D3DVSDT_FLOAT1),
              D3DVSD_REG(3, D3DVSDT_FLOAT1),
              D3DVSD_END()};
  }
  return {D3DVSD_END()};
}

const char* EffectProgramFile(EffectProgram program) {
  switch (program) {
    case EffectProgram::BumpPoint:
      return "bump_point.nvv";
    case EffectProgram::BumpDirectional:
      return "bump_directional.nvv";
    case EffectProgram::Fur:
      return "FurShade.nvv";
    case EffectProgram::Toon:
      return "ToonShade.nvv";
  }
  return "";
}

EffectProgramState EffectProgramStatus(IDirect3DDevice8* device, EffectProgram program) {
  // Uses find rather than the index operator, so that asking about an unknown device does not add
  // an entry for it.
  auto it = Programs().find(device);
  return it == Programs().end() ? EffectProgramState::Missing : it->second.state[Index(program)];
}

bool CreateEffectProgram(IDirect3DDevice8* device, EffectProgram program) {
  if (!device) return false;
  DevicePrograms& d = Programs()[device];
  EffectProgramState& state = d.state[Index(program)];
  // A failed shader is not tried again, which spares the file read and the shader creation on
  // later calls.
  if (state != EffectProgramState::Missing) return state == EffectProgramState::Ready;
  const std::vector<DWORD> declaration = EffectProgramDeclaration(program);
  const std::vector<DWORD> function = VertexProgramFunction(EffectProgramFile(program));
  DWORD handle = 0;
  // A zero handle counts as a failure even when the call succeeds, because EffectProgramHandle
  // uses 0 to mean that there is no shader.
  if (SUCCEEDED(device->CreateVertexShader(declaration.data(), function.data(), &handle, 0)) &&
      handle) {
    d.handle[Index(program)] = handle;
    state = EffectProgramState::Ready;
    return true;
  }
  state = EffectProgramState::Failed;
  return false;
}

DWORD EffectProgramHandle(IDirect3DDevice8* device, EffectProgram program) {
  auto it = Programs().find(device);
  if (it == Programs().end() || it->second.state[Index(program)] != EffectProgramState::Ready)
    return 0;
  return it->second.handle[Index(program)];
}

// Only the bookkeeping is erased; the shaders are not deleted on the device.
void ForgetEffectPrograms(IDirect3DDevice8* device) { Programs().erase(device); }
