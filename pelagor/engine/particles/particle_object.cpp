/*
 * Connects one particle emitter to the scene: it exposes the emitter's tracks as named parameters,
 * steps and draws it, and saves and loads it as a byte blob. SetNode has to supply a frame before
 * the first Render can build the pick box and pre-run the emitter. Until that build succeeds,
 * Render tries it again on each call, while still stepping and drawing.
 */
#include "engine/particles/particle_object.h"

#include <cstring>
#include <memory>

#include "engine/storage/animatable.h"
#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "platform/messages.h"
#include "engine/scene/scene_hooks.h"

int CParticleObject::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  CParticleSystem& s = system_;
  // Names and tracks are matched by position, so both lists must be changed together.
  return FillAnimParams(
      names, tracks, "Particles",
      {"Color Start", "Color Middle", "Color End", "Speed", "Theta", "Emission", "Life",
       "Size Start", "Size Middle", "Size End", "Gravity Start", "Gravity End"},
      {&s.m_startColorTrack, &s.m_middleColorTrack, &s.m_endColorTrack, &s.m_speedTrack,
       &s.m_spreadTrack, &s.m_rateTrack, &s.m_lifetimeTrack, &s.m_startSizeTrack,
       &s.m_middleSizeTrack, &s.m_endSizeTrack, &s.m_startGravityTrack, &s.m_endGravityTrack});
}

void CParticleObject::SetNode(CFrame* frame) {
  node_ = frame;
  if (frame) frame->SetCaption("Particle System");
}

void CParticleObject::Build() {
  // The kind builds only on a frame without a mesh; otherwise it waits.
  if (!node_ || node_->m_mesh) return;
  IDirect3DDevice8* device = TheEngineContext().device;
  node_->m_mesh = std::make_unique<CMeshObject>("Mesh Object");
  CMeshObject& mesh = *node_->m_mesh;
  ID3DXMesh* box = nullptr;
  if (!device || FAILED(D3DXCreateBox(device, 2.0f, 1.0f, 2.0f, &box)) || !box) {
    MessageF("errfdsfds");
    // Without a box the mesh object stays, with no subsets, and the build still counts as done, so
    // it is not tried again.
    mesh.m_subsetCount = 0;
  } else {
    mesh.m_master = box;
    mesh.m_subsetCount = 1;
    mesh.RestoreDevice(device);
  }
  mesh.ComputeBounds();
  node_->ComputeTreeBounds();
  mesh.m_visible = 0;
  mesh.SetName("Settings");
  created_ = 1;

  // The owner must be set before the pre-run, since Step takes the key rate and the launch scale
  // from it.
  system_.SetOwner(node_);
  // A float counter from 0 by 0.02 up to 3.0: 151 steps in single precision.
  for (float t = 0.0f; t < kPreRunLength; t += kPreRunStep) system_.Step(kPreRunStep);
}

void CParticleObject::DrawPickBox(IDirect3DDevice8* device) {
  if (node_) node_->DrawWireframe(device);
}

int CParticleObject::Render(float, int row, int, int) {
  if (!created_) Build();
  SceneEngineHooks& hooks = TheSceneHooks();
  // A hold skips both stepping and drawing, but comes after Build.
  if (hooks.tank_hold() != 0) return 1;
  EngineContext& context = TheEngineContext();
  // Later rows only draw, so the emitter's speed does not depend on the number of rows.
  if (row == 0) system_.Step(context.frame.last_delta * 0.1f);
  system_.Render(context.device);
  if (row == 0 && !hooks.player_mode() && (hooks.editor.box_flags() & 1))
    DrawPickBox(context.device);
  return 1;
}

std::uint8_t* CParticleObject::Save(int* size, void*) {
  *size = 0;
  CChunkContainer image;
  system_.SaveInto(image);
  int length = 0;
  const std::uint8_t* bytes = image.Serialize(&length);
  if (!bytes || length <= 0) return nullptr;
  // The serialized bytes are copied because the container is local; the caller receives the new[]
  // array.
  auto* blob = new std::uint8_t[static_cast<std::size_t>(length)];
  std::memcpy(blob, bytes, static_cast<std::size_t>(length));
  *size = length;
  return blob;
}

void CParticleObject::Load(const void* blob, std::size_t size) {
  if (!blob) return;
  CChunkContainer image;
  if (!image.Deserialize(blob, size)) return;
  system_.LoadFrom(image);
}

void CParticleObject::LoseDeviceResources() { system_.ReleaseDeviceResources(); }
