// Programmable vertex shaders and their constant registers.
#include <cstdio>
#include <cstring>

#include "render/device/gl_device.h"
#include "render/device/shader_source.h"
#include "render/device/state_block.h"

// Parses the declaration, matches the function to a known program, then checks that the two fit.
// The shader is stored only after all of this passes; until then the handle stays 0.
HRESULT GlDevice::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                                     DWORD usage) {
  if (!handle || !declaration || !function) return D3DERR_INVALIDCALL;
  *handle = 0;
  if (usage & ~D3DUSAGE_SOFTWAREPROCESSING) return D3DERR_INVALIDCALL;
  VertexShaderObject vs;
  std::string error;
  if (!ParseVertexDeclaration(declaration, &vs.declaration, &error)) {
    std::fprintf(stderr, "device: CreateVertexShader: %s\n", error.c_str());
    return D3DERR_INVALIDCALL;
  }
  vs.program = ParseVertexProgramFunction(function, &error);
  if (vs.program == VertexProgramId::None) {
    std::fprintf(stderr, "device: CreateVertexShader: %s\n", error.c_str());
    return D3DERR_INVALIDCALL;
  }
  // Bit r stands for input register r: a mask of 5 means v0 and v2 are read, and both must be
  // declared.
  const unsigned needed = VertexProgramInputs(vs.program);
  for (DWORD r = 0; r < kVertexInputRegisters; ++r)
    if ((needed & (1u << r)) && !vs.declaration.registerTypes[r]) {
      std::fprintf(stderr, "device: CreateVertexShader: %s reads v%u, which is not declared\n",
                   VertexProgramName(vs.program), static_cast<unsigned>(r));
      return D3DERR_INVALIDCALL;
    }
  if (nextVertexShader_ >= 0x7fffffffu) return E_OUTOFMEMORY;
  // The low bit marks a handle as a shader rather than a vertex format code, so counter 3 gives
  // handle 7. The limit above keeps the shift within 32 bits.
  const DWORD h = (nextVertexShader_++ << 1) | D3DFVF_RESERVED0;
  vertexShaders_.emplace(h, std::move(vs));
  *handle = h;
  return D3D_OK;
}

HRESULT GlDevice::DeleteVertexShader(DWORD handle) {
  auto it = vertexShaders_.find(handle);
  if (it == vertexShaders_.end()) return D3DERR_INVALIDCALL;
  vertexShaders_.erase(it);
  if (state_.vertexShader == handle) {
    // Nothing draws until another shader or vertex format is set.
    state_.vertexShader = 0;
    keyDirty_ = true;
  }
  inputVbo_ = 0;
  return D3D_OK;
}

// Null means either that a vertex format is set or that the handle is not in the table. Deleting
// the shader invalidates the returned pointer.
const GlDevice::VertexShaderObject* GlDevice::CurrentVertexProgram() const {
  if (!(state_.vertexShader & D3DFVF_RESERVED0)) return nullptr;
  auto it = vertexShaders_.find(state_.vertexShader);
  return it == vertexShaders_.end() ? nullptr : &it->second;
}

UINT GlDevice::CurrentVertexSize() const {
  if (!(state_.vertexShader & D3DFVF_RESERVED0)) return FvfVertexSize(state_.vertexShader);
  const VertexShaderObject* vs = CurrentVertexProgram();
  return vs ? vs->declaration.stride : 0;
}

HRESULT GlDevice::SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) {
  // Subtracting from the limit avoids overflow in reg + count. A reg equal to the limit passes
  // only with a count of 0.
  if (!data || reg > kVertexShaderConstants || count > kVertexShaderConstants - reg)
    return D3DERR_INVALIDCALL;
  if (count == 0) return D3D_OK;
  // While a state block is recorded, values go into the block and the live constants stay
  // unchanged. The bits note which registers the block holds.
  if (recording_) {
    std::memcpy(recording_->values.vsConstants[reg].data(), data, 16 * count);
    for (DWORD i = 0; i < count; ++i) recording_->vsConstants.set(reg + i);
    return D3D_OK;
  }
  std::memcpy(state_.vsConstants[reg].data(), data, 16 * count);
  ++constantVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetVertexShaderConstant(DWORD reg, void* data, DWORD count) {
  if (!data || reg > kVertexShaderConstants || count > kVertexShaderConstants - reg)
    return D3DERR_INVALIDCALL;
  // Reads the live state even during recording, so constants just recorded do not show up here.
  // Each register takes 16 bytes.
  if (count) std::memcpy(data, state_.vsConstants[reg].data(), 16 * count);
  return D3D_OK;
}
