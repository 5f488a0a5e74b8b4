/*
 * Plays a skinned model on a frame. Render settles the clip time, hands it to m_mesh, then updates
 * and draws the frames of the loaded models one after another. The time comes straight from the
 * "Anima" track or, in continuous mode, from m_clock running at the speed that the "Key" track
 * gives. Build makes the pick box and loads the model file; it waits for the first Render, so that
 * setting a path or loading a record touches no model file.
 */
#include "engine/kinds/skinned_mesh_object.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/kinds/animated_kind_support.h"
#include "engine/storage/animation_recording.h"
#include "engine/kinds/clock_image.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_source.h"

using pelagor::storage::ReadInt32;
using pelagor::storage::WriteInt32;

CSkinnedMeshObject::CSkinnedMeshObject() {
  m_clock.m_time = 0.0f;
  m_clock.m_playMode = CTimelineClock::kPlayLoop;
  m_clock.m_direction = 1;
  m_clock.m_stopAt = CTimelineClock::kSpeedMarker;
  m_clock.m_speed = 1.0f;
}

int CSkinnedMeshObject::GetParams(std::vector<std::string>& names,
                                  std::vector<CKeyTrack*>& tracks) {
  names = {"Anima", "Key"};
  tracks = {&m_animaTrack, &m_keyTrack};
  return 2;
}

void CSkinnedMeshObject::SetNode(CFrame* frame) {
  m_node = frame;
  if (frame) frame->SetCaption("Skinned Mesh");
}

void CSkinnedMeshObject::SetPath(const char* path) {
  // The count leaves room for the NUL set below, because strncpy adds none when a long path is
  // cut.
  std::strncpy(m_mesh.m_sourcePath, path ? path : "", kPathSize - 1);
  m_mesh.m_sourcePath[kPathSize - 1] = '\0';
}

void CSkinnedMeshObject::LoadMesh() {
  // A copy, so that the path given to m_mesh.Load does not point into the object being loaded.
  const std::string stored = m_mesh.m_sourcePath;
  if (TheSceneHooks().player_mode()) {
    m_mesh.Load(stored.c_str());
    return;
  }
  const std::string resolved = FindOnDisk(stored);
  // A model that is not found leaves the object with its pick box and no new model; Build still
  // marks it as created, so the search is not repeated at each Render.
  if (resolved.empty()) return;
  // Textures beside the model are found from its folder.
  std::error_code ec;
  const auto folder = std::filesystem::path(resolved).parent_path();
  // This changes the working directory of the whole process. With ec a failure does not throw, and
  // the model is loaded all the same.
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  m_mesh.Load(resolved.c_str());
}

void CSkinnedMeshObject::Build() {
  if (!m_node) return;
  // Has to be read before the pick box is built, since afterwards it would no longer tell whether
  // the frame came with a mesh.
  const bool hadMesh = m_node->m_mesh != nullptr;
  BuildPickBox(m_node, kPickBoxEdge);
  if (!hadMesh) LoadMesh();
  m_created = 1;
}

void CSkinnedMeshObject::ResetDeviceResources() {
  if (m_node && !m_node->m_mesh) Build();
}

void CSkinnedMeshObject::SetAnimPosition(float seconds) {
  m_animaTrack.RecordValue(seconds, CurrentSceneTime(), CurrentKeyRate());
  // The clock is set as well as the track, so the new time holds even if no key was recorded.
  m_clock.m_time = seconds;
}

void CSkinnedMeshObject::SetAnimSpeed(float speed) {
  m_keyTrack.RecordValue(speed, CurrentSceneTime(), CurrentKeyRate());
  m_clock.m_speed = speed;
}

