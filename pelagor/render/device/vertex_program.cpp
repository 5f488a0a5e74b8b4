/*
 * Reads Direct3D 8 vertex shader token streams. A declaration becomes a list of elements with byte
 * offsets and a stride, while a function stream is not executed: it is searched for a comment that
 * names a built-in program, whose GLSL body stands in the table here. The id found that way is the
 * key for the lookups of name, body and inputs, which go through Find, and VertexProgramFunction
 * builds a stream that the parser accepts. Both parsers explain a failure through an optional
 * error string.
 */
#include "render/device/vertex_program.h"

#include <cstring>

namespace {

// The streams come without a length, so these limits end the scan when no end token turns up.
constexpr DWORD kMaxDeclarationTokens = 256;
constexpr DWORD kMaxFunctionTokens = 4096;

// A body is not complete GLSL: it relies on the helpers of kPrelude and on the v, c, oPos, oD0 and
// oT names that the shader source declares.
struct ProgramInfo {
  VertexProgramId id;
  const char* name;
  unsigned inputs;  // bit per input register
  const char* body;
};

// Helpers every program may use: D3D's dp4 rows and a length-safe normalise.
const char* kPrelude =
    "vec3 Unit(vec3 v) { float l = dot(v, v); return l > 0.0 ? v * inversesqrt(l) : v; }\n"
    "vec4 M4x4(vec4 v, int r) {\n"
    "  return vec4(dot(v, c[r]), dot(v, c[r + 1]), dot(v, c[r + 2]), dot(v, c[r + 3]));\n"
    "}\n"
    "vec3 M4x3(vec4 v, int r) { return vec3(dot(v, c[r]), dot(v, c[r + 1]), dot(v, c[r + 2])); }\n"
    "vec3 M3x3(vec3 v, int r) {\n"
    "  return vec3(dot(v, c[r].xyz), dot(v, c[r + 1].xyz), dot(v, c[r + 2].xyz));\n"
    "}\n";

// Bump mapping, point light. v0 position, v3 normal, v7 texture coordinate, v8 tangent.
// c0..c3 world (transposed), c8..c11 world-view-projection (transposed), c12 the
// negated light position, c32 (1,1,1,1), c33 (0.5,0.5,0.5,0.5).
const char* kBumpPoint =
    "void Program() {\n"
    "  vec3 T = Unit(M3x3(v8.xyz, 0));\n"
    "  vec3 N = Unit(M3x3(v3.xyz, 0));\n"
    "  vec3 B = cross(N, T);\n"
    "  vec3 wp = M4x3(vec4(v0.xyz, 1.0), 0);\n"
    "  vec3 L = Unit(-c[12].xyz - wp);\n"
    "  vec3 t = vec3(dot(L, T), dot(L, B), dot(L, N));\n"
    "  oD0 = (vec4(t, 1.0) + c[32]) * c[33];\n"
    "  oPos = M4x4(vec4(v0.xyz, 1.0), 8);\n"
    "  oT[0] = vec4(v7.xy, 0.0, 1.0);\n"
    "  oT[1] = vec4(v7.xy, 0.0, 1.0);\n"
    "}\n";

// Bump mapping, directional light: c12 is the unit vector towards the light. Set 0
// is the texture coordinate moved by the rows c15 and c16 (a scrolling map).
const char* kBumpDirectional =
    "void Program() {\n"
    "  vec3 T = Unit(M3x3(v8.xyz, 0));\n"
    "  vec3 N = Unit(M3x3(v3.xyz, 0));\n"
    "  vec3 B = cross(N, T);\n"
    "  vec3 L = Unit(c[12].xyz);\n"
    "  vec3 t = vec3(dot(L, T), dot(L, B), dot(L, N));\n"
    "  oD0 = (vec4(t, 1.0) + c[32]) * c[33];\n"
    "  oPos = M4x4(vec4(v0.xyz, 1.0), 8);\n"
    "  vec4 uv = vec4(v7.xy, 0.0, 1.0);\n"
    "  oT[0] = vec4(dot(uv, c[15]), dot(uv, c[16]), 0.0, 1.0);\n"
    "  oT[1] = uv;\n"
    "}\n";

// Fur and grass shells. v0 position, v3 normal, v7 texture coordinate. c0..c3
// world-view-projection (transposed), c4 the unit light vector, c5..c7 the inverse
// world, c15.x the shell offset along the normal and c15.y its alpha, c30 the wind.
const char* kFurShade =
    "void Program() {\n"
    "  vec4 p = vec4(v0.xyz + v3.xyz * c[15].x, 1.0);\n"
    "  oPos = M4x4(p, 0);\n"
    "  oT[1] = vec4(v7.xy + c[30].xy, 0.0, 1.0);\n"
    "  oT[0] = vec4(v7.x + c[30].x, v7.y, 0.0, 1.0);\n"
    "  vec3 N = Unit(M3x3(v3.xyz, 5));\n"
    "  oD0 = vec4(vec3(dot(N, c[4].xyz)), c[15].y);\n"
    "}\n";

// Toon shading. v0 position, v1 normal. c0..c3 world-view-projection (transposed),
// c4 the unit light vector, c5..c7 the inverse world, c10 the camera position,
// c11..c14 world (transposed), c15.x added to clip y. Set 0 is the lighting band,
// set 1 the silhouette lookup.
const char* kToonShade =
    "void Program() {\n"
    "  oPos = M4x4(vec4(v0.xyz, 1.0), 0);\n"
    "  oPos.y += c[15].x;\n"
    "  vec3 N = Unit(M3x3(v1.xyz, 5));\n"
    "  vec3 wp = M4x3(vec4(v0.xyz, 1.0), 11);\n"
    "  oT[0] = vec4(dot(N, c[4].xyz), 0.0, 0.0, 1.0);\n"
    "  oT[1] = vec4(dot(N, Unit(c[10].xyz - wp)), 0.0, 0.0, 1.0);\n"
    "}\n";

constexpr unsigned Reg(unsigned r) { return 1u << r; }

// Names are matched byte for byte, upper and lower case included. The register bits have to list
// the v registers the body reads, so change both together.
const ProgramInfo kPrograms[] = {
    {VertexProgramId::BumpPoint, "bump_point.nvv", Reg(0) | Reg(3) | Reg(7) | Reg(8), kBumpPoint},
    {VertexProgramId::BumpDirectional, "bump_directional.nvv", Reg(0) | Reg(3) | Reg(7) | Reg(8),
     kBumpDirectional},
    {VertexProgramId::FurShade, "FurShade.nvv", Reg(0) | Reg(3) | Reg(7), kFurShade},
    {VertexProgramId::ToonShade, "ToonShade.nvv", Reg(0) | Reg(1), kToonShade},
};

const ProgramInfo* Find(VertexProgramId id) {
  for (const ProgramInfo& p : kPrograms)
    if (p.id == id) return &p;
  return nullptr;
}

void SetError(std::string* error, const char* text) {
  // Callers may pass null when they do not want the text.
  if (error) *error = text;
}

}  // namespace

