// Drawing the live particles: one camera-facing quad each, written into a dynamic vertex
// buffer and drawn in one call.
//
// Each quad is lit as if it were drawn alone with the material diffuse (0, 0, 0, alpha x
// tint alpha), ambient = emissive = (colour x tint, alpha), specular 0: the first vertex
// colour carries the ambient and emissive colour, the second the diffuse, and the material
// sources route them. Its corners are placed in the world on the CPU: the quad
// (-1, 1) ... (1, -1) scaled by the particle's size, turned by the current camera's rotation,
// moved to the particle (plus the emitter in tank mode 5) and by its wobble.
#include <cstring>

#include "render/d3dx/d3dx_math.h"
#include "engine/objects/engine_context.h"
#include "engine/particles/particle_hooks.h"
#include "engine/particles/particle_system.h"

namespace {

struct QuadCorner {
  float x, y, u, v;
};
// The two-triangle strip (-1, 1), (1, 1), (-1, -1), (1, -1) as a triangle list.
constexpr QuadCorner kCorners[CParticleSystem::kVerticesPerQuad] = {
    {-1.0f, 1.0f, 0.0f, 0.0f},  {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, 0.0f, 1.0f},
    {-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 1.0f}};

DWORD ChannelByte(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f || !(c == c)) return 0;
  return static_cast<DWORD>(c * 255.0f + 0.5f);
}

DWORD Pack(float r, float g, float b, float a) {
  return (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}

struct SavedState {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

}  // namespace

ParticleHooks& TheParticleHooks() {
  static ParticleHooks hooks;
  return hooks;
}

bool CParticleSystem::MakeVertexBuffer(IDirect3DDevice8* device) {
  if (buffer_ && bufferDevice_ == device) return true;
  ReleaseDeviceResources();
  const UINT length = kPoolSize * kVerticesPerQuad * kVertexSize;
  if (FAILED(device->CreateVertexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                        kVertexFormat, D3DPOOL_DEFAULT, &buffer_))) {
    buffer_ = nullptr;
    return false;
  }
  bufferDevice_ = device;
  return true;
}

void CParticleSystem::ReleaseDeviceResources() {
  if (buffer_) buffer_->Release();
  buffer_ = nullptr;
  bufferDevice_ = nullptr;
}

void CParticleSystem::Render(IDirect3DDevice8* device) {
  if (!device) return;
  D3DXMATRIX world;
  if (FAILED(device->GetTransform(D3DTS_WORLD, &world))) D3DXMatrixIdentity(&world);
  D3DCOLORVALUE tint{1.0f, 1.0f, 1.0f, 1.0f};
  D3DMATERIAL8 kept{};
  device->GetMaterial(&kept);
  if (TheParticleHooks().aquarium_edition()) tint = kept.Diffuse;

  int live = 0;
  for (const CParticle& p : particles_)
    if (p.Alive()) ++live;
  if (live == 0 || !MakeVertexBuffer(device)) return;

  const EngineContext& context = TheEngineContext();
  D3DXMATRIX rotation;
  D3DXMatrixIdentity(&rotation);
  if (context.frame.camera_rotation) rotation = *context.frame.camera_rotation;
  const bool offsetByEmitter = context.hooks.tank_mode() == 5;
  const std::array<float, 255>& sine = ParticleSineTable();

  BYTE* data = nullptr;
  if (FAILED(buffer_->Lock(0, static_cast<UINT>(live) * kVerticesPerQuad * kVertexSize, &data,
                           D3DLOCK_DISCARD)) ||
      !data)
    return;
  BYTE* out = data;
  for (const CParticle& p : particles_) {
    if (!p.Alive()) continue;
    float tx = p.position.x;
    float ty = p.position.y;
    float tz = p.position.z;
    if (offsetByEmitter) {
      tx += m_emitter.x;
      ty += m_emitter.y;
      tz += m_emitter.z;
    }
    if (p.wobbleFrequency > 0.0f) {
      const double turns = static_cast<double>(p.wobbleFrequency) * p.age * 255.0;
      const long long step = turns < 9.0e18 ? static_cast<long long>(turns) : 0;
      tx += sine[static_cast<std::size_t>(step % 255)] * p.wobbleAmplitude;
    }
    const float s = p.size;
    const DWORD glow = Pack(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a);
    const DWORD diffuse = Pack(0.0f, 0.0f, 0.0f, p.color.a * tint.a);
    for (const QuadCorner& c : kCorners) {
      const float v[3] = {
          s * (c.x * rotation._11 + c.y * rotation._21) + tx,
          s * (c.x * rotation._12 + c.y * rotation._22) + ty,
          s * (c.x * rotation._13 + c.y * rotation._23) + tz,
      };
      std::memcpy(out, v, 12);
      std::memcpy(out + 12, &glow, 4);
      std::memcpy(out + 16, &diffuse, 4);
      const float uv[2] = {c.u, c.v};
      std::memcpy(out + 20, uv, 8);
      out += kVertexSize;
    }
  }
  buffer_->Unlock();

  SavedState states[] = {{D3DRS_COLORVERTEX, TRUE},
                         {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR2},
                         {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1},
                         {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1},
                         {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL}};
  for (SavedState& st : states) {
    DWORD previous = 0;
    device->GetRenderState(st.state, &previous);
    device->SetRenderState(st.state, st.value);
    st.value = previous;
  }
  D3DMATERIAL8 material{};  // specular 0, power 0; the colours come from the vertices
  device->SetMaterial(&material);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetVertexShader(kVertexFormat);
  device->SetStreamSource(0, buffer_, kVertexSize);
  device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(live) * 2);

  for (const SavedState& st : states) device->SetRenderState(st.state, st.value);
  device->SetMaterial(&kept);
  device->SetTransform(D3DTS_WORLD, &world);
}
