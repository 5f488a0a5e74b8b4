/*
 * Condenses device state into the key that selects a shader program, and answers questions about a
 * program's output from the key alone. MakeShaderKey fills the vertex fields, then fog and alpha
 * test, then the combiner stages up to the first disabled one. Fields that do not apply under the
 * current settings are left at or forced to zero, so that draws differing only there can share a
 * program. The two predicates read those normalised fields and need no device state.
 */
#include "render/device/shader_key.h"

ShaderKey MakeShaderKey(const DeviceState& state,
                        const StageTexture stageTextures[D3DTEXTURE_SAMPLERS], bool clipControl,
                        VertexProgramId program, const VertexDeclaration* inputs) {
  ShaderKey k;
  // Keys are compared with memcmp and hashed byte by byte, so padding and unused fields must be
  // zero or equal states could give unequal keys.
  std::memset(&k, 0, sizeof k);
  const auto& rs = state.renderStates;
  const bool programmed = program != VertexProgramId::None;
  k.program = program;
  if (programmed && inputs) k.inputTypes = inputs->registerTypes;
  k.fvf = programmed ? 0 : state.vertexShader;
  k.clipControl = clipControl ? 1 : 0;
  // Already transformed vertices bypass lighting, user clip planes, generated coordinates and
  // texture matrices, so those fields stay zero below.
  bool rhw = !programmed && (k.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  // A vertex program does its own lighting and texture coordinates.
  bool fixedVertex = !programmed && !rhw;
  k.lighting = (fixedVertex && rs[D3DRS_LIGHTING]) ? 1 : 0;
  k.localViewer = (fixedVertex && rs[D3DRS_LOCALVIEWER]) ? 1 : 0;
  k.clipPlanes = !fixedVertex
                     ? 0
                     : static_cast<BYTE>(rs[D3DRS_CLIPPLANEENABLE] & ((1u << kMaxClipPlanes) - 1));
  if (k.lighting) {
    k.colorVertex = rs[D3DRS_COLORVERTEX] ? 1 : 0;
    k.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] ? 1 : 0;
    // With vertex colours off, the four sources stay 0, which is D3DMCS_MATERIAL.
    if (k.colorVertex) {
      k.diffuseSource = static_cast<BYTE>(rs[D3DRS_DIFFUSEMATERIALSOURCE] & 3);
      k.specularSource = static_cast<BYTE>(rs[D3DRS_SPECULARMATERIALSOURCE] & 3);
      k.ambientSource = static_cast<BYTE>(rs[D3DRS_AMBIENTMATERIALSOURCE] & 3);
      k.emissiveSource = static_cast<BYTE>(rs[D3DRS_EMISSIVEMATERIALSOURCE] & 3);
    }
    // Enabled lights are packed into consecutive slots, at most eight: with lights 0 and 2
    // enabled, light 2 takes slot 1, and its specular bit is 1 << 1, not 1 << 2.
    int active = 0;
    for (DWORD i = 0; i < kMaxLights && active < 8; ++i)
      if (state.lightEnabled[i]) {
        if (!BlackColor(state.lights[i].Specular))
          k.specularLights |= static_cast<BYTE>(1u << active);
        k.lightTypes[active++] = static_cast<BYTE>(state.lights[i].Type);
      }
    // A vertex colour counts as the source only when the vertex format carries it; otherwise the
    // material's own specular colour decides.
    const bool vertexSpecular =
        (k.specularSource == D3DMCS_COLOR1 && (k.fvf & D3DFVF_DIFFUSE)) ||
        (k.specularSource == D3DMCS_COLOR2 && (k.fvf & D3DFVF_SPECULAR));
    k.specularMaterial = vertexSpecular || !BlackColor(state.material.Specular) ? 1 : 0;
  }
  k.fogEnable = rs[D3DRS_FOGENABLE] ? 1 : 0;
  if (k.fogEnable) {
    k.fogTable = static_cast<BYTE>(rs[D3DRS_FOGTABLEMODE] & 3);
    // Table fog takes precedence over vertex fog, and range fog matters only for the latter.
    k.fogVertex = k.fogTable ? 0 : static_cast<BYTE>(rs[D3DRS_FOGVERTEXMODE] & 3);
    k.rangeFog = (k.fogVertex && rs[D3DRS_RANGEFOGENABLE]) ? 1 : 0;
  }
  k.specularEnable = rs[D3DRS_SPECULARENABLE] ? 1 : 0;
  k.flatShade = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? 1 : 0;
  k.alphaTest = rs[D3DRS_ALPHATESTENABLE] ? 1 : 0;
  k.alphaFunc = k.alphaTest ? static_cast<BYTE>(rs[D3DRS_ALPHAFUNC]) : 0;

  for (DWORD s = 0; s < D3DTEXTURE_SAMPLERS; ++s) {
    const auto& t = state.stageStates[s];
    // The first disabled stage ends the combiner, and an operation above D3DTOP_LERP ends it as
    // well. Later stages stay zero and do not affect the key.
    if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] > D3DTOP_LERP) break;
    ShaderStageKey& sk = k.stages[s];
    sk.colorOp = static_cast<BYTE>(t[D3DTSS_COLOROP]);
    // The mask keeps the source selector and the complement and alpha-replicate flags.
    sk.colorArg0 = static_cast<BYTE>(t[D3DTSS_COLORARG0] & 0x3f);
    sk.colorArg1 = static_cast<BYTE>(t[D3DTSS_COLORARG1] & 0x3f);
    sk.colorArg2 = static_cast<BYTE>(t[D3DTSS_COLORARG2] & 0x3f);
    sk.alphaOp =
        static_cast<BYTE>(t[D3DTSS_ALPHAOP] <= D3DTOP_LERP ? t[D3DTSS_ALPHAOP] : D3DTOP_DISABLE);
    sk.alphaArg0 = static_cast<BYTE>(t[D3DTSS_ALPHAARG0] & 0x3f);
    sk.alphaArg1 = static_cast<BYTE>(t[D3DTSS_ALPHAARG1] & 0x3f);
    sk.alphaArg2 = static_cast<BYTE>(t[D3DTSS_ALPHAARG2] & 0x3f);
    sk.resultArg = (t[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP ? 1 : 0;
    sk.texture = stageTextures[s];
    sk.texCoordSet = static_cast<BYTE>(t[D3DTSS_TEXCOORDINDEX] & 7);
    // The generation mode sits above the set number: 0x00020001 gives set 1 and mode 2.
    sk.texCoordGen = !fixedVertex ? 0 : static_cast<BYTE>((t[D3DTSS_TEXCOORDINDEX] >> 16) & 3);
    DWORD ttff = t[D3DTSS_TEXTURETRANSFORMFLAGS];
    // The count is in the low three bits and the projection flag is separate: D3DTTFF_COUNT3 |
    // D3DTTFF_PROJECTED gives count 3 and projected 1.
    sk.transformCount = !fixedVertex ? 0 : static_cast<BYTE>(ttff & 7);
    if (sk.transformCount > 4) sk.transformCount = 4;
    sk.projected = (!rhw && (ttff & D3DTTFF_PROJECTED)) ? 1 : 0;
    k.stageCount = static_cast<BYTE>(s + 1);
  }
  return k;
}

