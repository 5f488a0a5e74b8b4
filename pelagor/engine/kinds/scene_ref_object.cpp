/*
 * Links to a scene by name and draws it inside this object's Render, with the current-scene
 * pointer switched to it meanwhile. Before drawing, Render takes the time or speed from a track
 * into m_clock and the online flag from the key in force. The link has two ends, m_linked here and
 * m_embeddingClock in the scene, which points into this object; Unlink clears both and so must run
 * before the object is gone. While no scene is linked, Render searches again at each call that has
 * a name to look for.
 */
#include "engine/kinds/scene_ref_object.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "engine/kinds/animated_kind_support.h"
#include "engine/storage/animation_recording.h"
#include "engine/kinds/clock_image.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

using pelagor::storage::ReadInt32;
using pelagor::storage::WriteInt32;

namespace {

// One counter shared by all objects of this kind, so it limits chains through different objects,
// which the per-object m_busy cannot see.
int& NestingDepth() {
  static int depth = 0;
  return depth;
}

}  // namespace

SceneRefHooks& TheSceneRefHooks() {
  static SceneRefHooks hooks;
  return hooks;
}

// The key starts as zero bytes, which would read as offline.
CSceneRefObject::CSceneRefObject() { SetOnline(1); }

CSceneRefObject::~CSceneRefObject() { Unlink(); }

int CSceneRefObject::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  names = {"Anima", "Key", "Data"};
  tracks = {&m_animaTrack, &m_keyTrack, &m_dataTrack};
  return 3;
}

void CSceneRefObject::SetNode(CFrame* frame) {
  m_node = frame;
  if (frame) frame->SetCaption("Scene: not specified");
}

int CSceneRefObject::Online() const { return ReadInt32(m_currentKey + 8); }

void CSceneRefObject::SetOnline(int online) { WriteInt32(m_currentKey + 8, online); }

void CSceneRefObject::SetSceneName(const char* name) {
  // strncpy writes no NUL when the name fills the count, hence the next line. It also pads a short
  // name with zeros, so nothing of a longer earlier name stays in the 52 bytes that Save copies.
  std::strncpy(m_sceneName, name ? name : "", kNameSize - 1);
  m_sceneName[kNameSize - 1] = '\0';
}

void CSceneRefObject::Unlink() {
  // Another object may have linked the same scene later and put its own clock there, which must
  // stay.
  if (m_linked && m_linked->m_embeddingClock == &m_clock) m_linked->m_embeddingClock = nullptr;
  m_linked = nullptr;
}

void CSceneRefObject::Build() {
  if (!m_node) return;
  BuildPickBox(m_node, kPickBoxEdge);
  m_created = 1;
}

void CSceneRefObject::ResetDeviceResources() {
  if (m_node && !m_node->m_mesh) Build();
}

void CSceneRefObject::KeyPosition(float seconds) {
  m_animaTrack.RecordValue(seconds, CurrentSceneTime(), CurrentKeyRate());
}

void CSceneRefObject::SetSpeed(float speed) {
  m_dataTrack.RecordValue(speed, CurrentSceneTime(), CurrentKeyRate());
  m_clock.m_speed = speed;
}

void CSceneRefObject::TakeKeyInForce(float k) {
  m_keyTrack.GetKeys(k);
  // When Element gives null, m_currentKey keeps its former bytes and with them the online flag.
  if (const std::uint8_t* key = m_keyTrack.Element(1)) std::memcpy(m_currentKey, key, kKeySize);
}

void CSceneRefObject::KeyScene() {
  const float k = CurrentKeyTime();
  if (IsAnimationRecording()) {
    // The payload leaves out the key's 8-byte header: 12 - 8 = 4 bytes, the online flag alone.
    std::uint8_t payload[kKeySize - 8];
    std::memcpy(payload, m_currentKey + 8, sizeof payload);
    m_keyTrack.InsertKey(static_cast<int>(static_cast<long long>(k)), payload, 0, 0);
  }
  TakeKeyInForce(k);
}

