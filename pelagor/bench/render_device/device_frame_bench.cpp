// One frame of 500 lit, fogged, textured meshes of 1,000 triangles each at 1024 x 768,
// drawn through the device (states changing between meshes) and by a hand-written GL
// program with one fixed shader, in the same run.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "render/device/d3d8.h"
#include "render/device/egl_context.h"
#include "bench/bench_device.h"

namespace {

// Times the same 500-mesh frame twice, through the Direct3D 8 style device and through direct
// OpenGL calls, and prints the ratio. MakeGrid, World, Projection and Checker feed both scenes, so
// shape, placement and textures agree; materials, lights and fog are written out separately in
// each scene and have to be changed in both. Each benchmark runs Init, one untimed Frame, a pixel
// count, the timed frames and then Done. The reporter stores the two times in globals as runs are
// reported, and main divides them at the end.
constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kMeshes = 500;
constexpr int kCols = 25, kRows = 20;  // 500 quads = 1,000 triangles per mesh

// The layout is 32 bytes: position at 0, normal at 12, texture coordinates at 24. The device reads
// it as vertex format 0x112 and the GL path by literal offsets, so a moved or added field must be
// followed in both.
struct Vertex {
  float x, y, z, nx, ny, nz, u, v;
};

// Appends 26 x 21 = 546 vertices, row by row from the top left, then 3,000 indices. The indices
// count from 0, so the vertex vector must come in empty.
void MakeGrid(std::vector<Vertex>* vertices, std::vector<WORD>* indices) {
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kCols; ++c) {
      float x = c / float(kCols) - 0.5f, y = 0.5f - r / float(kRows);
      float z = 0.05f * std::sin(x * 12) * std::cos(y * 9);
      float nx = -0.6f * std::cos(x * 12) * std::cos(y * 9),
            ny = 0.45f * std::sin(x * 12) * std::sin(y * 9);
      float len = std::sqrt(nx * nx + ny * ny + 1);
      vertices->push_back(
          {x, y, z, nx / len, ny / len, -1 / len, c / float(kCols), r / float(kRows)});
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      // The corners are a, b above d, e. The first quad gives 0, 1, 26 and 26, 1, 27, both
      // clockwise seen from the -z side, which back-face culling relies on. The largest index is
      // 545, well inside a WORD.
      WORD a = WORD(r * (kCols + 1) + c), b = WORD(a + 1), d = WORD(a + kCols + 1), e = WORD(d + 1);
      for (WORD i : {a, b, d, d, b, e}) indices->push_back(i);
    }
}

// Builds a row-vector matrix: a turn of 0.3 * i radians about z, a uniform scale of 1.5 and the
// translation in the fourth row. HandScene::Frame divides by that same 1.5 squared for its
// normals, so the scale must stay uniform and equal in both places.
D3DMATRIX World(int i) {
  D3DMATRIX m{};
  float a = 0.3f * i;
  m._11 = std::cos(a) * 1.5f;
  m._12 = std::sin(a) * 1.5f;
  m._21 = -std::sin(a) * 1.5f;
  m._22 = std::cos(a) * 1.5f;
  m._33 = 1.5f;
  // Mesh 30 is in column 5 and row 1, so it lands at x = (5 - 12) * 1.1 = -7.7, y = (1 - 10) * 0.9
  // = -8.1 and z = 8 + 2 * 3 = 14.
  m._41 = (i % kCols - kCols / 2) * 1.1f;
  m._42 = (i / kCols % kRows - kRows / 2) * 0.9f;
  m._43 = 8.0f + (i % 7) * 3.0f;
  m._44 = 1;
  return m;
}

// Left-handed perspective with 0.6 radians as half the vertical angle. Depth runs from 0 to 1: z =
// 1 gives 0, and z = 100 gives 100 / 100 = 1 after the divide by w, which is z.
D3DMATRIX Projection() {
  float zn = 1, zf = 100, ys = 1 / std::tan(0.6f);
  D3DMATRIX p{};
  // The float factor comes first, so the division is done in floats; kHeight / kWidth by itself
  // would be an integer 0.
  p._11 = ys * kHeight / kWidth;
  p._22 = ys;
  p._33 = zf / (zf - zn);
  p._34 = 1;
  p._43 = -zn * zf / (zf - zn);
  return p;
}

// Render states take a DWORD, so a float setting is passed as its bit pattern: 10.0f goes in as
// 0x41200000, not as the integer 10.
DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

