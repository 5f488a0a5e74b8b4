/*
 * Draws a camera-facing quad whose alpha is a brightness that moves one step per Render call, up
 * or down by the result of an occlusion test. Build makes the quad's vertex buffer and an
 * invisible pick box on the frame. It runs at a device reset, and at the first Render of a new or
 * freshly loaded object. Losing the device releases the quad alone, and Render then keeps fading
 * but draws nothing until it is back.
 */
#include "engine/kinds/lens_flare_object.h"

#include <cmath>
#include <cstring>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/mesh/d3dx_shapes.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/kinds/kind_build.h"
#include "engine/scene/mesh_object.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene.h"

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;
using pelagor::storage::WriteFloat;
using pelagor::storage::WriteInt32;

namespace {

struct QuadVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
// The size is also the stream's stride and must fit what kQuadFvf describes: 3 position, 3 normal
// and 2 texture floats, 8 x 4 = 32 bytes.
static_assert(sizeof(QuadVertex) == 32);

constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112

// Strip order: top left, top right, bottom left, bottom right. Two triangles then cover the square
// from -1 to 1, so a scale of s gives it a half-edge of s.
constexpr QuadVertex kQuad[4] = {{-1, 1, 0, 0, 0, -1, 0, 0},
                                 {1, 1, 0, 0, 0, -1, 1, 0},
                                 {-1, -1, 0, 0, 0, -1, 0, 1},
                                 {1, -1, 0, 0, 0, -1, 1, 1}};

// The camera's rotation with p put in as translation, scaled by s first.
D3DXMATRIX FacingCamera(const D3DMATRIX* rotation, const D3DXVECTOR3& p, float s) {
  D3DXMATRIX b;
  D3DXMatrixIdentity(&b);
  if (rotation) b = D3DXMATRIX(*rotation);
  b._41 = p.x;
  b._42 = p.y;
  b._43 = p.z;
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, s, s, s);
  D3DXMATRIX world;
  // Scale stands on the left, so it acts before the turn and the move. With s = 3 the corner (-1,
  // 1, 0) becomes (-3, 3, 0) and the centre stays at p; the other order would put the centre at
  // 3p.
  D3DXMatrixMultiply(&world, &scale, &b);
  return world;
}

}  // namespace

CLensFlareObject::~CLensFlareObject() { ReleaseQuad(); }

void CLensFlareObject::SetNode(CFrame* frame) {
  m_node = frame;
  if (frame) frame->SetCaption("Lens Flare");
}

void CLensFlareObject::ReleaseQuad() {
  if (m_quad) m_quad->Release();
  m_quad = nullptr;
}

void CLensFlareObject::Build() {
  if (!m_node) return;
  IDirect3DDevice8* device = TheEngineContext().device;
  // Build can run again on an object that still holds a quad, and CreateVertexBuffer would
  // overwrite the pointer and leak the old buffer.
  ReleaseQuad();
  if (device && SUCCEEDED(device->CreateVertexBuffer(sizeof kQuad, D3DUSAGE_WRITEONLY, kQuadFvf,
                                                     D3DPOOL_MANAGED, &m_quad))) {
    BYTE* p = nullptr;
    if (SUCCEEDED(m_quad->Lock(0, 0, &p, 0)) && p) {
      std::memcpy(p, kQuad, sizeof kQuad);
      m_quad->Unlock();
    }
  } else {
    m_quad = nullptr;
  }
  KindBuild how;
  // On a rebuild the frame already has its box, and KindMesh would return null without this.
  how.replace_mesh = true;
  how.device_copy = false;
  how.visible = false;
  CMeshObject* mesh = KindMesh(m_node, how);
  if (mesh) {
    ID3DXMesh* box = nullptr;
    const HRESULT hr = D3DXCreateBox(device, 1.0f, 1.0f, 1.0f, &box);
    FinishKindBuild(m_node, mesh, hr, box, how);
  }
  if (auto* root = dynamic_cast<CObj*>(m_node)) root->m_renderPass = kRenderPass;
  m_created = 1;
}

void CLensFlareObject::ResetDeviceResources() {
  // The frame's mesh stays; its pick box is made anew with the quad.
  Build();
}