UINT VertexElementSize(DWORD type) {
  switch (type) {
    case D3DVSDT_FLOAT1:
      return 4;
    case D3DVSDT_FLOAT2:
      return 8;
    case D3DVSDT_FLOAT3:
      return 12;
    case D3DVSDT_FLOAT4:
      return 16;
    case D3DVSDT_D3DCOLOR:
    case D3DVSDT_UBYTE4:
    case D3DVSDT_SHORT2:
      return 4;
    case D3DVSDT_SHORT4:
      return 8;
    // Zero marks an unknown type; ParseVertexDeclaration rejects it on that value.
    default:
      return 0;
  }
}

bool ParseVertexDeclaration(const DWORD* tokens, VertexDeclaration* out, std::string* error) {
  if (!tokens || !out) {
    SetError(error, "no declaration");
    return false;
  }
  // Filled locally and moved out only at the end token, so a failed parse leaves *out as it was.
  VertexDeclaration d;
  bool stream0 = false;
  for (DWORD i = 0; i < kMaxDeclarationTokens; ++i) {
    const DWORD t = tokens[i];
    // Tested before the token kind, because the end marker would otherwise land in the default
    // case as an unsupported kind.
    if (t == D3DVSD_END()) {
      if (d.elements.empty()) {
        SetError(error, "the declaration binds no register");
        return false;
      }
      *out = std::move(d);
      return true;
    }
    switch (t >> D3DVSD_TOKENTYPESHIFT) {
      case D3DVSD_TOKEN_NOP:
        if (t != 0) {
          SetError(error, "malformed no-operation token");
          return false;
        }
        break;
      case D3DVSD_TOKEN_STREAM:
        // Everything below the three kind bits must be zero, which means stream 0 without flags.
        if ((t & 0x1FFFFFFFu) != 0) {
          SetError(error, "only stream 0 is supported");
          return false;
        }
        stream0 = true;
        break;
      case D3DVSD_TOKEN_STREAMDATA: {
        if (!stream0) {
          SetError(error, "stream data before a stream token");
          return false;
        }
        // Bits 16 to 19 count the DWORDs to pass over: a count of 3 adds 12 bytes to the stride
        // and binds no register.
        if (t & 0x10000000u) {  // skip
          d.stride += 4 * ((t >> 16) & 0xF);
          break;
        }
        const DWORD reg = t & 0x1F, type = (t >> 16) & 0xF;
        // The mask covers the bits outside the register and type fields, which must be clear. The
        // range check on reg also has to come before it is used as an index below.
        if ((t & 0x0FF0FFE0u) != 0 || reg >= kVertexInputRegisters ||
            VertexElementSize(type) == 0) {
          SetError(error, "bad register or data type");
          return false;
        }
        if (d.registerTypes[reg]) {
          SetError(error, "register bound twice");
          return false;
        }
        // The stride so far is this element's offset. FLOAT3 followed by D3DCOLOR gives offsets 0
        // and 12 and a stride of 16.
        d.elements.push_back({reg, type, d.stride});
        // Stored plus one because FLOAT1 has the code 0, and 0 has to mean that the register is
        // not bound.
        d.registerTypes[reg] = static_cast<BYTE>(type + 1);
        d.stride += VertexElementSize(type);
        break;
      }
      default:
        SetError(error, "declaration token kind not supported");
        return false;
    }
  }
  SetError(error, "declaration without an end token");
  return false;
}

