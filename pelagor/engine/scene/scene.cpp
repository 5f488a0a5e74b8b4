/*
 * Holds the contents of a scene in fixed slots of objects, cameras and lights, with its colours,
 * fog, clock settings and selection, and fills, replaces and empties those slots. The adding
 * methods share one pattern: a negative slot means the first free one, -1 is returned on failure,
 * and new things are placed relative to the current camera. Selection and pick pointers lead into
 * the owned things, so methods that destroy those things also drop pointers to them. When not in
 * player mode, changes to the contents are passed on to the editor through the shared hooks. The
 * colour and fog setters also write keys while animation is being recorded.
 */
#include "engine/scene/scene.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

#include "engine/storage/animation_recording.h"
#include "engine/objects/engine_context.h"
#include "platform/messages.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transparent_queue.h"

namespace {

// Numbers the frames (from 0) and meshes (from 1) of a loaded tree in walk order.
struct Numbering {
  int frame = 0;
  int mesh = 1;
};

// The scale that makes an extent the model width; 0 when the extent gives no finite scale
// (zero, negative, not finite, or so small that the scale overflows).
float ScaleFor(float extent) {
  if (!(std::isfinite(extent) && extent > 0.0f)) return 0.0f;
  const float scale = CScene::kModelWidth / extent;
  return std::isfinite(scale) ? scale : 0.0f;
}

// The result is one factor for all axes, so proportions are kept. A model flat in x with size (0,
// 4, 2) is scaled by kModelWidth / 4.
float ScaleForWidth(const D3DXVECTOR3& size) {
  if (const float scale = ScaleFor(size.x); scale > 0.0f) return scale;
  // No usable width: the largest finite extent gives the scale; a model without one
  // (a point, or no readable vertex) keeps its own size.
  float largest = 0.0f;
  for (float e : {size.y, size.z})
    if (std::isfinite(e) && e > largest) largest = e;
  const float scale = ScaleFor(largest);
  return scale > 0.0f ? scale : 1.0f;
}

}  // namespace

// The function-local static is built on first use, so the hooks can be reached whatever the order
// in which other statics are set up.
SceneEngineHooks& TheSceneHooks() {
  static SceneEngineHooks hooks;
  return hooks;
}

// Returns a reference to the pointer, so callers can assign the current scene as well as read it.
CScene*& TheCurrentScene() {
  static CScene* scene = nullptr;
  return scene;
}

