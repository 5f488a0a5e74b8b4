/*
 * Shared steps for animated kinds: building and drawing their pick box, finding the key time, and
 * moving tracks and whole containers to and from stored bytes. The time helpers prefer the current
 * scene and fall back to the engine context's frame values.
 */
#include "engine/kinds/animated_kind_support.h"

#include <cstring>

#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/storage/key_track.h"
#include "engine/kinds/kind_build.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

void BuildPickBox(CFrame* frame, float edge) {
  KindBuild how;
  how.visible = false;
  CMeshObject* mesh = KindMesh(frame, how);
  if (!mesh) return;
  ID3DXMesh* box = nullptr;
  // The result is not tested here; hr and box both go to FinishKindBuild.
  const HRESULT hr = D3DXCreateBox(TheEngineContext().device, edge, edge, edge, &box);
  FinishKindBuild(frame, mesh, hr, box, how);
}

void DrawEditorBox(CFrame* frame, int row) {
  SceneEngineHooks& hooks = TheSceneHooks();
  if (row != 0 || hooks.player_mode() || !(hooks.editor.box_flags() & 1)) return;
  if (frame) frame->DrawWireframe(TheEngineContext().device);
}

float CurrentSceneTime() {
  if (CScene* scene = TheCurrentScene()) return scene->m_time;
  return TheEngineContext().frame.time;
}

float CurrentKeyRate() {
  if (CScene* scene = TheCurrentScene()) return scene->m_keyRate;
  return TheEngineContext().frame.key_rate;
}

// At 30 keys per second and 2.5 seconds this gives key 75.
float CurrentKeyTime() { return CurrentKeyRate() * CurrentSceneTime(); }

void SaveTrackChunk(CChunkContainer& image, int id, CKeyTrack& track) {
  int size = 0;
  const std::uint8_t* bytes = track.Save(&size);
  // An empty track writes no chunk, and LoadTrackChunk leaves its track as it was when the chunk
  // is absent.
  if (bytes && size > 0) image.SetChunk(id, bytes, size);
}

void LoadTrackChunk(const CChunkContainer& image, int id, CKeyTrack& track) {
  int size = 0;
  const std::uint8_t* bytes = image.GetChunk(id, &size);
  if (bytes && size > 0) track.Load(bytes, static_cast<std::size_t>(size));
}

std::uint8_t* TakeImage(CChunkContainer& image, int* size) {
  *size = 0;
  int length = 0;
  const std::uint8_t* bytes = image.Serialize(&length);
  if (!bytes || length <= 0) return nullptr;
  // Freed by the caller with delete[]; on failure the result is null and the size 0.
  auto* blob = new std::uint8_t[static_cast<std::size_t>(length)];
  std::memcpy(blob, bytes, static_cast<std::size_t>(length));
  *size = length;
  return blob;
}
