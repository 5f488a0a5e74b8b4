/*
 * Builds GL programs from shader keys and keeps them for reuse. Get searches the map and on a miss
 * calls Build, which generates both shader sources, links them, looks up the uniform locations and
 * ties the texture samplers to their units. The cache owns the results, so a pointer from Get is
 * valid until Clear or destruction.
 */
#include "render/device/shader_cache.h"

#include <epoxy/gl.h>

#include "render/device/gl_program.h"
#include "render/device/shader_source.h"

ShaderCache::~ShaderCache() { Clear(); }

void ShaderCache::Clear() {
  // Destroying a record does not free its GL program, so that is done here first; entries of
  // failed builds are null.
  for (auto& [key, p] : map_)
    if (p && p->program) glDeleteProgram(p->program);
  map_.clear();
}

ShaderProgram* ShaderCache::Get(const ShaderKey& key) {
  ++lookups_;
  auto it = map_.find(key);
  if (it != map_.end()) {
    ++hits_;
    return it->second.get();
  }
  std::unique_ptr<ShaderProgram> p = Build(key);
  // Taken before the move empties p. The record lives on the heap, so the pointer survives a
  // rehash of the map.
  ShaderProgram* raw = p.get();
  map_.emplace(key, std::move(p));  // a failed build is remembered as null too
  return raw;
}

std::unique_ptr<ShaderProgram> ShaderCache::Build(const ShaderKey& key) {
  GLuint prog = BuildGlProgram("fixed-function", VertexShaderSource(key),
                               FragmentShaderSource(key), &lastError_);
  if (!prog) return nullptr;
  ++programs_;
  auto p = std::make_unique<ShaderProgram>();
  p->program = prog;
  p->alphaZeroWithMaterial = AlphaZeroWithMaterialAlphaZero(key);
  auto loc = [prog](const char* name) { return glGetUniformLocation(prog, name); };
  p->wv = loc("uWV");
  p->proj = loc("uProj");
  p->normalMat = loc("uNormalMat");
  p->texMat = loc("uTexMat");
  p->matDiffuse = loc("uMatDiffuse");
  p->matAmbient = loc("uMatAmbient");
  p->matSpecular = loc("uMatSpecular");
  p->matEmissive = loc("uMatEmissive");
  p->matPower = loc("uMatPower");
  p->ambient = loc("uAmbient");
  p->lightPos = loc("uLightPos");
  p->lightDir = loc("uLightDir");
  p->lightDiffuse = loc("uLightDiffuse");
  p->lightSpecular = loc("uLightSpecular");
  p->lightAmbient = loc("uLightAmbient");
  p->lightAtt = loc("uLightAtt");
  p->lightSpot = loc("uLightSpot");
  p->clipPlane = loc("uClipPlane");
  p->fog = loc("uFog");
  p->fogColor = loc("uFogColor");
  p->viewport = loc("uViewport");
  p->tfactor = loc("uTFactor");
  p->alphaRef = loc("uAlphaRef");
  p->bumpMat = loc("uBumpMat");
  p->bumpLum = loc("uBumpLum");
  p->depthBias = loc("uDepthBias");
  p->constants = loc("c");
  // glUniform1i writes to the program in use, so this one must be current; it remains so after
  // Build returns.
  glUseProgram(prog);
  for (int i = 0; i < 4; ++i) {
    // Makes uTex0 to uTex3, each reading the unit of its own number. The value is stored in the
    // program, so setting it once is enough.
    char name[8] = {'u', 'T', 'e', 'x', static_cast<char>('0' + i), 0};
    GLint l = glGetUniformLocation(prog, name);
    if (l >= 0) glUniform1i(l, i);
  }
  return p;
}