std::vector<D3DCOLOR> Checker(D3DCOLOR a, D3DCOLOR b) {
  std::vector<D3DCOLOR> t(64 * 64);
  // Squares are 8 pixels wide. Pixel 0 gives 0 + 0, even, so b; pixel 8 gives 0 + 1, odd, so a;
  // pixel 512, the start of row 8, gives 1 + 0 and again a.
  for (int i = 0; i < 64 * 64; ++i) t[i] = ((i / 64 / 8 + i % 64 / 8) % 2) ? a : b;
  return t;
}

// Zero means that the benchmark has not reported; main prints the ratio only when both times are
// above zero.
double g_deviceMs = 0, g_handMs = 0, g_hitRate = 0;

// ---- through the device -------------------------------------------------------------------

struct DeviceScene {
  // These are plain reference-counted pointers with no destructor behind them, so Done has to be
  // called to release them.
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  IDirect3DTexture8* tex[2] = {};
  // Counts over the life of the scene, the untimed first frame included.
  int failedDraws = 0;

  // Pixels that differ from the background (to check that both paths draw the same).
  int CoveredPixels() {
    // GetBackBuffer hands out a reference, given back by the Release below. If the lock fails the
    // count stays 0.
    IDirect3DSurface8* bb = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DLOCKED_RECT lr;
    int n = 0;
    if (bb->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) {
          // The bytes lie in the order blue, green, red, so the clear colour 0xff304050 reads as
          // 50 40 30. The fourth byte is not compared, which keeps alpha differences between the
          // meshes out of the count. Rows are stepped by Pitch, which may exceed 4 * kWidth.
          const BYTE* p = static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * 4;
          n += (p[0] != 0x50 || p[1] != 0x40 || p[2] != 0x30) ? 1 : 0;
        }
      bb->UnlockRect();
    }
    bb->Release();
    return n;
  }

  bool Init() {
    if (!CreateBenchDevice(&d3d, &dev, kWidth, kHeight)) return false;
    std::vector<Vertex> v;
    std::vector<WORD> idx;
    MakeGrid(&v, &idx);
    dev->CreateVertexBuffer(UINT(v.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY, 0x112,
                            D3DPOOL_MANAGED, &vb);
    BYTE* p;
    // A size of 0 locks the whole buffer. The pointer p is reused for the index buffer once this
    // one is unlocked.
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v.data(), v.size() * sizeof(Vertex));
    vb->Unlock();
    dev->CreateIndexBuffer(UINT(idx.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                           D3DPOOL_MANAGED, &ib);
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, idx.data(), idx.size() * 2);
    ib->Unlock();
    for (int t = 0; t < 2; ++t) {
      dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex[t]);
      D3DLOCKED_RECT lr;
      tex[t]->LockRect(0, &lr, nullptr, 0);
      auto c = Checker(t ? 0xffc0a080 : 0xff80c0ff, 0xff404040);
      // Copied row by row because the pitch of the locked texture may be larger than the 64 * 4 =
      // 256 bytes of a row.
      for (int y = 0; y < 64; ++y)
        std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &c[y * 64], 256);
      tex[t]->UnlockRect(0);
    }
    return true;
  }

  // Sets the frame-wide states once, then changes world matrix, material, texture, specular switch
  // and alpha operation before each of the 500 draws. That per-mesh traffic is what the comparison
  // with the hand-written path measures.
  void Frame() {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff304050, 1.0f, 0);
    dev->BeginScene();
    D3DMATRIX view{};
    view._11 = view._22 = view._33 = view._44 = 1;
    D3DMATRIX proj = Projection();
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    D3DLIGHT8 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.8f, 0.8f, 0.7f, 1};
    sun.Specular = {1, 1, 1, 1};
    sun.Direction = {0.3f, -0.5f, 0.8f};
    // Its Specular stays zero from the braces, which is why the hand-written shader works out a
    // highlight for the sun alone.
    D3DLIGHT8 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.3f, 0.5f, 1, 1};
    lamp.Position = {0, 0, 10};
    // The hand-written shader has no range test. The meshes stay within about 24 units of the
    // lamp, so the cut-off at 50 touches none of them; moving meshes farther out would make the
    // two pictures differ.
    lamp.Range = 50;
    lamp.Attenuation0 = 0.5f;
    lamp.Attenuation1 = 0.05f;
    dev->SetLight(0, &sun);
    dev->SetLight(1, &lamp);
    dev->LightEnable(0, TRUE);
    dev->LightEnable(1, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    dev->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Fog and clear colour are both 0x304050, so distant meshes fade into the background.
    dev->SetRenderState(D3DRS_FOGCOLOR, 0x00304050);
    dev->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    dev->SetRenderState(D3DRS_FOGSTART, Bits(10));
    dev->SetRenderState(D3DRS_FOGEND, Bits(30));
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetStreamSource(0, vb, sizeof(Vertex));
    dev->SetIndices(ib, 0);
    // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline with that
    // layout: position, normal and one texture coordinate set.
    dev->SetVertexShader(0x112);
    for (int i = 0; i < kMeshes; ++i) {
      D3DMATRIX w = World(i);
      dev->SetTransform(D3DTS_WORLD, &w);
      D3DMATERIAL8 m{};
      // Red takes 0.5, 0.75 or 1 and blue runs from 0.5 to 1 in steps of 0.125. The products are
      // floats before the division, so nothing is cut to an integer.
      m.Diffuse = {0.5f + 0.5f * (i % 3) / 2, 0.7f, 0.5f + 0.5f * (i % 5) / 4, 1};
      m.Ambient = m.Diffuse;
      m.Specular = {0.5f, 0.5f, 0.5f, 1};
      m.Power = 12;
      dev->SetMaterial(&m);
      dev->SetTexture(0, tex[i % 2]);
      // The specular switch has a period of 3 and the alpha operation one of 4, so the pairs of
      // the two repeat every 12 meshes.
      dev->SetRenderState(D3DRS_SPECULARENABLE, i % 3 == 0);
      dev->SetTextureStageState(0, D3DTSS_ALPHAOP, i % 4 == 0 ? D3DTOP_DISABLE : D3DTOP_SELECTARG1);
      if (FAILED(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, (kCols + 1) * (kRows + 1), 0,
                                           kCols * kRows * 2)))
        ++failedDraws;
    }
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    // Waits for the GL work of the frame, so that its cost falls into the iteration that issued
    // it; the hand-written path ends the same way.
    glFinish();  // the device's context is current after Present
  }

  // Unbinds texture, vertex buffer and indices first, because the device holds references to what
  // is bound; then releases the resources, the device and last the Direct3D object.
  void Done() {
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0);
    dev->SetIndices(nullptr, 0);
    for (auto* t : tex)
      if (t) t->Release();
    if (vb) vb->Release();
    if (ib) ib->Release();
    if (dev) dev->Release();
    if (d3d) d3d->Release();
  }
};