VertexProgramId ParseVertexProgramFunction(const DWORD* tokens, std::string* error) {
  if (!tokens) {
    SetError(error, "no program");
    return VertexProgramId::None;
  }
  if (tokens[0] != D3DVS_VERSION(1, 0) && tokens[0] != D3DVS_VERSION(1, 1)) {
    SetError(error, "not a version 1.0 or 1.1 vertex program");
    return VertexProgramId::None;
  }
  VertexProgramId found = VertexProgramId::None;
  DWORD i = 1;
  while (i < kMaxFunctionTokens) {
    const DWORD t = tokens[i];
    if (t == D3DVS_END()) {
      if (found == VertexProgramId::None) SetError(error, "the program names no known program");
      return found;
    }
    // Comments are the only tokens accepted between version and end; a real instruction makes the
    // whole function fail, even after a name was found.
    if ((t & 0xFFFF) != D3DSIO_COMMENT) {
      SetError(error, "program instructions are not run: name a built-in program");
      return VertexProgramId::None;
    }
    const DWORD size = (t & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
    // Written as a subtraction so that a huge size cannot wrap round; i is below the limit here,
    // so the right side is not negative. Leaving the loop reports a missing end token.
    if (size > kMaxFunctionTokens - i - 1) break;
    const char* text = reinterpret_cast<const char*>(tokens + i + 1);
    const std::size_t bytes = static_cast<std::size_t>(size) * 4;
    // The search for the terminating zero stops at the end of the comment, so unterminated text is
    // not read past its payload.
    const std::size_t len = strnlen(text, bytes);
    // The first known name wins. Later comments are still walked, since the stream has to reach
    // its end token to count.
    for (const ProgramInfo& p : kPrograms)
      if (found == VertexProgramId::None && len == std::strlen(p.name) &&
          std::memcmp(text, p.name, len) == 0)
        found = p.id;
    i += 1 + size;
  }
  SetError(error, "program without an end token");
  return VertexProgramId::None;
}

std::vector<DWORD> VertexProgramFunction(const char* name) {
  const std::size_t len = std::strlen(name);
  // The extra word ensures a terminating zero. A name of 14 characters takes 4 words with two
  // bytes to spare; one of 12 also takes 4, the last being all zero.
  const DWORD words = static_cast<DWORD>(len / 4 + 1);  // with the terminating zero
  std::vector<DWORD> t;
  t.push_back(D3DVS_VERSION(1, 1));
  t.push_back(D3DSIO_COMMENT | (words << D3DSI_COMMENTSIZE_SHIFT));
  const std::size_t at = t.size();
  // The zero fill provides the terminator and padding, as the copy below brings over just the
  // characters.
  t.resize(at + words, 0);
  std::memcpy(t.data() + at, name, len);
  t.push_back(D3DVS_END());
  return t;
}

const char* VertexProgramName(VertexProgramId id) {
  const ProgramInfo* p = Find(id);
  return p ? p->name : "";
}

std::string VertexProgramBody(VertexProgramId id) {
  const ProgramInfo* p = Find(id);
  // The helpers go first because the body calls them. An id that is not in the table, None
  // included, gives empty text.
  return p ? std::string(kPrelude) + p->body : std::string();
}

unsigned VertexProgramInputs(VertexProgramId id) {
  const ProgramInfo* p = Find(id);
  return p ? p->inputs : 0;
}