void CLensFlareObject::DrawQuad(IDirect3DDevice8* device, const D3DMATRIX& world) {
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetVertexShader(kQuadFvf);
  device->SetStreamSource(0, m_quad, sizeof(QuadVertex));
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

int CLensFlareObject::Render(float, int row, int, int) {
  if (!m_created) Build();
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!device) return 1;
  D3DXMATRIX w;
  device->GetTransform(D3DTS_WORLD, &w);
  const D3DXVECTOR3 p(w._41, w._42, w._43);
  // The test runs for row 0 only. Other rows use its stored result, and without a current scene
  // the previous result stands.
  if (row == 0) {
    if (CScene* scene = TheCurrentScene()) {
      float c = 0.0f;
      m_visible = scene->IsPointVisible(p.x, p.y, p.z, &c);
      m_centreFactor = c;
    }
  }
  // The steps count calls, not seconds. With the default values a hidden flare goes from 1.0 to 0
  // in about ten calls at 0.1, and a visible one comes back in about twenty at 0.05. A hidden
  // flare that has reached 0 leaves here, before any device state is changed.
  if (!m_visible) {
    if (m_brightness <= 0.0f) return 1;
    m_brightness -= m_fadeOut;
  } else if (m_brightness < 1.0f) {
    m_brightness += m_fadeIn;
  }
  if (m_brightness < 0.0f) m_brightness = 0.0f;
  if (!m_quad) return 1;

  D3DMATERIAL8 m0{};
  device->GetMaterial(&m0);
  D3DMATERIAL8 m{};
  m.Diffuse = {m0.Diffuse.r, m0.Diffuse.g, m0.Diffuse.b, m_brightness};
  m.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  m.Emissive = {1.0f, 1.0f, 1.0f, 0.0f};
  device->SetMaterial(&m);

  const SceneFrameState& frame = TheEngineContext().frame;
  const D3DXVECTOR3 e(frame.camera_position.x, frame.camera_position.y, frame.camera_position.z);
  const D3DXVECTOR3 d(p.x - e.x, p.y - e.y, p.z - e.z);
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Growing with the distance cancels the perspective, so the flare keeps its size on screen. With
  // a frame scale of 1, the half-edge is 10 units at distance 50 and 20 at distance 100.
  const float s = distance * 0.2f * m_node->m_transform.m_scale.x;
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  // The occlusion test has already decided for the flare as a whole, so nearby geometry must not
  // cut into the quad.
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  DrawQuad(device, FacingCamera(frame.camera_rotation, p, s));

  if (m_burnout) {
    D3DMATERIAL8 glow = m0;
    glow.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    glow.Emissive = {1.0f, 1.0f, 1.0f, 0.0f};
    // The glow fades with the flare and with the centre factor: 0.8 x 0.5 x 0.5 gives an alpha of
    // 0.2.
    glow.Diffuse.a = m_centreFactor * m_burnoutStrength * m_brightness;
    device->SetMaterial(&glow);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    DrawQuad(device, FacingCamera(frame.camera_rotation, p, 1000.0f));
  }

  D3DMATERIAL8 back = m0;
  back.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
  back.Emissive = {1.0f, 1.0f, 1.0f, 0.0f};
  device->SetMaterial(&back);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // DrawQuad replaced the world matrix, so the one found on entry is put back for whatever is
  // drawn next.
  device->SetTransform(D3DTS_WORLD, &w);
  return 1;
}

std::uint8_t* CLensFlareObject::Save(int* size, void*) {
  auto* p = new std::uint8_t[kRecordSize]();
  WriteFloat(p, m_brightness);
  WriteInt32(p + 4, m_visible);
  WriteInt32(p + 8, m_burnout);
  WriteFloat(p + 12, m_burnoutStrength);
  WriteFloat(p + 16, m_fadeIn);
  WriteFloat(p + 20, m_fadeOut);
  *size = kRecordSize;
  return p;
}

void CLensFlareObject::Load(const void* blob, std::size_t size) {
  // A longer record is accepted, and its bytes after the first 24 are ignored.
  if (!blob || size < static_cast<std::size_t>(kRecordSize)) return;
  const auto* p = static_cast<const unsigned char*>(blob);
  m_brightness = ReadFloat(p);
  m_visible = ReadInt32(p + 4);
  m_burnout = ReadInt32(p + 8);
  m_burnoutStrength = ReadFloat(p + 12);
  m_fadeIn = ReadFloat(p + 16);
  m_fadeOut = ReadFloat(p + 20);
  m_created = 0;
}