// ---- by hand ------------------------------------------------------------------------------

const char* kVertex = R"(#version 330 core
layout(location=0) in vec3 aPos; layout(location=2) in vec3 aNormal; layout(location=6) in vec2 aTex;
uniform mat4 uWV; uniform mat4 uProj; uniform mat3 uNormalMat;
uniform vec4 uMatDiffuse, uMatSpecular; uniform float uPower; uniform vec3 uAmbient;
uniform vec3 uSunDir, uSunColor, uLampPos, uLampColor;
out vec4 vDiffuse; out vec3 vSpecular; out vec2 vTex; out float vDepth;
void main() {
  vec4 pc = uWV * vec4(aPos, 1.0);
  vec3 N = uNormalMat * aNormal, E = normalize(-pc.xyz);
  vec3 L = -uSunDir;
  vec3 d = uLampPos - pc.xyz; float dist = length(d); vec3 L2 = d / dist;
  float att = 1.0 / (0.5 + 0.05 * dist);
  vec3 diff = uAmbient * uMatDiffuse.rgb + uSunColor * uMatDiffuse.rgb * max(dot(N, L), 0.0)
            + att * uLampColor * uMatDiffuse.rgb * max(dot(N, L2), 0.0);
  vec3 specTerm = uMatSpecular.rgb * pow(max(dot(N, normalize(L + E)), 0.0), uPower);
  vDiffuse = clamp(vec4(diff, uMatDiffuse.a), 0.0, 1.0); vSpecular = clamp(specTerm, 0.0, 1.0);
  vTex = aTex; vDepth = pc.z;
  vec4 clip = uProj * pc;
  gl_Position = vec4(clip.x, -clip.y, clip.z, clip.w);
})";
// The highlight is added after the texture is applied, so the checker pattern does not tint it.
// The fog factor is 1 at the near distance uFog.x and 0 at uFog.y: with 10 and 30, a depth of 14
// gives 16 / 20 = 0.8 of the lit colour.
const char* kFragment = R"(#version 330 core
in vec4 vDiffuse; in vec3 vSpecular; in vec2 vTex; in float vDepth;
uniform sampler2D uTex; uniform vec3 uFogColor; uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vTex) * vDiffuse;
  c.rgb = clamp(c.rgb + vSpecular, 0.0, 1.0);
  float f = clamp((uFog.y - vDepth) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, c.rgb, f), c.a);
})";