// Packs alpha, red, green and blue from the high byte down, rounding to nearest: 0.5 gives 127.5 +
// 0.5, so 128.
D3DCOLOR PackSceneColor(const D3DCOLORVALUE& c) {
  auto byte = [](float v) -> D3DCOLOR {
    if (v >= 1.0f) return 255;
    // Written as a negation so that NaN also gives 0; it would fail a plain v <= 0 test and reach
    // the cast.
    if (!(v > 0.0f)) return 0;
    return static_cast<D3DCOLOR>(v * 255.0f + 0.5f);
  };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

CScene::CScene() { D3DXMatrixIdentity(&m_viewMatrix); }

CScene::~CScene() {
  // The editor is not told: it may already be gone, and it must not take the material list
  // or the tree of a scene that is going away.
  ResetContents(false);
  DestroyObjects();
  for (auto& c : m_cameras) c.reset();
  // Another scene may have become current in the meantime, and its pointer must stay.
  if (TheCurrentScene() == this) TheCurrentScene() = nullptr;
}

bool CScene::Editor() const { return !TheSceneHooks().player_mode(); }

void CScene::SetName(const char* name) { CopyFixedText(m_name, kNameSize, name); }

// Null when the index is out of range or the slot is empty, so callers have to test the result.
CCamera* CScene::CurrentCamera() const {
  if (m_currentCamera < 0 || m_currentCamera >= kMaxCameras) return nullptr;
  return m_cameras[static_cast<std::size_t>(m_currentCamera)].get();
}

// Empties the object and light slots but leaves cameras and the selection pointers to the caller.
void CScene::DestroyObjects() {
  for (auto& o : m_objects) {
    if (!o) continue;
    o->DestroyTree();
    o.reset();
  }
  for (auto& l : m_lights) l.reset();
}

int CScene::FirstFreeObject() const {
  for (int i = 0; i < kMaxObjects; ++i)
    if (!m_objects[static_cast<std::size_t>(i)]) return i;
  return -1;
}

// The camera is evaluated first so that its world matrix fits the present time; a negative clock
// counts as 0. Without a camera the thing goes on the z axis, at the given distance from the
// origin.
void CScene::PlaceInFrontOfCamera(CAnimTransform& transform, float distance) {
  if (CCamera* camera = CurrentCamera()) {
    camera->Evaluate(m_time < 0.0f ? 0.0f : m_time);
    transform.PlaceInFront(camera->m_world, 0.0f, 0.0f, distance);
  } else {
    transform.SetPosition(0.0f, 0.0f, distance);
  }
}

void CScene::NewScene() {
  ResetContents(true);
  // A new scene has no file until it is saved: a later save must not replace the file the
  // scene held before.
  m_filePath.clear();
  // Taken last, after the defaults are in place, because IsUntouchedNewScene compares against it.
  m_newSceneLook = Look();
}

// What the scene stores besides its things and keys, and its cameras as they would be saved:
// two scenes with equal looks are saved alike. The clock's time, direction and play mode are
// left out: playing and stopping the clock (as the editor does with its start scene) is no
// change to the scene.
std::string CScene::Look() {
  std::string look(m_name);
  // Appends the raw bytes of a value, so the result serves only for comparison and is not readable
  // text. A type holding pointers would not fit here.
  const auto put = [&look](const auto& value) {
    look.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  put(m_background);
  put(m_ambient);
  put(m_fogColor);
  put(m_fogOn);
  put(m_fogStart);
  put(m_fogEnd);
  put(m_length);
  put(m_keyRate);
  put(m_timeScale);
  put(m_currentCamera);
  put(m_motionBlur);
  put(m_renderToTexture);
  put(m_renderInterval);
  put(m_renderSize);
  for (const auto& camera : m_cameras) {
    int size = 0;
    const std::uint8_t* image = camera ? camera->Save(&size) : nullptr;
    // The size goes in even for an empty slot, as 0, so moving a camera from one slot to another
    // changes the result.
    put(size);
    if (image && size > 0) look.append(reinterpret_cast<const char*>(image), std::size_t(size));
  }
  return look;
}

// Objects, lights and keys are not part of Look, so they are tested on their own; the comparison
// of looks, which saves every camera, comes last.
bool CScene::IsUntouchedNewScene() {
  if (!m_filePath.empty() || m_cameraKeys.Count() > 0) return false;
  for (const CKeyTrack* track : std::initializer_list<const CKeyTrack*>{
           &m_fogStartTrack, &m_fogEndTrack, &m_backgroundTrack, &m_ambientTrack,
           &m_fogColorTrack})
    if (track->Keys() && track->Keys()->Count() > 0) return false;
  for (const auto& object : m_objects)
    if (object) return false;
  for (const auto& light : m_lights)
    if (light) return false;
  return Look() == m_newSceneLook;
}

// With tellEditor the scene ends up usable, with a default camera in slot 0; without it no camera
// is left. The calls flag is narrower: it also requires that the program is not in player mode.
void CScene::ResetContents(bool tellEditor) {
  SceneEditorHooks& editor = TheSceneHooks().editor;
  const bool calls = tellEditor && Editor();
  if (tellEditor) {
    editor.release_selection_box();
    editor.make_selection_box(5.0f);
  }
  if (calls) editor.show_no_page();
  // Emptied before the object trees are destroyed, so nothing queued earlier outlives them.
  TheTransparentQueue().Empty();
  SetName("Untitled Scene");
  for (auto& o : m_objects) {
    if (!o) continue;
    o->DestroyTree();
    o.reset();
  }
  // Starts at 1 because slot 0 is dealt with below, where it is either refilled or emptied.
  for (int i = 1; i < kMaxCameras; ++i) m_cameras[static_cast<std::size_t>(i)].reset();
  for (auto& l : m_lights) l.reset();
  TheSceneHooks().clear_materials(*this);
  m_cameraKeys.Clear();
  // Set before AddCamera(0), so that slot 0 counts as the current camera and the new one is not
  // placed in front of the old one.
  m_currentCamera = 0;
  if (tellEditor) {
    AddCamera(0);
    // Slot 0 is always in range, so AddCamera has filled it. The name and position it gave are
    // replaced here.
    CCamera& camera = *m_cameras[0];
    camera.SetName("Default Cam");
    camera.SetPosition(-10.0f, 3.0f, 0.0f);
    camera.SetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    camera.Evaluate(0.0f);
  } else {
    m_cameras[0].reset();
  }
  m_fogColor = {0.0f, 0.0f, 0.0f, 1.0f};
  m_fogStart = 0.0f;
  m_fogEnd = 150.0f;
  m_fogOn = 0;
  // Here only alpha is nonzero: PackSceneColor turns 34/255 back into 34, giving 0x22000000. The
  // ambient colour below packs to 0x00888888.
  m_background = {0.0f, 0.0f, 0.0f, 34.0f / 255.0f};
  m_ambient = {136.0f / 255.0f, 136.0f / 255.0f, 136.0f / 255.0f, 0.0f};
  m_speed = 3.0f;
  m_timeScale = 1.0f;
  m_keyRate = 6.0f;
  m_time = 0.0f;
  m_length = 30.0f;
  // These pointers led into things destroyed above.
  m_selectedTransform = nullptr;
  m_selectedSlot = -1;
  m_selectionKind = kSelectNone;
  m_pickedMeshFrame = nullptr;
  m_pickedFrame = nullptr;
  // The scene keeps its one entry in the project branch of the tree (the refill renames it);
  // a scene going away has its entry removed by its owner.
  if (!tellEditor) m_treeItem = 0;
  if (m_renderTexture) m_renderTexture->Release();
  if (m_renderDepth) m_renderDepth->Release();
  m_renderTexture = nullptr;
  m_renderDepth = nullptr;
  m_renderInterval = 1;
  m_renderSize = 512;
  // The editor is refreshed last, when the contents and defaults are final.
  if (calls) {
    editor.show_scene_panel(*this);
    editor.reset_track_view();
    editor.material_editor_list(*this);
    editor.refill_tree();
  }
}

// Unlike ResetContents, this puts no defaults back: keys, colours and clock settings stay, and
// CurrentCamera returns null until a camera is added.
void CScene::Clear() {
  // The editor's entry is removed while m_treeItem is still set; the next line forgets it.
  if (Editor() && m_treeItem) TheSceneHooks().editor.delete_scene_item(*this);
  m_treeItem = 0;
  m_selectionKind = kSelectNone;
  m_selectedTransform = nullptr;
  m_selectedSlot = -1;
  m_pickedFrame = m_pickedMeshFrame = nullptr;
  DestroyObjects();
  for (auto& c : m_cameras) c.reset();
}

// A given slot is emptied before the load starts, so a file that fails leaves the slot empty and
// the former object gone. Returns the slot used, or -1.
int CScene::LoadXObject(const char* path, int slot) {
  std::error_code ec;
  const std::filesystem::path before = std::filesystem::current_path(ec);
  if (slot < 0) {
    slot = FirstFreeObject();
    if (slot < 0) {
      MessageF("Maximum number of Objects is 500!");
      return -1;
    }
  } else if (slot >= kMaxObjects) {
    return -1;
  }
  auto& entry = m_objects[static_cast<std::size_t>(slot)];
  if (entry) {
    // Pointers to the old root are dropped while its address can still be compared.
    if (m_pickedFrame == entry.get()) m_pickedFrame = m_pickedMeshFrame = nullptr;
    if (m_selectedTransform == &entry->m_transform) m_selectedTransform = nullptr;
    entry->DestroyTree();
    entry.reset();
  }
  const std::filesystem::path file(path ? path : "");
  std::string resolved = file.string();
  if (file.has_parent_path()) {
    std::error_code absolute_ec;
    // Made absolute before the working directory changes; otherwise models/a.x would be looked for
    // under models/models. The change lets relative names opened during the load resolve beside
    // the model.
    resolved = std::filesystem::absolute(file, absolute_ec).string();
    std::filesystem::current_path(file.parent_path(), ec);
  }
  entry = std::make_unique<CObj>();
  CObj& root = *entry;
  root.m_transform.SetName(path);
  std::string reason;
  const HRESULT hr = root.LoadXFile(TheEngineContext().device, resolved.c_str(), &reason);
  // Put back before the result is tested, so success and failure both restore the directory.
  if (!before.empty()) std::filesystem::current_path(before, ec);
  if (FAILED(hr)) {
    // A failed load may have added part of the tree, which is destroyed here.
    root.DestroyTree();
    entry.reset();
    MessageF("Could not load the object %s: %s", path ? path : "", reason.c_str());
    return -1;
  }
  bool has_mesh = false;
  root.ForEachFrame([](CFrame* frame, void* user) { *static_cast<bool*>(user) |= !!frame->m_mesh; },
                    &has_mesh);
  // A file of frames alone gives an object that draws nothing: the user is told.
  if (!has_mesh) MessageF("No mesh in %s", path ? path : "");
  Numbering numbering;
  // The callback is a plain function pointer, so the lambda captures nothing and the counters
  // travel through user.
  root.ForEachFrame(
      [](CFrame* frame, void* user) {
        auto& n = *static_cast<Numbering*>(user);
        frame->m_treeIndex = n.frame++;
        if (frame->m_mesh) {
          frame->m_mesh->m_ordinal = n.mesh++;
          frame->m_mesh->ComputeBounds();
        }
        frame->ComputeTreeBounds();
      },
      &numbering);
  // Taken again after the walk, when each mesh has had its bounds computed. A size of (2, 10, 4)
  // then gives the scale kModelWidth / 2 on all three axes.
  const D3DXVECTOR3 size = root.ComputeTreeBounds();
  const float scale = ScaleForWidth(size);
  root.m_transform.SetScale(scale, scale, scale);
  root.m_transform.SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  PlaceInFrontOfCamera(root.m_transform, 10.0f);
  if (Editor()) TheSceneHooks().editor.refill_tree();
  return slot;
}

// The search covers only the first kMaxLights slots, while an explicit slot may be anything below
// kLightSlots. A light already in the given slot is replaced.
int CScene::AddLight(int type, int slot) {
  if (slot < 0) {
    for (int i = 0; i < kMaxLights && slot < 0; ++i)
      if (!m_lights[static_cast<std::size_t>(i)]) slot = i;
    if (slot < 0) {
      MessageF("Maximum number of lights is 8!");
      return -1;
    }
  } else if (slot >= kLightSlots) {
    return -1;
  }
  auto light = std::make_unique<CLight>();
  light->m_light.Type = static_cast<D3DLIGHTTYPE>(type);
  light->m_on = 1;
  PlaceInFrontOfCamera(*light, 12.0f);
  const std::string name = "Light " + std::to_string(slot);
  light->SetName(name.c_str());
  m_lights[static_cast<std::size_t>(slot)] = std::move(light);
  if (Editor()) TheSceneHooks().editor.refill_tree();
  return slot;
}

// The new camera goes 12 units in front of the current one, unless there is none or its own slot
// is being filled; then it gets a fixed position.
int CScene::AddCamera(int slot) {
  if (slot < 0) {
    for (int i = 0; i < kMaxCameras && slot < 0; ++i)
      if (!m_cameras[static_cast<std::size_t>(i)]) slot = i;
    if (slot < 0) {
      MessageF("Maximum number of Cameras is 20!");
      return -1;
    }
  } else if (slot >= kMaxCameras) {
    return -1;
  }
  auto camera = std::make_unique<CCamera>(slot);
  CCamera* current = CurrentCamera();
  if (current && m_currentCamera != slot) {
    current->Evaluate(m_time < 0.0f ? 0.0f : m_time);
    camera->PlaceInFront(current->m_world, 0.0f, 0.0f, 12.0f);
  } else {
    camera->SetPosition(0.0f, 0.0f, 12.0f);
  }
  camera->SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  // Names run one behind the slots, so slot 3 is called "Camera 2".
  const std::string name = "Camera " + std::to_string(slot - 1);
  camera->SetName(name.c_str());
  // Brings the world matrix up to date, since placing other things reads it.
  camera->Evaluate(m_time < 0.0f ? 0.0f : m_time);
  // The selected transform may be the camera that the next line destroys.
  if (m_selectionKind == kSelectCamera && m_selectedSlot == slot) m_selectedTransform = nullptr;
  m_cameras[static_cast<std::size_t>(slot)] = std::move(camera);
  if (Editor()) TheSceneHooks().editor.refill_tree();
  return slot;
}

// The slot is chosen first but filled last, so a code for which the hooks create nothing leaves
// the scene unchanged. The second argument is ignored.
int CScene::CreateObject(int code, int) {
  const int slot = FirstFreeObject();
  if (slot < 0) {
    MessageF("Maximum number of Objects is 500!");
    return -1;
  }
  std::unique_ptr<CSceneObject> kind = TheSceneHooks().create_kind(code);
  if (!kind) return -1;
  auto root = std::make_unique<CObj>();
  // The plain pointer is taken before the move empties kind. Both pointers refer to the same
  // object, and the unique_ptr owns it.
  root->m_sceneObject = kind.get();
  root->m_ownedSceneObject = std::move(kind);
  // The root's address stays valid when its unique_ptr moves into m_objects below.
  root->m_sceneObject->SetNode(root.get());
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  root->UpdateMatrices(m_time < 0.0f ? 0.0f : m_time, identity, 1);
  PlaceInFrontOfCamera(root->m_transform, 12.0f);
  root->m_transform.SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  // Passing the object's own pass makes the pass test in RenderPass succeed, so the new tree goes
  // through one draw at once.
  root->RenderPass(m_time, root->m_renderPass);
  root->m_sceneObject->Render(0.0f, 0, 1, 1);
  m_objects[static_cast<std::size_t>(slot)] = std::move(root);
  if (Editor()) TheSceneHooks().editor.refill_tree();
  return slot;
}

void CScene::DeleteSelected() {
  SceneEditorHooks& editor = TheSceneHooks().editor;
  const bool calls = Editor();
  if (calls) editor.drop_track_rows();
  const int slot = m_selectedSlot;
  // Selection kinds above 100 also stand for a thing in the object slots.
  if (m_selectionKind == kSelectObject || m_selectionKind > 100) {
    if (slot >= 0 && slot < kMaxObjects && m_objects[static_cast<std::size_t>(slot)]) {
      auto& o = m_objects[static_cast<std::size_t>(slot)];
      // The tree item is read before the object goes, because the editor is told only afterwards.
      const std::uintptr_t item = o->m_transform.m_treeItem;
      if (m_pickedFrame == o.get()) m_pickedFrame = nullptr;
      o->DestroyTree();
      o.reset();
      if (calls) editor.delete_tree_item(item);
    }
  } else if (m_selectionKind == kSelectCamera) {
    // The current camera is refused, so deleting cannot leave the scene without its view.
    if (slot >= 0 && slot < kMaxCameras && slot != m_currentCamera &&
        m_cameras[static_cast<std::size_t>(slot)]) {
      auto& c = m_cameras[static_cast<std::size_t>(slot)];
      const std::uintptr_t item = c->m_treeItem;
      c.reset();
      if (calls) editor.delete_tree_item(item);
    }
  } else if (m_selectionKind == kSelectLight) {
    if (slot >= 0 && slot < kLightSlots && m_lights[static_cast<std::size_t>(slot)]) {
      auto& l = m_lights[static_cast<std::size_t>(slot)];
      const std::uintptr_t item = l->m_treeItem;
      l.reset();
      if (calls) editor.delete_tree_item(item);
      // The device keeps its own light state, so a light that was on would go on shining. There
      // may be no device.
      if (IDirect3DDevice8* device = TheEngineContext().device)
        device->LightEnable(static_cast<DWORD>(slot), FALSE);
    }
  }
  m_selectedTransform = nullptr;
  m_pickedMeshFrame = nullptr;
}

// The value takes effect at once; while recording, it also becomes a key at the frame for the
// current time and key rate. The other colour and fog setters work the same way.
void CScene::SetBackgroundColor(float r, float g, float b, float a) {
  m_background = {r, g, b, a};
  if (IsAnimationRecording())
    m_backgroundTrack.InsertValue(KeyFrameAt(m_time, m_keyRate), m_background);
}

void CScene::SetAmbientColor(float r, float g, float b, float a) {
  m_ambient = {r, g, b, a};
  if (IsAnimationRecording()) m_ambientTrack.InsertValue(KeyFrameAt(m_time, m_keyRate), m_ambient);
}

void CScene::SetFogColor(float r, float g, float b, float a) {
  m_fogColor = {r, g, b, a};
  if (IsAnimationRecording())
    m_fogColorTrack.InsertValue(KeyFrameAt(m_time, m_keyRate), m_fogColor);
}

void CScene::SetFogStart(float value) {
  m_fogStart = value;
  if (IsAnimationRecording()) m_fogStartTrack.InsertValue(KeyFrameAt(m_time, m_keyRate), value);
}

void CScene::SetFogEnd(float value) {
  m_fogEnd = value;
  if (IsAnimationRecording()) m_fogEndTrack.InsertValue(KeyFrameAt(m_time, m_keyRate), value);
}

int CScene::SetMotionBlur(int on) {
  m_motionBlur = on;
  return 1;
}

// Goes through the setters and not the fields, so a colour applied while recording also becomes a
// key. Unknown kinds change nothing.
void CScene::ApplyColor(int kind, const D3DCOLORVALUE& c) {
  switch (kind) {
    case kBackgroundColor:
      SetBackgroundColor(c.r, c.g, c.b, c.a);
      break;
    case kAmbientColor:
      SetAmbientColor(c.r, c.g, c.b, c.a);
      break;
    case kFogColor:
      SetFogColor(c.r, c.g, c.b, c.a);
      break;
    default:
      break;
  }
}

// Names and tracks are matched by position, so both lists must keep the same order: "Scene Color"
// belongs to the background track. The track pointers lead into this scene and are valid only as
// long as it lives.
int CScene::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  return FillAnimParams(
      names, tracks, "Scene", {"Scene Color", "Ambient Light", "Fog Color", "Fog Begin", "Fog End"},
      {&m_backgroundTrack, &m_ambientTrack, &m_fogColorTrack, &m_fogStartTrack, &m_fogEndTrack});
}
