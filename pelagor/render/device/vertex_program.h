// Programmable vertex shaders: stream declarations, the token form that names one of
// the built-in programs, and the GLSL of those programs.
//
// The device runs no token instructions: a program's function tokens are a version
// token, a comment holding the program's name ("bump_point.nvv", ...) and the end
// token (see VertexProgramFunction). The named program is written in GLSL and reads
// the shared constant array c[0..95] and the input registers v0..v15 the
// declaration binds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "render/device/d3d8_enums.h"

constexpr DWORD kVertexShaderConstants = 96;
constexpr DWORD kVertexInputRegisters = 16;

enum class VertexProgramId : BYTE {
  None = 0,
  BumpPoint = 1,
  BumpDirectional = 2,
  FurShade = 3,
  ToonShade = 4,
};

// One input register read from stream 0.
struct VertexInputElement {
  DWORD reg = 0;
  DWORD type = D3DVSDT_FLOAT4;  // D3DVSDT_*
  UINT offset = 0;              // bytes from the start of the vertex
};

struct VertexDeclaration {
  std::vector<VertexInputElement> elements;
  UINT stride = 0;  // bytes of one vertex (what the registers and skips cover)
  // D3DVSDT type + 1 per register, 0 for a register the declaration leaves unbound.
  std::array<BYTE, kVertexInputRegisters> registerTypes{};
};

// Reads a declaration: stream 0 tokens, registers and skips, ended by D3DVSD_END.
// False (with the reason) for another stream, a repeated or out-of-range register, an
// unknown type, token kinds the device does not run, or no end within 256 tokens.
bool ParseVertexDeclaration(const DWORD* tokens, VertexDeclaration* out, std::string* error);

// Bytes one element of a D3DVSDT type takes in the stream, 0 for an unknown type.
UINT VertexElementSize(DWORD type);

// Finds the program a function token stream names; VertexProgramId::None when the
// tokens are malformed, hold instructions or name no built-in program.
VertexProgramId ParseVertexProgramFunction(const DWORD* tokens, std::string* error);

// The function tokens that name a built-in program (for CreateVertexShader).
std::vector<DWORD> VertexProgramFunction(const char* name);

// The program's name and its GLSL body: a function Program() that reads vec4 v0..v15
// and vec4 c[96] and writes oPos (clip space as the device's fixed-function stage
// gives it), oD0, oD1, oT[8] and oFog.
const char* VertexProgramName(VertexProgramId id);
std::string VertexProgramBody(VertexProgramId id);
// Input registers the program reads: each must be bound by the declaration.
unsigned VertexProgramInputs(VertexProgramId id);