void CSceneRefObject::FindScene() {
  CScene* current = TheCurrentScene();
  const char* currentName = current ? current->Name() : "";
  SceneRefHooks& hooks = TheSceneRefHooks();
  for (int slot = 0; slot < SceneRefHooks::kSceneSlots; ++slot) {
    CScene* scene = hooks.project_scene ? hooks.project_scene(slot) : nullptr;
    if (!scene) continue;
    if (strcasecmp(scene->Name(), currentName) == 0) continue;
    // Case is ignored and the first match wins: with the same name in slots 3 and 7, slot 3 is
    // linked.
    if (strcasecmp(scene->Name(), m_sceneName) != 0) continue;
    m_linked = scene;
    scene->m_embeddingClock = &m_clock;
    // This copy also sets the stop-at time and the speed, so the two lines that replace them have
    // to come after it.
    CopyClockValues(*scene, m_clock);
    m_clock.m_stopAt = CTimelineClock::kSpeedMarker;
    m_clock.m_speed = 1.0f;
    if (m_node) m_node->SetCaption((std::string("Scene: ") + scene->Name()).c_str());
    return;
  }
}

int CSceneRefObject::Render(float, int row, int, int) {
  if (!m_created) Build();
  DrawEditorBox(m_node, row);
  if (m_linked) {
    const float k = CurrentKeyTime();
    // Without m_continuous the "Anima" track sets the time itself; with it the "Data" track sets
    // the speed, and Tick moves the time on. A track without keys leaves the clock's value alone.
    if (!m_continuous) {
      m_animaTrack.Evaluate(k);
      if (m_animaTrack.HasKey()) m_clock.m_time = m_animaTrack.Value().value;
    } else {
      m_dataTrack.Evaluate(k);
      if (m_dataTrack.HasKey()) m_clock.m_speed = m_dataTrack.Value().value;
    }
    // Must come before the Online() test, which reads the flag out of m_currentKey.
    TakeKeyInForce(k);
    m_lastKeyTime = k;
    // A scene that reaches itself again through its objects is not drawn once more.
    if (Online() && !m_busy && NestingDepth() < kMaxNesting) {
      ++m_busy;
      ++NestingDepth();
      // A reference to the shared pointer, so assigning to it switches the scene for other code
      // too, and the old value must be put back afterwards.
      CScene*& current = TheCurrentScene();
      CScene* previous = current;
      current = m_linked;
      m_clock.Tick();
      SceneRefHooks& hooks = TheSceneRefHooks();
      if (hooks.render_embedded)
        hooks.render_embedded(*m_linked);
      else
        m_linked->Render(0, 0, 1);
      current = previous;
      --NestingDepth();
      --m_busy;
    }
  } else if (m_sceneName[0]) {
    // This call only makes the link; the scene is first drawn at the next Render.
    FindScene();
  }
  return 1;
}

std::uint8_t* CSceneRefObject::Save(int* size, void*) {
  CChunkContainer image;
  std::uint8_t record[kRecordSize] = {};
  std::memcpy(record, m_sceneName, kNameSize);
  WriteInt32(record + kNameSize, m_continuous);
  image.SetChunk(0, record, kRecordSize);
  std::uint8_t clock[kClockImageSize];
  WriteClockImage(m_clock, clock);
  image.SetChunk(1, clock, kClockImageSize);
  SaveTrackChunk(image, 10, m_keyTrack);
  SaveTrackChunk(image, 11, m_dataTrack);
  SaveTrackChunk(image, 12, m_animaTrack);
  return TakeImage(image, size);
}

void CSceneRefObject::Load(const void* blob, std::size_t size) {
  if (!blob) return;
  CChunkContainer image;
  if (!image.Deserialize(blob, size)) return;
  int recordSize = 0;
  const std::uint8_t* record = image.GetChunk(0, &recordSize);
  // Nothing has been written to the object so far, so a refused image leaves its name, clock and
  // tracks as they were.
  if (!record || recordSize != kRecordSize) return;
  char name[kNameSize];
  std::memcpy(name, record, kNameSize);
  name[kNameSize - 1] = '\0';
  SetSceneName(name);
  m_continuous = ReadInt32(record + kNameSize);
  int clockSize = 0;
  const std::uint8_t* clock = image.GetChunk(1, &clockSize);
  if (clock) ReadClockImage(clock, static_cast<std::size_t>(clockSize), m_clock);
  LoadTrackChunk(image, 10, m_keyTrack);
  LoadTrackChunk(image, 11, m_dataTrack);
  LoadTrackChunk(image, 12, m_animaTrack);
  m_created = 0;
}
