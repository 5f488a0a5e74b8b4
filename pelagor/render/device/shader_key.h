// The part of the fixed-function state that decides the GLSL program of a draw.
// Two draws with equal keys share one program; everything else is a uniform.
#pragma once

#include <cstddef>
#include <array>
#include <cstring>

#include "render/device/device_state.h"

enum class StageTexture : BYTE { None = 0, Tex2D = 1, Cube = 2 };

struct ShaderStageKey {
  BYTE colorOp, colorArg0, colorArg1, colorArg2;
  BYTE alphaOp, alphaArg0, alphaArg1, alphaArg2;
  BYTE resultArg;
  StageTexture texture;
  BYTE texCoordSet;     // TEXCOORDINDEX low bits
  BYTE texCoordGen;     // TEXCOORDINDEX high word >> 16 (0 pass-through .. 3 reflection)
  BYTE transformCount;  // TEXTURETRANSFORMFLAGS count (0 = no matrix)
  BYTE projected;
  BYTE pad[2];
};

// Two parts: the vertex stage (the fixed-function one, described by the vertex
// format and the lighting, fog and texture-coordinate states, or a vertex program
// with the input types of its declaration) and the stage combiner. Both vertex
// stages give the combiner the same inputs: vDiffuse, vSpecular, vFog and vTex0..n.
struct ShaderKey {
  // ---- vertex stage ----
  DWORD fvf;  // 0 with a vertex program
  VertexProgramId program;
  BYTE programPad[3];
  std::array<BYTE, kVertexInputRegisters> inputTypes;  // declaration: D3DVSDT type + 1, or 0
  BYTE lighting, colorVertex, localViewer, normalizeNormals;
  BYTE diffuseSource, specularSource, ambientSource, emissiveSource;
  BYTE lightTypes[8];  // 0 = off, else D3DLIGHTTYPE
  // Lit: the active lights (bit n for lightTypes[n]) whose specular colour is not black, and
  // whether the material's specular colour can be other than black (a vertex colour as its
  // source counts as not black). A light or material without one adds no specular term.
  BYTE specularLights, specularMaterial, lightingPad[2];
  // ---- vertex stage and stage combiner ----
  BYTE fogTable, fogVertex, rangeFog, fogEnable;
  BYTE specularEnable, flatShade, alphaTest, alphaFunc;
  BYTE clipControl, stageCount, clipPlanes, pad;  // clipPlanes: mask of enabled user planes
  ShaderStageKey stages[D3DTEXTURE_SAMPLERS];

  bool operator==(const ShaderKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(ShaderKey) % 4 == 0);

struct ShaderKeyHash {
  std::size_t operator()(const ShaderKey& k) const {
    const BYTE* p = reinterpret_cast<const BYTE*>(&k);
    std::size_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < sizeof k; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
  }
};

// Builds the key. stageTextures gives the kind of texture bound on each stage;
// program and inputs describe the vertex program set on the device (null inputs with
// the fixed-function stage).
ShaderKey MakeShaderKey(const DeviceState& state,
                        const StageTexture stageTextures[D3DTEXTURE_SAMPLERS], bool clipControl,
                        VertexProgramId program = VertexProgramId::None,
                        const VertexDeclaration* inputs = nullptr);

// Whether a program of this key gives every fragment alpha 0 when the material's diffuse
// alpha is 0 or less: fixed-function lighting with the material as the diffuse source, and
// stages that only select or modulate that alpha (or leave it as it is).
bool AlphaZeroWithMaterialAlphaZero(const ShaderKey& key);

// Whether the fixed-function vertex stage of this key gives every vertex a black specular
// colour: lit with no light or material that has a specular colour, or unlit with no
// specular vertex colour.
bool SpecularIsBlack(const ShaderKey& key);

// Whether a colour value has no red, green or blue: what the key takes as a black specular
// colour of a light or a material.
inline bool BlackColor(const D3DCOLORVALUE& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f; }
