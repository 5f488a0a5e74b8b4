// GLSL 3.30 source of the vertex and fragment programs that reproduce the
// fixed-function pipeline for one shader key.
#pragma once

#include <string>

#include "render/device/shader_key.h"

// Vertex attribute locations used by the generated programs.
enum VertexAttrib : unsigned {
  kAttribPosition = 0,
  kAttribNormal = 2,
  kAttribPointSize = 3,
  kAttribDiffuse = 4,
  kAttribSpecular = 5,
  kAttribTex0 = 6  // sets 0..7 at 6..13
};

std::string VertexShaderSource(const ShaderKey& key);
std::string FragmentShaderSource(const ShaderKey& key);

// Components (1..4) of texture coordinate set `index` in a flexible vertex format.
int FvfTexCoordSize(DWORD fvf, DWORD index);
int FvfTexCoordCount(DWORD fvf);
// Bytes of one vertex of a flexible vertex format.
UINT FvfVertexSize(DWORD fvf);