namespace {

// An argument that reads the lit diffuse alpha or the alpha the stages made of it, unchanged.
bool ZeroAlphaArgument(BYTE arg) {
  // A complement would turn alpha 0 into 1.
  if (arg & D3DTA_COMPLEMENT) return false;
  const BYTE source = arg & D3DTA_SELECTMASK;
  return source == D3DTA_DIFFUSE || source == D3DTA_CURRENT;
}

}  // namespace

bool AlphaZeroWithMaterialAlphaZero(const ShaderKey& k) {
  if (k.program != VertexProgramId::None || !k.lighting) return false;
  // The lit diffuse alpha is the material's unless a vertex colour stands for it.
  if ((k.diffuseSource == D3DMCS_COLOR1 && (k.fvf & D3DFVF_DIFFUSE)) ||
      (k.diffuseSource == D3DMCS_COLOR2 && (k.fvf & D3DFVF_SPECULAR)))
    return false;
  // Each stage must hand on zero alpha if it receives zero, which is what lets D3DTA_CURRENT count
  // as zero in the next one.
  for (int i = 0; i < k.stageCount; ++i) {
    const ShaderStageKey& st = k.stages[i];
    // A stage that writes to the temporary register is not followed, and a dot product replaces
    // alpha as well as colour.
    if (st.resultArg || st.colorOp == D3DTOP_DOTPRODUCT3) return false;
    switch (st.alphaOp) {
      case D3DTOP_DISABLE:
        break;
      case D3DTOP_SELECTARG1:
        if (!ZeroAlphaArgument(st.alphaArg1)) return false;
        break;
      case D3DTOP_SELECTARG2:
        if (!ZeroAlphaArgument(st.alphaArg2)) return false;
        break;
      case D3DTOP_MODULATE:
      case D3DTOP_MODULATE2X:
      case D3DTOP_MODULATE4X:
        // One zero factor is enough, and scaling the product by 2 or 4 keeps it zero.
        if (!ZeroAlphaArgument(st.alphaArg1) && !ZeroAlphaArgument(st.alphaArg2)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

bool SpecularIsBlack(const ShaderKey& k) {
  if (k.program != VertexProgramId::None) return false;
  // The specular term needs both a contributing light and a material colour, so the absence of
  // either makes it black.
  if (k.lighting) return k.specularLights == 0 || !k.specularMaterial;
  return !(k.fvf & D3DFVF_SPECULAR);
}