// Init leaves the program, vertex array, depth and cull states bound in the scene's own context,
// and Frame relies on finding them there. The GL names belong to that context, so Done deletes
// them before it lets the context go.
struct HandScene {
  std::unique_ptr<EglContext> ctx;
  GLuint prog = 0, vao = 0, vbo = 0, ibo = 0, fbo = 0, color = 0, depth = 0, tex[2] = {};
  GLint uWV = -1, uNormalMat = -1, uDiffuse = -1, uSpecular = -1, uPower = -1;

  bool Init() {
    ctx = EglContext::Create(false, nullptr);
    if (!ctx || !ctx->MakeCurrent()) return false;
    // Compile errors are not read here; a shader that failed to compile makes the link fail, and
    // the link status below catches it.
    auto compile = [](GLenum type, const char* src) {
      GLuint s = glCreateShader(type);
      glShaderSource(s, 1, &src, nullptr);
      glCompileShader(s);
      return s;
    };
    prog = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    glUseProgram(prog);
    uWV = glGetUniformLocation(prog, "uWV");
    uNormalMat = glGetUniformLocation(prog, "uNormalMat");
    uDiffuse = glGetUniformLocation(prog, "uMatDiffuse");
    uSpecular = glGetUniformLocation(prog, "uMatSpecular");
    uPower = glGetUniformLocation(prog, "uPower");
    D3DMATRIX proj = Projection();
    // No transpose is needed: a row-vector matrix stored by rows has the same memory layout as the
    // column-vector matrix stored by columns that GL expects.
    glUniformMatrix4fv(glGetUniformLocation(prog, "uProj"), 1, GL_FALSE, &proj._11);
    glUniform3f(glGetUniformLocation(prog, "uAmbient"), 0.125f, 0.125f, 0.125f);
    // The direction is brought to unit length by hand, since the shader uses it as it is: 0.09 +
    // 0.25 + 0.64 = 0.98, so the length is about 0.99.
    float sl = std::sqrt(0.09f + 0.25f + 0.64f);
    glUniform3f(glGetUniformLocation(prog, "uSunDir"), 0.3f / sl, -0.5f / sl, 0.8f / sl);
    glUniform3f(glGetUniformLocation(prog, "uSunColor"), 0.8f, 0.8f, 0.7f);
    glUniform3f(glGetUniformLocation(prog, "uLampPos"), 0, 0, 10);
    glUniform3f(glGetUniformLocation(prog, "uLampColor"), 0.3f, 0.5f, 1);
    glUniform3f(glGetUniformLocation(prog, "uFogColor"), 0x30 / 255.0f, 0x40 / 255.0f,
                0x50 / 255.0f);
    glUniform2f(glGetUniformLocation(prog, "uFog"), 10, 30);
    glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
    std::vector<Vertex> v;
    std::vector<WORD> idx;
    MakeGrid(&v, &idx);
    glGenVertexArrays(1, &vao);
    // The vertex array must be bound before the index buffer and the attributes, because it
    // records both; Frame then needs no buffer binds.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
    glGenTextures(2, tex);
    for (int t = 0; t < 2; ++t) {
      glBindTexture(GL_TEXTURE_2D, tex[t]);
      auto c = Checker(t ? 0xffc0a080 : 0xff80c0ff, 0xff404040);
      // A D3DCOLOR is 0xAARRGGBB, which little-endian memory holds as blue, green, red, alpha,
      // hence GL_BGRA.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, c.data());
      // The default minification filter wants mipmaps. With level 0 alone the texture would be
      // incomplete and not sample properly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Makes clip depth run from 0 to 1 as Projection produces it. The origin stays lower left; the
    // vertex shader negates y instead, which also turns the clockwise triangles counter-clockwise,
    // GL's default front face, so the culling below keeps them.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, kWidth, kHeight);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  void Frame() {
    ctx->MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(0x30 / 255.0f, 0x40 / 255.0f, 0x50 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    for (int i = 0; i < kMeshes; ++i) {
      D3DMATRIX w = World(i);  // the view is the identity
      glUniformMatrix4fv(uWV, 1, GL_FALSE, &w._11);
      // Rotation and uniform scale: the inverse transpose is the matrix over scale squared.
      float n[9];
      // The transformed normals come out 1.5 / 2.25 = 0.667 long, and the shader does not lengthen
      // them again, so this factor scales the lighting too.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[r * 3 + c] = w.m[r][c] / (1.5f * 1.5f);
      glUniformMatrix3fv(uNormalMat, 1, GL_FALSE, n);
      glUniform4f(uDiffuse, 0.5f + 0.5f * (i % 3) / 2, 0.7f, 0.5f + 0.5f * (i % 5) / 4, 1);
      // A black specular colour stands in for the device's specular switch, so one shader serves
      // all meshes.
      glUniform4f(uSpecular, i % 3 == 0 ? 0.5f : 0, i % 3 == 0 ? 0.5f : 0, i % 3 == 0 ? 0.5f : 0,
                  1);
      glUniform1f(uPower, 12);
      glBindTexture(GL_TEXTURE_2D, tex[i % 2]);
      glDrawElements(GL_TRIANGLES, kCols * kRows * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
  }

  int CoveredPixels() {
    ctx->MakeCurrent();
    std::vector<BYTE> px(std::size_t(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // The y flip in the shader changes only the order of the rows, which a count does not notice.
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    int n = 0;
    for (std::size_t i = 0; i < px.size(); i += 4)
      n += (px[i] != 0x50 || px[i + 1] != 0x40 || px[i + 2] != 0x30) ? 1 : 0;
    return n;
  }

  // Also serves a failed Init: without a context there is nothing to delete, and GL ignores names
  // that are still 0.
  void Done() {
    if (!ctx) return;
    ctx->MakeCurrent();
    glDeleteProgram(prog);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(2, tex);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    ctx.reset();
  }
};

// The library may call this several times with growing iteration counts, and each call builds and
// tears down a scene of its own. The first frame is kept outside the loop so that one-time work is
// not timed.
void BM_DeviceFrame(benchmark::State& state) {
  DeviceScene scene;
  if (!scene.Init()) {
    state.SkipWithError("no device");
    scene.Done();
    return;
  }
  scene.Frame();  // builds the programs once
  state.counters["covered_pixels"] = scene.CoveredPixels();
  D3DShaderCacheStats before;
  scene.dev->GetShaderCacheStats(&before);
  for (auto _ : state) scene.Frame();
  D3DShaderCacheStats after;
  scene.dev->GetShaderCacheStats(&after);
  state.counters["failed_draws"] = scene.failedDraws;
  // The hit rate uses the totals in the second reading, while lookups_per_frame uses the
  // difference between the two readings and so covers the timed frames alone.
  double lookups = double(after.lookups), hits = double(after.hits);
  g_hitRate = lookups > 0 ? hits / lookups : 0;
  state.counters["cache_hit_rate"] = g_hitRate;
  state.counters["programs"] = double(after.programs);
  state.counters["lookups_per_frame"] =
      double(after.lookups - before.lookups) / double(state.iterations() ? state.iterations() : 1);
  scene.Done();
}

void BM_HandGlFrame(benchmark::State& state) {
  HandScene scene;
  if (!scene.Init()) {
    state.SkipWithError("no GL");
    scene.Done();
    return;
  }
  scene.Frame();
  state.counters["covered_pixels"] = scene.CoveredPixels();
  for (auto _ : state) scene.Frame();
  scene.Done();
}

// Wall-clock time is used because waiting in glFinish need not show up as CPU time.
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_HandGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Prints the ratio of the two frame times after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Picks the times by a part of the benchmark name, so renaming either function can silently lose
  // the ratio. A later matching run overwrites an earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // The plain run, or the median of repetitions.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      double ms = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("Device") != std::string::npos) g_deviceMs = ms;
      if (r.benchmark_name().find("Hand") != std::string::npos) g_handMs = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_deviceMs > 0 && g_handMs > 0)
    std::printf(
        "device %.2f ms, hand-written GL %.2f ms per frame: device / hand = %.3f (goal <= 1.3); "
        "shader-cache hit rate %.4f\n",
        g_deviceMs, g_handMs, g_deviceMs / g_handMs, g_hitRate);
  benchmark::Shutdown();
  return 0;
}