int CSkinnedMeshObject::Render(float, int row, int setMaterials, int setTextures) {
  if (!m_created) Build();
  // While held, the object leaves before its tracks are evaluated and its clock is ticked, so the
  // clip stands still.
  if (TheSceneHooks().tank_hold() != 0) return 1;
  DrawEditorBox(m_node, row);

  const float k = CurrentKeyTime();
  if (!m_continuous) {
    m_animaTrack.Evaluate(k);
    if (m_animaTrack.HasKey()) m_clock.m_time = m_animaTrack.Value().value;
  } else {
    m_keyTrack.Evaluate(k);
    if (m_keyTrack.HasKey()) m_clock.m_speed = m_keyTrack.Value().value;
  }
  m_lastKeyTime = k;
  // Only a running clock is ticked and wrapped; a time given by the "Anima" track goes to the mesh
  // as it is.
  if (m_continuous) {
    m_clock.Tick();
    m_clock.WrapTime(m_clock.m_time);
  }
  m_mesh.SetTime(m_clock.m_time);

  IDirect3DDevice8* device = TheEngineContext().device;
  D3DXMATRIX world;
  // Without a device the identity stands in, so UpdateFrames still gets a valid matrix.
  D3DXMatrixIdentity(&world);
  if (device) device->GetTransform(D3DTS_WORLD, &world);
  // The animation's length is kept in ticks; the clock runs in seconds.
  if (m_mesh.m_current) m_clock.m_length = m_mesh.m_animationLength / kSkinTicksPerSecond;
  int result = 1;
  for (SkinnedModel* model = m_mesh.Models(); model; model = model->next) {
    // The frames' matrices are brought up to date from the root before drawing, with this object's
    // world matrix as the parent of the root. A failed draw ends the loop and its code becomes the
    // result, but the world matrix below is still put back.
    m_mesh.UpdateFrames(model->root, world);
    const HRESULT hr = m_mesh.DrawFrames(model->root, nullptr, setMaterials, setTextures);
    if (FAILED(hr)) {
      result = hr;
      break;
    }
  }
  if (device) device->SetTransform(D3DTS_WORLD, &world);
  return result;
}

std::uint8_t* CSkinnedMeshObject::Save(int* size, void* collector) {
  // The model goes with the scene into a screen-saver build.
  if (collector) static_cast<ReferencedFiles*>(collector)->Add(m_mesh.m_sourcePath);
  CChunkContainer image;
  std::uint8_t record[kRecordSize] = {};
  WriteInt32(record, m_continuous);
  // The path field ends inside the record: at most kPathSize - 1 characters and a NUL.
  std::memcpy(record + 4, m_mesh.m_sourcePath, strnlen(m_mesh.m_sourcePath, kPathSize - 1));
  image.SetChunk(0, record, kRecordSize);
  std::uint8_t clock[kClockImageSize];
  WriteClockImage(m_clock, clock);
  image.SetChunk(1, clock, kClockImageSize);
  SaveTrackChunk(image, 10, m_keyTrack);
  SaveTrackChunk(image, 11, m_animaTrack);
  return TakeImage(image, size);
}

void CSkinnedMeshObject::Load(const void* blob, std::size_t size) {
  if (!blob) return;
  CChunkContainer image;
  if (!image.Deserialize(blob, size)) return;
  int recordSize = 0;
  const std::uint8_t* record = image.GetChunk(0, &recordSize);
  // The last check that can refuse the image; up to here the object is unchanged.
  if (!record || recordSize != kRecordSize) return;
  m_continuous = ReadInt32(record);
  int clockSize = 0;
  const std::uint8_t* clock = image.GetChunk(1, &clockSize);
  if (clock) ReadClockImage(clock, static_cast<std::size_t>(clockSize), m_clock);
  LoadTrackChunk(image, 10, m_keyTrack);
  LoadTrackChunk(image, 11, m_animaTrack);
  char path[kPathSize];
  std::memcpy(path, record + 4, kPathSize);
  // A stored path may fill its field without a NUL, and SetPath reads up to one.
  path[kPathSize - 1] = '\0';
  SetPath(path);
  // The next Render calls Build again.
  m_created = 0;
}
