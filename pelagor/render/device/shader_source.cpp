/*
 * Builds GLSL text from one shader key by appending declarations and statements to a string, so
 * choices held in the key are settled while the text is made and values that vary between draws
 * stay uniforms. A key that names a vertex program takes its body from VertexProgramBody;
 * otherwise the vertex text follows the flexible vertex format. Both vertex paths write vDiffuse,
 * vSpecular, vFog and one vTex per stage, which the fragment text declares as inputs, so a linked
 * pair must come from the same key. The fragment text samples, combines the stages, then adds
 * specular, fog and the alpha test.
 */
#include "render/device/shader_source.h"

// GCC 12 reports a false overlap inside std::string concatenation at -O2 (-Wrestrict).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <string>

namespace {

std::string N(int v) { return std::to_string(v); }

bool HasNormal(DWORD fvf) { return (fvf & D3DFVF_NORMAL) != 0; }
bool HasDiffuse(DWORD fvf) { return (fvf & D3DFVF_DIFFUSE) != 0; }
bool HasSpecular(DWORD fvf) { return (fvf & D3DFVF_SPECULAR) != 0; }
// The position field is a code, not a set of flags, so it is compared whole under its mask. XYZB1
// (0x006) also contains the bit of XYZRHW (0x004), and a plain bit test would accept it.
bool IsRhw(DWORD fvf) { return (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW; }

// Has to start the text: GLSL allows nothing but white space and comments before the #version
// line.
const char* kCommon = "#version 330 core\n";

// The source of one material colour: the material, or a vertex colour when there is one.
std::string MaterialSource(int source, const char* material, DWORD fvf) {
  // A vertex colour is chosen only when the format carries it, so the text never names an
  // attribute that was not declared; the material uniform is the fallback.
  if (source == D3DMCS_COLOR1 && HasDiffuse(fvf)) return "aDiffuse";
  if (source == D3DMCS_COLOR2 && HasSpecular(fvf)) return "aSpecular";
  return material;
}

}  // namespace

int FvfTexCoordSize(DWORD fvf, DWORD index) {
  // Each set has two bits from bit 16 up, so set 3 sits in bits 22 and 23. The codes do not follow
  // the sizes: 0 means two components, 1 three, 2 four and 3 one. The index must stay below 8, or
  // the shift reaches the width of the DWORD.
  switch ((fvf >> (16 + 2 * index)) & 3) {
    case D3DFVF_TEXTUREFORMAT1:
      return 1;
    case D3DFVF_TEXTUREFORMAT3:
      return 3;
    case D3DFVF_TEXTUREFORMAT4:
      return 4;
    default:
      return 2;
  }
}

int FvfTexCoordCount(DWORD fvf) {
  // The count field can hold up to 15, but only eight sets have format bits, so the cap keeps
  // callers' loops inside the range FvfTexCoordSize can handle.
  int n = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  return n > 8 ? 8 : n;
}

namespace {

// A vertex program's stage: the declared registers as inputs, the program, and the
// same outputs and clip-space handling as the fixed-function stage.
std::string ProgramVertexSource(const ShaderKey& k) {
  std::string s = kCommon;
  // Every v register gets a name, bound or not, because a program body may read one that the
  // declaration leaves out. Such a register becomes a constant (0, 0, 0, 1), and a bound one uses
  // its register number as attribute location.
  for (DWORD r = 0; r < kVertexInputRegisters; ++r) {
    if (k.inputTypes[r])
      s += "layout(location=" + N(static_cast<int>(r)) + ") in vec4 v" + N(static_cast<int>(r)) +
           ";\n";
    else
      s += "const vec4 v" + N(static_cast<int>(r)) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
  }
  // These names are the contract with the bodies from VertexProgramBody. The outputs are globals
  // because Program() takes no arguments and returns nothing.
  s += "uniform vec4 c[" + N(static_cast<int>(kVertexShaderConstants)) +
       "];\n"
       "uniform vec4 uViewport; uniform float uDepthBias;\n"
       "vec4 oPos, oD0, oD1; vec4 oT[8]; float oFog;\n";
  const char* q = k.flatShade ? "flat " : "";
  s += std::string(q) + "out vec4 vDiffuse;\n" + q + "out vec4 vSpecular;\n";
  s += "out float vFog;\n";
  for (int i = 0; i < k.stageCount; ++i) s += "out vec4 vTex" + N(i) + ";\n";
  // GLSL needs names declared before use, so the body comes after the registers and constants and
  // before main, which calls it.
  s += VertexProgramBody(k.program);
  // Defaults are set before the call because a program writes just some outputs. The toon program
  // never writes oD0, for instance, so its diffuse colour stays white.
  s += "void main() {\n"
       "  oPos = vec4(0.0, 0.0, 0.0, 1.0); oD0 = vec4(1.0); oD1 = vec4(0.0); oFog = 1.0;\n"
       "  for (int i = 0; i < 8; ++i) oT[i] = vec4(0.0, 0.0, 0.0, 1.0);\n"
       "  Program();\n"
       "  vDiffuse = clamp(oD0, 0.0, 1.0);\n"
       "  vSpecular = clamp(oD1, 0.0, 1.0);\n";
  // Table fog is worked out per pixel and needs a distance, here clip w; otherwise the program's
  // own factor goes through, which is 1 (no fog) unless it was written.
  s += k.fogEnable && k.fogTable ? "  vFog = oPos.w;\n" : "  vFog = clamp(oFog, 0.0, 1.0);\n";
  for (int i = 0; i < k.stageCount; ++i)
    s += "  vTex" + N(i) + " = oT[" + N(k.stages[i].texCoordSet) + "];\n";
  // A pixel is 2 / width wide in normalised coordinates, so adding w / width shifts x by half a
  // pixel once GL divides by w: 1/640 on a 640 pixel viewport. The bias is scaled by w for the
  // same reason, to be a constant depth offset after the divide.
  s += "  vec4 clip = oPos;\n"
       "  clip.xy += vec2(clip.w, -clip.w) / uViewport.zw;\n"
       "  clip.z -= uDepthBias * clip.w;\n";
  // Direct3D depth runs from 0 to w and GL's default from -w to w. Without clip control z is
  // therefore remapped: 0 becomes -w and w stays w. Negating y also reverses the winding of
  // triangles on screen, which the culling state has to allow for.
  if (k.clipControl)
    s += "  gl_Position = vec4(clip.x, -clip.y, clip.z, clip.w);\n";
  else
    s += "  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);\n";
  s += "}\n";
  return s;
}

}  // namespace

// Writes inputs, uniforms, outputs and main in that order. Inside main, the position step declares
// clip and P, which fog, texture generation and clip planes read later, and clip goes through its
// last adjustments just before gl_Position is written.
std::string VertexShaderSource(const ShaderKey& k) {
  if (k.program != VertexProgramId::None) return ProgramVertexSource(k);
  const DWORD fvf = k.fvf;
  const bool rhw = IsRhw(fvf);
  const int texCount = FvfTexCoordCount(fvf);
  std::string s = kCommon;
  // The location numbers here repeat the VertexAttrib values of the header as literals, so a
  // change to one needs the same change to the other.
  s += "layout(location=0) in vec4 aPos;\n";
  if (HasNormal(fvf) && !rhw) s += "layout(location=2) in vec3 aNormal;\n";
  if (HasDiffuse(fvf)) s += "layout(location=4) in vec4 aDiffuse;\n";
  if (HasSpecular(fvf)) s += "layout(location=5) in vec4 aSpecular;\n";
  // Sets are declared vec4 whatever their size, as GL fills in absent components; the texture
  // coordinate step below picks out the ones the format really has.
  for (int i = 0; i < texCount; ++i)
    s += "layout(location=" + N(6 + i) + ") in vec4 aTex" + N(i) + ";\n";
  // uTexMat is indexed by stage number, so a stage with a transform has to be one of 0 to 3.
  s += "uniform mat4 uWV; uniform mat4 uProj; uniform mat3 uNormalMat; uniform mat4 uTexMat[4];\n"
       "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive; uniform float "
       "uMatPower;\n"
       "uniform vec4 uAmbient;\n"
       "uniform vec4 uLightPos[8], uLightDir[8], uLightDiffuse[8], uLightSpecular[8], "
       "uLightAmbient[8];\n"
       "uniform vec4 uLightAtt[8], uLightSpot[8];\n"
       "uniform vec4 uFog; uniform vec4 uViewport; uniform vec4 uClipPlane[6];\n"
       "uniform float uDepthBias;\n";
  const char* q = k.flatShade ? "flat " : "";
  s += std::string(q) + "out vec4 vDiffuse;\n" + q + "out vec4 vSpecular;\n";
  s += "out float vFog;\n";
  for (int i = 0; i < k.stageCount; ++i) s += "out vec4 vTex" + N(i) + ";\n";
  s += "void main() {\n";
  if (rhw) {
    // The fourth component holds 1/w, so it is inverted, with 1 standing in when it is zero.
    // Screen pixels become normalised coordinates and are multiplied by w, which GL's divide
    // undoes while interpolation stays perspective correct. With a viewport at x 0 and 640 wide, x
    // = 319.5 gives 320 / 640 * 2 - 1 = 0, the centre. P carries just the depth, for fog.
    s += "  float w = aPos.w != 0.0 ? 1.0 / aPos.w : 1.0;\n"
         "  vec2 ndc = vec2((aPos.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0,\n"
         "                  1.0 - (aPos.y + 0.5 - uViewport.y) / uViewport.w * 2.0);\n"
         "  vec4 clip = vec4(ndc * w, aPos.z * w, w);\n"
         "  vec3 P = vec3(0.0, 0.0, w);\n";
  } else {
    // The camera space position is kept apart from the projected one because lighting, fog and
    // clip planes all measure from it.
    s += "  vec4 pc = uWV * vec4(aPos.xyz, 1.0);\n"
         "  vec4 clip = uProj * pc;\n"
         "  vec3 P = pc.xyz;\n";
  }
  // Normal in camera space, not renormalised unless asked.
  if (!rhw) {
    if (HasNormal(fvf)) {
      s += "  vec3 Nn = uNormalMat * aNormal;\n";
      // The length test keeps a zero normal as it is, where normalize would divide by zero.
      if (k.normalizeNormals) s += "  if (dot(Nn, Nn) > 0.0) Nn = normalize(Nn);\n";
    } else {
      // A zero normal makes N.L zero, so a lit vertex without normals still gets the ambient and
      // emissive terms but no diffuse or specular light.
      s += "  vec3 Nn = vec3(0.0);\n";
    }
    // E points from the vertex to the viewer. Camera space looks along +z, so a viewer at infinity
    // is the constant (0, 0, -1), which also serves a local viewer when the vertex lies exactly at
    // the camera.
    s += std::string("  vec3 E = ") +
         (k.localViewer ? "(dot(P, P) > 0.0 ? normalize(-P) : vec3(0.0, 0.0, -1.0))"
                        : "vec3(0.0, 0.0, -1.0)") +
         ";\n";
  }
  // Colours.
  if (k.lighting) {
    // Lighting reads Nn and E, which are declared only for untransformed vertices, so a key must
    // not combine it with a pre-transformed position.
    s += "  vec4 Md = " + MaterialSource(k.diffuseSource, "uMatDiffuse", fvf) + ";\n";
    s += "  vec4 Ma = " + MaterialSource(k.ambientSource, "uMatAmbient", fvf) + ";\n";
    s += "  vec4 Ms = " + MaterialSource(k.specularSource, "uMatSpecular", fvf) + ";\n";
    s += "  vec4 Me = " + MaterialSource(k.emissiveSource, "uMatEmissive", fvf) + ";\n";
    s += "  vec3 la = vec3(0.0), ld = vec3(0.0), ls = vec3(0.0);\n";
    const bool black = SpecularIsBlack(k);
    for (int i = 0; i < 8; ++i) {
      int type = k.lightTypes[i];
      // An empty slot produces no text. The others keep their own index into the uniform arrays,
      // so gaps between lights do no harm.
      if (!type) continue;
      // A light without a specular colour, or a material without one, adds nothing to ls.
      const bool specular = !black && (k.specularLights & (1 << i));
      std::string I = N(i);
      // The braces give each light its own scope, as the names L, f and nl recur in every block.
      s += "  {\n";
      if (type == D3DLIGHT_DIRECTIONAL) {
        // The stored direction points away from the light and L has to point towards it. A
        // directional light has no distance, so its factor stays 1.
        s += "    vec3 L = -uLightDir[" + I + "].xyz; float f = 1.0;\n";
      } else {
        // The w of the position is the light's range, beyond which the factor is 0. Inside it the
        // factor is 1 / (x + y * dist + z * dist * dist): with attenuation (1, 0.5, 0) and a
        // distance of 2 that is 0.5. A denominator that is not positive gives 1 instead of a
        // division by zero.
        s += "    vec3 d = uLightPos[" + I +
             "].xyz - P; float dist = length(d);\n"
             "    vec3 L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);\n"
             "    float den = uLightAtt[" +
             I + "].x + uLightAtt[" + I + "].y * dist + uLightAtt[" + I +
             "].z * dist * dist;\n"
             "    float f = dist > uLightPos[" +
             I + "].w ? 0.0 : (den > 0.0 ? 1.0 / den : 1.0);\n";
        if (type == D3DLIGHT_SPOT) {
          // rho, ct and cp are cosines, so a larger value means nearer to the axis: full light
          // above ct, none at or below cp, and a power curve between. With ct 0.9, cp 0.7, rho 0.8
          // and exponent 2 the result is 0.5 squared, 0.25. The max keeps the divisor above zero
          // when both cones are equal.
          s += "    float rho = dot(-uLightDir[" + I +
               "].xyz, L);\n"
               "    float ct = uLightSpot[" +
               I + "].x, cp = uLightSpot[" + I +
               "].y;\n"
               "    float sp = rho > ct ? 1.0 : (rho <= cp ? 0.0 : pow(clamp((rho - cp) / max(ct - "
               "cp, 1e-6), 0.0, 1.0), uLightDir[" +
               I +
               "].w));\n"
               "    f *= sp;\n";
        }
      }
      // Ambient light is scaled by distance and cone but not by N.L, so it reaches surfaces turned
      // away from the light as well.
      s += "    float nl = max(dot(Nn, L), 0.0);\n"
           "    la += f * uLightAmbient[" +
           I +
           "].rgb;\n"
           "    ld += f * nl * uLightDiffuse[" +
           I + "].rgb;\n";
      // Specular light reaches only the side that faces the light (N.L > 0), and only
      // where the half vector leans towards the normal (N.H > 0), at power 0 too.
      if (specular)
        s += "    vec3 H = normalize(L + E);\n"
             "    float nh = dot(Nn, H);\n"
             "    float specTerm = nl > 0.0 && nh > 0.0 ? (uMatPower > 0.0 ? pow(nh, uMatPower) : "
             "1.0) : 0.0;\n"
             "    ls += f * specTerm * uLightSpecular[" +
             I + "].rgb;\n";
      s += "  }\n";
    }
    // Alpha comes from the diffuse source alone; no light changes it. Clamping happens once, after
    // the whole sum.
    s += "  vDiffuse = clamp(vec4(Me.rgb + uAmbient.rgb * Ma.rgb + la * Ma.rgb + ld * Md.rgb, "
         "Md.a), 0.0, 1.0);\n";
    s += black ? "  vSpecular = vec4(0.0, 0.0, 0.0, 1.0);\n"
               : "  vSpecular = clamp(vec4(ls * Ms.rgb, 1.0), 0.0, 1.0);\n";
  } else {
    // Without lighting a missing diffuse colour reads as white and a missing specular colour as
    // zero, which are neutral for the multiply and the add that may follow.
    s += std::string("  vDiffuse = ") + (HasDiffuse(fvf) ? "aDiffuse" : "vec4(1.0)") + ";\n";
    s += std::string("  vSpecular = ") + (HasSpecular(fvf) ? "aSpecular" : "vec4(0.0)") + ";\n";
  }
  // Fog: a depth for table fog, a factor for vertex fog, or the specular alpha.
  if (k.fogEnable && k.fogTable) {
    // Passes the distance on unchanged; FragmentShaderSource turns it into a factor for each
    // pixel.
    s += "  vFog = P.z;\n";
  } else if (k.fogEnable && k.fogVertex) {
    // uFog holds start, end and density in x, y and z, and a factor of 1 means no fog. Linear fog
    // from 10 to 50 at distance 20 gives (50 - 20) / 40 = 0.75. Equal start and end would divide
    // by zero, so that case is a hard step at the end distance.
    s += std::string("  float fd = ") + (k.rangeFog ? "length(P)" : "P.z") + ";\n";
    if (k.fogVertex == D3DFOG_LINEAR)
      s += "  vFog = uFog.y == uFog.x ? (fd < uFog.y ? 1.0 : 0.0) : clamp((uFog.y - fd) / (uFog.y "
           "- uFog.x), 0.0, 1.0);\n";
    else if (k.fogVertex == D3DFOG_EXP)
      s += "  vFog = clamp(exp(-uFog.z * fd), 0.0, 1.0);\n";
    else
      s += "  vFog = clamp(exp(-(uFog.z * fd) * (uFog.z * fd)), 0.0, 1.0);\n";
  } else if (k.fogEnable && HasSpecular(fvf)) {
    // Read from the attribute and not from vSpecular, whose alpha the lighting code has set to 1.
    s += "  vFog = aSpecular.a;\n";
  } else {
    s += "  vFog = 1.0;\n";
  }
  // Texture coordinates.
  for (int i = 0; i < k.stageCount; ++i) {
    const ShaderStageKey& st = k.stages[i];
    std::string I = N(i);
    std::string c;
    // Generated coordinates are in camera space. Cases 1 and 3 read Nn, so they need an
    // untransformed position.
    switch (st.texCoordGen) {
      case 1:
        c = "vec4(Nn, 1.0)";
        break;
      case 2:
        c = "vec4(P, 1.0)";
        break;
      case 3:
        // reflect expects a vector going towards the surface, hence -E. Nn may still have another
        // length here, so it is normalised unless it is zero.
        c = "vec4(reflect(-E, dot(Nn, Nn) > 0.0 ? normalize(Nn) : Nn), 1.0)";
        break;
      default: {
        int set = st.texCoordSet;
        // A set the vertex does not have reads as (0, 0), in the same layout as a two-component
        // set.
        if (set >= texCount) {
          c = "vec4(0.0, 0.0, 1.0, 0.0)";
        } else {
          std::string a = "aTex" + N(set);
          // The component after the last real one is set to 1, as in (u, v, 1, 0) for two, so a
          // texture matrix adds the column multiplied by that 1 as its translation.
          switch (FvfTexCoordSize(fvf, static_cast<DWORD>(set))) {
            case 1:
              c = "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
              break;
            case 3:
              c = "vec4(" + a + ".xyz, 1.0)";
              break;
            case 4:
              c = a;
              break;
            default:
              c = "vec4(" + a + ".xy, 1.0, 0.0)";
              break;
          }
        }
      }
    }
    // The count matters here only as zero or not zero; its value picks the divisor for projected
    // stages in the fragment program.
    if (st.transformCount) c = "(uTexMat[" + I + "] * " + c + ")";
    s += "  vTex" + I + " = " + c + ";\n";
  }
  // User clip planes, moved into camera space by the device.
  for (int i = 0; i < 6; ++i)
    if (k.clipPlanes & (1 << i))
      s += "  gl_ClipDistance[" + N(i) + "] = dot(vec4(P, 1.0), uClipPlane[" + N(i) + "]);\n";
  // Pixel centres sit on integer screen coordinates, half a pixel before GL's: move
  // transformed vertices by half a pixel (pre-transformed ones were moved above).
  if (!rhw) s += "  clip.xy += vec2(clip.w, -clip.w) / uViewport.zw;\n";
  // A depth bias for lines and points (filled polygons get GL's polygon offset).
  s += "  clip.z -= uDepthBias * clip.w;\n";
  // Has to match the end of ProgramVertexSource, so that draws with and without a vertex program
  // agree in depth and orientation.
  if (k.clipControl)
    s += "  gl_Position = vec4(clip.x, -clip.y, clip.z, clip.w);\n";
  else
    s += "  gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);\n";
  s += "}\n";
  return s;
}

namespace {

// The vec4 an argument reads, with its modifiers applied.
std::string Arg(int arg, int stage) {
  std::string v;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      v = "diffuse";
      break;
    case D3DTA_CURRENT:
      v = "current";
      break;
    case D3DTA_TEXTURE:
      v = "t" + N(stage);
      break;
    case D3DTA_TFACTOR:
      v = "uTFactor";
      break;
    case D3DTA_SPECULAR:
      v = "specular";
      break;
    case D3DTA_TEMP:
      v = "temp";
      break;
    // A selector not listed above reads the running colour.
    default:
      v = "current";
      break;
  }
  // Replication comes before the complement, so both flags together give 1 - alpha in all
  // components. The result stays a vec4 in brackets, to which Op can append .rgb or .a.
  if (arg & D3DTA_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
  if (arg & D3DTA_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
  return "(" + v + ")";
}

// The expression of one operation on the colour (rgb) or alpha component.
std::string Op(int op, const std::string& b0, const std::string& b1, const std::string& b2,
               int stage, bool alpha) {
  // The arguments are whole vec4 expressions, since some operations need the alpha of an argument
  // while working on its colour. The returned text has no outer brackets and no clamp; the caller
  // puts it straight into clamp(), which is where sums and the 2X and 4X forms saturate.
  const std::string T = alpha ? "float" : "vec3";
  const std::string c = alpha ? ".a" : ".rgb";
  const std::string a0 = b0 + c, a1 = b1 + c, a2 = b2 + c;
  const std::string tex = "t" + N(stage);
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a1;
    case D3DTOP_SELECTARG2:
      return a2;
    case D3DTOP_MODULATE:
      return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
      return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
      return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
      return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
      // Treats 0.5 as zero, so an argument can darken as well as brighten: 0.7 and 0.6 give 0.8,
      // 0.7 and 0.3 give 0.5.
      return a1 + " + " + a2 + " - " + T + "(0.5)";
    case D3DTOP_ADDSIGNED2X:
      return "2.0 * (" + a1 + " + " + a2 + " - " + T + "(0.5))";
    case D3DTOP_SUBTRACT:
      return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
      // Inputs between 0 and 1 cannot exceed 1 here: 0.5 and 0.5 give 0.75.
      return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
      // An alpha of 1 selects argument 1 and an alpha of 0 argument 2; the other blend operations
      // keep this order.
      return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
      return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
      return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
      // Argument 1 is taken as already multiplied by its alpha, so only argument 2 is scaled.
      return a1 + " + " + a2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_PREMODULATE:
      // The premod variable is declared by FragmentShaderSource just before the statement that
      // uses this expression.
      return a1 + " * premod" + N(stage) + c;
    // The four "add" forms are colour operations; as alpha operations they select argument 1.
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      return alpha ? a1 : a1 + " + " + b1 + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
      return alpha ? a1 : a1 + " * " + a2 + " + vec3(" + b1 + ".a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
      return alpha ? a1 : "(1.0 - " + b1 + ".a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
      return alpha ? a1 : "(vec3(1.0) - " + a1 + ") * " + a2 + " + vec3(" + b1 + ".a)";
    // A bump stage perturbs the next stage's coordinates and passes the colour on.
    case D3DTOP_BUMPENVMAP:
    case D3DTOP_BUMPENVMAPLUMINANCE:
      return std::string("current") + c;
    case D3DTOP_DOTPRODUCT3:
      // Arguments hold vectors packed into 0..1. Unpacking both as 2x - 1 puts a factor of 4 in
      // front of the dot product: (1, 0.5, 0.5) with itself gives 4 * 0.25 = 1.
      return T + "(4.0 * dot(" + b1 + ".rgb - vec3(0.5), " + b2 + ".rgb - vec3(0.5)))";
    case D3DTOP_MULTIPLYADD:
      return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
      // Argument 0 is the weight of argument 1 against argument 2.
      return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
      return std::string("current") + c;
  }
}

}  // namespace

std::string FragmentShaderSource(const ShaderKey& k) {
  std::string s = kCommon;
  const char* q = k.flatShade ? "flat " : "";
  // Names, types and the flat qualifier repeat the vertex outputs; both sides derive them from
  // flatShade and stageCount.
  s += std::string(q) + "in vec4 vDiffuse;\n" + q + "in vec4 vSpecular;\n";
  s += "in float vFog;\n";
  for (int i = 0; i < k.stageCount; ++i) {
    s += "in vec4 vTex" + N(i) + ";\n";
    if (k.stages[i].texture == StageTexture::Cube)
      s += "uniform samplerCube uTex" + N(i) + ";\n";
    else if (k.stages[i].texture == StageTexture::Tex2D)
      s += "uniform sampler2D uTex" + N(i) + ";\n";
  }
  // current starts as the diffuse colour, so the first stage reads that when it asks for the
  // current one, and with no stages it is the result.
  s +=
      "uniform vec4 uTFactor; uniform float uAlphaRef; uniform vec4 uFog; uniform vec4 uFogColor;\n"
      "uniform vec4 uBumpMat[4]; uniform vec4 uBumpLum[4];\n"
      "out vec4 fragColor;\n"
      "void main() {\n"
      "  vec4 diffuse = vDiffuse;\n"
      "  vec4 specular = vSpecular;\n"
      "  vec4 current = diffuse;\n"
      "  vec4 temp = vec4(0.0);\n";
  // Sample the textures in stage order: a bump stage offsets the next stage's coordinates.
  for (int i = 0; i < k.stageCount; ++i) {
    const ShaderStageKey& st = k.stages[i];
    std::string I = N(i);
    std::string coord = "vTex" + I;
    // The divisor is the last component the transform yields: a count of 3 divides by z, and no
    // transform divides by w. Entry 0 of comp is never picked because 0 is turned into 4 first. A
    // zero divisor is replaced by 1.
    if (st.projected) {
      int c = st.transformCount ? st.transformCount : 4;
      const char* comp[] = {"x", "x", "y", "z", "w"};
      coord = "(" + coord + " / (" + coord + "." + comp[c] + " != 0.0 ? " + coord + "." + comp[c] +
              " : 1.0))";
    }
    // Stage 0 has no predecessor; the test on i comes first so that stages[-1] is not read.
    bool bumpBefore = i > 0 && (k.stages[i - 1].colorOp == D3DTOP_BUMPENVMAP ||
                                k.stages[i - 1].colorOp == D3DTOP_BUMPENVMAPLUMINANCE);
    if (st.texture == StageTexture::Tex2D) {
      std::string uv = coord + ".xy";
      if (bumpBefore) {
        std::string P = N(i - 1);
        // mat2 is filled by columns, so red scales the xy pair and green the zw pair. A matrix of
        // (0.1, 0, 0, 0.1) and a sample of (0.5, -0.2) move the coordinates by (0.05, -0.02).
        uv = "(" + uv + " + mat2(uBumpMat[" + P + "].xy, uBumpMat[" + P + "].zw) * t" + P + ".rg)";
      }
      s += "  vec4 t" + I + " = texture(uTex" + I + ", " + uv + ");\n";
    } else if (st.texture == StageTexture::Cube) {
      s += "  vec4 t" + I + " = texture(uTex" + I + ", " + coord + ".xyz);\n";
    } else {
      // A stage without a texture reads white.
      s += "  vec4 t" + I + " = vec4(1.0);\n";
    }
    if (bumpBefore && k.stages[i - 1].colorOp == D3DTOP_BUMPENVMAPLUMINANCE) {
      // The blue of the bump sample, scaled and offset, dims the colour of this sample; its alpha
      // is left alone.
      std::string P = N(i - 1);
      s += "  t" + I + ".rgb *= clamp(t" + P + ".b * uBumpLum[" + P + "].x + uBumpLum[" + P +
           "].y, 0.0, 1.0);\n";
    }
  }
  for (int i = 0; i < k.stageCount; ++i) {
    const ShaderStageKey& st = k.stages[i];
    std::string I = N(i);
    // Premodulate multiplies by the next stage's sample, which exists already because sampling was
    // finished in the loop above. The last stage has no next one and uses white.
    if (st.colorOp == D3DTOP_PREMODULATE)
      s += "  vec4 premod" + I + " = " +
           (i + 1 < k.stageCount ? "t" + N(i + 1) : std::string("vec4(1.0)")) + ";\n";
    std::string dest = st.resultArg ? "temp" : "current";
    std::string c =
        Op(st.colorOp, Arg(st.colorArg0, i), Arg(st.colorArg1, i), Arg(st.colorArg2, i), i, false);
    std::string a;
    // The dot product also fills alpha, whatever the alpha operation says. r is written before q
    // below, so its red can be read.
    if (st.colorOp == D3DTOP_DOTPRODUCT3) {
      a = "r" + I + ".r";
    } else if (st.alphaOp == D3DTOP_DISABLE) {
      a = dest + ".a";  // alpha passes through unchanged
    } else {
      // Declared here only if the colour operation has not done so, since a second declaration of
      // the same name would not compile.
      if (st.alphaOp == D3DTOP_PREMODULATE && st.colorOp != D3DTOP_PREMODULATE)
        s += "  vec4 premod" + I + " = " +
             (i + 1 < k.stageCount ? "t" + N(i + 1) : std::string("vec4(1.0)")) + ";\n";
      a = Op(st.alphaOp, Arg(st.alphaArg0, i), Arg(st.alphaArg1, i), Arg(st.alphaArg2, i), i, true);
    }
    // Colour and alpha go into r and q first, so the alpha expression still reads the old current
    // or temp; only then is the destination replaced.
    s += "  vec3 r" + I + " = clamp(" + c + ", 0.0, 1.0);\n";
    s += "  float q" + I + " = clamp(" + a + ", 0.0, 1.0);\n";
    s += "  " + dest + " = vec4(r" + I + ", q" + I + ");\n";
  }
  // A black specular colour adds nothing: the sum is clamped as it would have been, and the
  // interpolated specular colour is not read (nor passed on) for it.
  if (k.specularEnable)
    s += SpecularIsBlack(k) ? "  current.rgb = clamp(current.rgb, 0.0, 1.0);\n"
                            : "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
  if (k.fogEnable) {
    // For table fog vFog is a distance and the factor is computed here; otherwise it already is
    // the factor and is just clamped.
    if (k.fogTable == D3DFOG_LINEAR)
      s += "  float fogF = uFog.y == uFog.x ? (vFog < uFog.y ? 1.0 : 0.0) : clamp((uFog.y - vFog) "
           "/ (uFog.y - uFog.x), 0.0, 1.0);\n";
    else if (k.fogTable == D3DFOG_EXP)
      s += "  float fogF = clamp(exp(-uFog.z * vFog), 0.0, 1.0);\n";
    else if (k.fogTable == D3DFOG_EXP2)
      s += "  float fogF = clamp(exp(-(uFog.z * vFog) * (uFog.z * vFog)), 0.0, 1.0);\n";
    else
      s += "  float fogF = clamp(vFog, 0.0, 1.0);\n";
    // A factor of 1 keeps the pixel and 0 gives pure fog colour. Specular has been added by now,
    // so highlights fade too; alpha is not touched.
    s += "  current.rgb = mix(uFogColor.rgb, current.rgb, fogF);\n";
  }
  if (k.alphaTest) {
    // Alpha is rounded to a whole step of 0..255 so that the equality tests can hold: 0.5 becomes
    // floor(128.0) = 128. uAlphaRef has to be on the same scale.
    s += "  float av = floor(current.a * 255.0 + 0.5);\n";
    const char* cmp = nullptr;
    switch (k.alphaFunc) {
      case D3DCMP_NEVER:
        cmp = "false";
        break;
      case D3DCMP_LESS:
        cmp = "av < uAlphaRef";
        break;
      case D3DCMP_EQUAL:
        cmp = "av == uAlphaRef";
        break;
      case D3DCMP_LESSEQUAL:
        cmp = "av <= uAlphaRef";
        break;
      case D3DCMP_GREATER:
        cmp = "av > uAlphaRef";
        break;
      case D3DCMP_NOTEQUAL:
        cmp = "av != uAlphaRef";
        break;
      case D3DCMP_GREATEREQUAL:
        cmp = "av >= uAlphaRef";
        break;
      default:
        cmp = "true";
        break;
    }
    // The comparison says which pixels stay, so it is negated for the discard.
    s += std::string("  if (!(") + cmp + ")) discard;\n";
  }
  s += "  fragColor = current;\n}\n";
  return s;
}

UINT FvfVertexSize(DWORD fvf) {
  UINT size = 0;
  // The blended layouts are three floats plus one to five further values of four bytes each. An
  // unknown position code adds nothing.
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      size = 12;
      break;
    case D3DFVF_XYZRHW:
      size = 16;
      break;
    case D3DFVF_XYZB1:
      size = 16;
      break;
    case D3DFVF_XYZB2:
      size = 20;
      break;
    case D3DFVF_XYZB3:
      size = 24;
      break;
    case D3DFVF_XYZB4:
      size = 28;
      break;
    case D3DFVF_XYZB5:
      size = 32;
      break;
    default:
      break;
  }
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  // Four bytes for each component of each set. Position, normal and one two-component set make 12
  // + 12 + 8 = 32.
  for (int i = 0; i < FvfTexCoordCount(fvf); ++i)
    size += 4 * static_cast<UINT>(FvfTexCoordSize(fvf, static_cast<DWORD>(i)));
  return size;
}
