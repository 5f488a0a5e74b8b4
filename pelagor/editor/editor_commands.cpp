// The editor's command handlers and their registration in the command table.
#include "editor/editor_commands.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/scenefile/scene_file.h"
#include "engine/storage/animation_recording.h"
#include "editor/about_box.h"
#include "editor/command_table.h"
#include "editor/main_frame.h"
#include "engine/objects/engine_context.h"
#include "render/framework/framework_errors.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/path_builders.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "saver/app/editor_settings.h"
#include "saver/app/scene_app.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "engine/textures/texture_library.h"

namespace {

using namespace editor_cmd;

// Each filter is a caption, a bar, then the patterns. Both letter cases are listed so that files
// match on case-sensitive file systems too.
constexpr const char* kSceneFilter = "X2-Files (*.X2)|*.X2;*.x2|";
constexpr const char* kOldSceneFilter = "QZS -Files (*.QZS)|*.QZS;*.qzs|";
constexpr const char* kXFilter = "X-Files (*.X)|*.X;*.x|";
constexpr const char* kSkinnedFilter = "X -Files (*.X)|*.X;*.x|";

// Scene-object kinds that the commands make.
constexpr int kSkinnedMeshKind = 105;
// These numbers go to CScene::CreateObject; the create commands further down pass 101 to 104 and
// 110 directly.
constexpr int kSceneObjectKind = 106;
constexpr int kWormKind = 111;
constexpr int kKupusKind = 112;
constexpr int kPlantKind = 113;
constexpr int kClamKind = 114;

// Hands the current device to the engine context and the texture library. The commands here that
// load or make objects call it first, so that both hold the present device when the object is
// built.
void UseDevice() {
  TheEngineContext().device = TheDevice();
  TheTextureLibrary().SetDevice(TheDevice());
}

// Releases the whole tree before restoring it, so that the object's device resources are made anew
// on the current device.
void RebuildDeviceObjects(CObj& object) {
  UseDevice();
  object.ReleaseTree();
  object.RestoreTree(TheDevice());
}

// The clock that the transport drives: the project's own while the track view shows the
// project timeline, else the current scene's.
struct TransportClock {
  // Set only when the scene's clock is driven. The transport functions then call the scene's own
  // methods; otherwise they work on the clock's fields. With both pointers null they do nothing.
  CScene* scene = nullptr;
  CTimelineClock* clock = nullptr;
  float step = 1.0f;
};

// Called anew for each command, because the track view can switch between project and scene at any
// time and the current scene can change.
TransportClock CurrentTransport() {
  if (TheProjectHooks().track_view_shows_project()) {
    CProject& project = TheProject();
    // The project is itself a clock; the null scene sends the transport functions down their
    // plain-clock path.
    return {nullptr, &project, project.m_step};
  }
  CScene* scene = TheCurrentScene();
  // Without a current scene both pointers are null, and the step of 1 is never used.
  return {scene, scene, scene ? scene->m_stepLength : 1.0f};
}

// The scene's transport operations, for a clock that is not a scene.
void SeekClock(CTimelineClock& c, float target) {
  // The time itself is not changed here: the clock is set running towards the target, with
  // m_stopAt marking where to end. From time 10, a target of 11 gives direction 1 and a target of
  // 9 gives -1. A negative target, or one equal to the present time, stops the clock and clears
  // m_stopAt instead.
  if (target >= 0.0f && target != c.m_time) {
    c.m_stopAt = target;
    c.m_playMode = CTimelineClock::kPlayOnce;
    c.m_direction = target > c.m_time ? 1 : -1;
  } else {
    c.m_stopAt = -1.0f;
    c.m_direction = 0;
  }
}

void Rewind(const TransportClock& t) {
  if (t.scene) return t.scene->Rewind();
  if (!t.clock) return;
  // Stopping first keeps the clock from running on from the new time.
  t.clock->m_direction = 0;
  t.clock->m_time = 0.0f;
}

void GoToEnd(const TransportClock& t) {
  if (t.scene) return t.scene->GoToEnd();
  if (!t.clock) return;
  t.clock->m_direction = 0;
  t.clock->m_time = t.clock->m_length;
}

void StepBack(const TransportClock& t) {
  if (t.scene) return t.scene->StepBack();
  // The target is held at 0: from time 0.4 with step 1 it is 0, not -0.6. At time 0 the target
  // equals the present time, so SeekClock just stops the clock.
  if (t.clock) SeekClock(*t.clock, std::max(t.clock->m_time - t.step, 0.0f));
}

void StepForward(const TransportClock& t) {
  if (t.scene) return t.scene->StepForward();
  // The target is held at the length: from 99.5 of 100 with step 1 it is 100. At the end already,
  // SeekClock stops the clock.
  if (t.clock) SeekClock(*t.clock, std::min(t.clock->m_time + t.step, t.clock->m_length));
}

// Starts forward from the present time without rewinding. Resetting m_stopAt to -1 drops a target
// left by an earlier step, which would otherwise still be set during playback.
void Play(const TransportClock& t, int mode) {
  if (t.scene) return t.scene->Play(mode);
  if (!t.clock) return;
  t.clock->m_direction = 1;
  t.clock->m_playMode = mode;
  t.clock->m_stopAt = -1.0f;
}

void Pause(const TransportClock& t) {
  if (t.scene) return t.scene->Pause();
  if (!t.clock) return;
  // The direction must be stored before it is cleared, since OnStopContinue resumes from it.
  // Calling this on a stopped clock would store 0 and lose the direction; OnStopContinue calls it
  // only while the clock runs.
  t.clock->m_resumeDirection = t.clock->m_direction;
  t.clock->m_direction = 0;
  t.clock->m_stopAt = -1.0f;
}

// A cancelled dialog and an empty path both come back as nullopt, so callers have one case to
// test.
std::optional<std::string> AskForFile(QWidget* owner, const char* title, const char* filter,
                                      int mode) {
  std::optional<std::string> path = ShowFileDialog(owner, title, filter, mode, std::nullopt);
  if (!path || path->empty()) return std::nullopt;
  return path;
}

// A path that names no existing file is treated like a cancel: the callers return without a
// message.
std::optional<std::string> AskForExistingFile(QWidget* owner, const char* title,
                                              const char* filter) {
  std::optional<std::string> path = AskForFile(owner, title, filter, kFileDialogOpen);
  if (!path || !FileExists(*path)) return std::nullopt;
  return path;
}

void RefillTree() { TheSceneHooks().editor.refill_tree(); }

}  // namespace

// ---- windows ----

void EditorCommands::SetWindow(EditorWindow which, QWidget* window) {
  // A value outside the window array is ignored here and gives null in Window, so WindowShown
  // reports false and OnToggleWindow does nothing for it.
  const auto i = static_cast<std::size_t>(which);
  if (i < windows_.size()) windows_[i] = window;
}

QWidget* EditorCommands::Window(EditorWindow which) const {
  const auto i = static_cast<std::size_t>(which);
  return i < windows_.size() ? windows_[i].data() : nullptr;
}

bool EditorCommands::WindowShown(EditorWindow which) const {
  const QWidget* window = Window(which);
  // isHidden looks at the window's own hide state, where isVisible would also be false because of
  // a hidden parent. The menu check and the toggle both use it, so they agree.
  return window && !window->isHidden();
}

void EditorCommands::OnToggleWindow(EditorWindow which) {
  if (QWidget* window = Window(which)) window->setVisible(window->isHidden());
}

// ---- scene and project commands ----

void EditorCommands::OnNewScene() {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  // The scene object is reused, so the pointer stays good for the calls after it. The tree and the
  // material list are refreshed once the scene has its new content.
  scene->NewScene();
  RefillTree();
  TheSceneHooks().editor.material_editor_list(*scene);
}

void EditorCommands::OnOpenScene() {
  // A new slot of the project: the scene being edited is kept.
  TheProject().LoadScene(nullptr, -1);
  // Looked up only after the load, since that may have made another scene current.
  if (CScene* scene = TheCurrentScene()) TheSceneHooks().editor.material_editor_list(*scene);
}

void EditorCommands::OnSaveScene() {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  const auto path = AskForFile(m_dialogOwner, "Save Scene", kSceneFilter, kFileDialogSave);
  // A failed write tells the user itself and keeps the old file.
  if (path) scene_file::SaveToFile(*scene, path->c_str());
}

void EditorCommands::OnImportOldScene() {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  const auto path = AskForExistingFile(m_dialogOwner, "Load Old Scene", kOldSceneFilter);
  if (!path) return;
  scene_file::ImportOldScene(*scene, path->c_str());
  // The import puts new objects into the current scene, so the tree has to be filled again.
  RefillTree();
}

// Returns the object's slot in the scene, or -1 when there is no scene, no file was chosen or the
// load failed.
int EditorCommands::OnLoadObject() {
  CScene* scene = TheCurrentScene();
  if (!scene) return -1;
  const auto path = AskForExistingFile(m_dialogOwner, "Load X-Files", kXFilter);
  if (!path) return -1;
  UseDevice();
  const int slot = scene->LoadXObject(path->c_str(), -1);
  // Only a valid slot may be used as an index: the cast would turn -1 into a huge one.
  if (slot >= 0) RebuildDeviceObjects(*scene->m_objects[static_cast<std::size_t>(slot)]);
  return slot;
}

void EditorCommands::OnNewAll() { TheProject().NewProject(); }
void EditorCommands::OnOpenProject() { TheProject().LoadProject(nullptr); }

void EditorCommands::OnSaveProject() {
  CProject& project = TheProject();
  // Saves without asking only while the project's file still exists. A project never saved, or one
  // whose file has been moved or deleted, takes the same call as Save Project As.
  if (!project.m_projectPath.empty() && FileExists(project.m_projectPath)) {
    // A copy, so that the pointer passed on stays valid even if saving assigns m_projectPath.
    const std::string path = project.m_projectPath;
    project.SaveProject(path.c_str());
  } else {
    project.SaveProject(nullptr);
  }
}

void EditorCommands::OnSaveProjectAs() { TheProject().SaveProject(nullptr); }
void EditorCommands::OnSaveAll() { TheProject().SaveAll(); }

void EditorCommands::OnLoadSceneAsObject() { CreateKind(kSceneObjectKind); }

// ---- object commands ----

int EditorCommands::CreateKind(int kind) {
  CScene* scene = TheCurrentScene();
  if (!scene) return -1;
  UseDevice();
  return scene->CreateObject(kind, 0);
}

void EditorCommands::CreateKindWithModel(int kind) {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  // The file is asked for before the object is made, so cancelling leaves the scene unchanged.
  const auto path = AskForExistingFile(m_dialogOwner, "Load Skinned Mesh", kSkinnedFilter);
  if (!path) return;
  const int slot = CreateKind(kind);
  if (slot < 0) return;
  CObj* object = scene->m_objects[static_cast<std::size_t>(slot)].get();
  // The slot may hold an object without a scene object inside; then there is nothing to load the
  // model into.
  if (!object || !object->m_sceneObject) return;
  CSceneObject& made = *object->m_sceneObject;
  // The type of the object actually made decides the cast, not the kind asked for. The static_cast
  // is valid only behind this test.
  if (made.GetType() == kSkinnedMeshKind) {
    auto& mesh = *static_cast<CSkinnedMeshObject*>(made.GetObject());
    mesh.SetPath(path->c_str());
    mesh.m_mesh.Load(path->c_str());
  } else if (load_creature_model) {
    // Other kinds get their model through this hook. If it isn't set, the object stays in the
    // scene without the chosen model.
    load_creature_model(made, *path);
  }
  if (kind == kSkinnedMeshKind) {
    // Only skinned meshes are scaled to a fifth, so a model 10 units high stands 2 high. This
    // happens whether or not the model loaded.
    object->m_transform.SetScale(0.2f, 0.2f, 0.2f);
    object->m_transform.SetOrientation(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  }
}

void EditorCommands::OnCreate3DText() { CreateKind(101); }
void EditorCommands::OnCreatePlaneMirror() { CreateKind(102); }
void EditorCommands::OnCreateParticleSystem() { CreateKind(103); }
void EditorCommands::OnCreateLensFlare() { CreateKind(104); }
void EditorCommands::OnCreateAquarium() { CreateKind(110); }
void EditorCommands::OnCreateSkinnedMesh() { CreateKindWithModel(kSkinnedMeshKind); }
void EditorCommands::OnCreateKupus() { CreateKindWithModel(kKupusKind); }
void EditorCommands::OnCreatePlant() { CreateKindWithModel(kPlantKind); }
void EditorCommands::OnCreateClam() { CreateKindWithModel(kClamKind); }
void EditorCommands::OnCreateWorm() { CreateKindWithModel(kWormKind); }

void EditorCommands::OnNewCamera() {
  if (CScene* scene = TheCurrentScene()) scene->AddCamera(-1);
}

void EditorCommands::OnAddDirectionalLight() {
  // The first argument is the light type, with Direct3D's numbers: 1 point, 2 spot, 3 directional.
  if (CScene* scene = TheCurrentScene()) scene->AddLight(3, -1);
}

void EditorCommands::OnAddPointLight() {
  if (CScene* scene = TheCurrentScene()) scene->AddLight(1, -1);
}

void EditorCommands::OnAddSpotLight() {
  if (CScene* scene = TheCurrentScene()) scene->AddLight(2, -1);
}

void EditorCommands::OnDelete() {
  if (CScene* scene = TheCurrentScene()) scene->DeleteSelected();
}

// Copies the picked object by saving it to chunks in memory and loading them into a new object, so
// whatever the chunk format carries is what the clone gets.
void EditorCommands::OnClone() {
  CScene* scene = TheCurrentScene();
  if (!scene || !scene->m_pickedFrame) return;
  int from = -1;
  int to = -1;
  for (int i = 0; i < CScene::kMaxObjects; ++i) {
    const auto& slot = scene->m_objects[static_cast<std::size_t>(i)];
    // Only objects held directly in the scene's slots match; a picked frame deeper in an object's
    // tree leaves from at -1 and nothing is cloned. With slots 0, 1 and 3 in use and the object in
    // 3 picked, from is 3 and to is 2.
    if (from < 0 && slot && slot.get() == scene->m_pickedFrame) from = i;
    if (to < 0 && !slot) to = i;
  }
  // Also ends here when every slot is taken.
  if (from < 0 || to < 0) return;
  const std::vector<std::uint8_t> image =
      scene_file::SaveToChunks(*scene->m_objects[static_cast<std::size_t>(from)], nullptr);
  UseDevice();
  auto& copy = scene->m_objects[static_cast<std::size_t>(to)];
  // The slot must own the new object before the chunks are loaded into it, as copy refers to the
  // slot itself. The rebuild follows the load because it works on the loaded tree.
  copy = std::make_unique<CObj>();
  scene_file::LoadFromChunks(*copy, image.data(), image.size());
  RebuildDeviceObjects(*copy);
  RefillTree();
}

// ---- transport ----

void EditorCommands::OnFirstKey() { Rewind(CurrentTransport()); }
void EditorCommands::OnPrevKey() { StepBack(CurrentTransport()); }
void EditorCommands::OnNextKey() { StepForward(CurrentTransport()); }
void EditorCommands::OnLastKey() { GoToEnd(CurrentTransport()); }
void EditorCommands::OnPlayOnce() { Play(CurrentTransport(), CTimelineClock::kPlayOnce); }
void EditorCommands::OnPlayPingPong() { Play(CurrentTransport(), CTimelineClock::kPlayPingPong); }
void EditorCommands::OnPlayLoop() { Play(CurrentTransport(), CTimelineClock::kPlayLoop); }

void EditorCommands::OnStopContinue() {
  // A running clock stops and keeps its direction; a stopped one goes on in that direction.
  const TransportClock t = CurrentTransport();
  // A scene is a clock too, so the fields below serve both the scene and the project.
  if (!t.clock) return;
  if (t.clock->m_direction != 0) {
    Pause(t);
  } else if (t.clock->m_resumeDirection != 0) {
    // A ping-pong run paused on its way back has -1 stored and goes on backwards. With 0 stored
    // there is no direction to take up, and the command does nothing.
    t.clock->m_direction = t.clock->m_resumeDirection;
    t.clock->m_stopAt = -1.0f;
  }
}

void EditorCommands::OnPlayMusic() {
  // The music hook runs even when no clock is there to play; Play then starts the current clock
  // looping from its present time.
  TheProjectHooks().play_music(TheProject().m_musicFile);
  Play(CurrentTransport(), CTimelineClock::kPlayLoop);
}

void EditorCommands::OnAnimSetup() {
  if (anim_setup) anim_setup();
}

// ---- editor state ----

void EditorCommands::OnRecordAnimation() {
  // The flag is switched first, so show_recording and the update handler registered below both see
  // the new state.
  SetAnimationRecording(!IsAnimationRecording());
  if (show_recording) show_recording(IsAnimationRecording());
}

void EditorCommands::OnToggleGrid() {
  int& grid = TheEditorSettings().use_grid;
  // Any non-zero value counts as on, and the result is exactly 0 or 1.
  grid = grid ? 0 : 1;
}

void EditorCommands::OnNextCamera() {
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  const int current = scene->m_currentCamera;
  // An out-of-range current camera becomes -1, so that the search begins at slot 0.
  const int start = current >= 0 && current < CScene::kMaxCameras ? current : -1;
  for (int k = 1; k <= CScene::kMaxCameras; ++k) {
    // Wraps past the last slot. If there were 4 slots and slot 2 was current, the search would try
    // 3, 0 and 1, then meet 2 again and leave the camera as it is.
    const int slot = (start + k) % CScene::kMaxCameras;
    if (slot == current) return;
    if (scene->m_cameras[static_cast<std::size_t>(slot)]) {
      scene->m_currentCamera = slot;
      return;
    }
  }
}

// Each command flips its own bit and leaves the others: flags 5 become 4 here. The bits must match
// those tested in Register.
void EditorCommands::OnToggleObjectBoxes() { TheEditorSettings().box_flags ^= 1; }
void EditorCommands::OnToggleCameraBoxes() { TheEditorSettings().box_flags ^= 2; }
void EditorCommands::OnToggleLightBoxes() { TheEditorSettings().box_flags ^= 4; }

void EditorCommands::OnSetupGrid() {
  // One grid dialog at a time: while one is open, the command does nothing.
  if (grid_dialog_ || !make_grid_dialog) return;
  QWidget* dialog = make_grid_dialog(m_mainFrame);
  if (!dialog) return;
  // The dialog is forgotten when it is closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  grid_dialog_ = dialog;
  dialog->show();
}

void EditorCommands::OnDirectories() {
  if (run_directories) run_directories(m_mainFrame);
}

void EditorCommands::OnSwitchFullscreen() {
  CSceneApp* app = CSceneApp::Instance();
  if (app && app->m_active && app->m_ready) {
    // Only an active and ready app switches modes, and a failed switch is reported through the
    // app.
    if (FAILED(app->SwitchFullscreen())) app->ReportError(framework::ErrResetFailed, 1);
    return;
  }
  // With no such app the command only brings the mouse cursor back, the device's and the system's.
  if (IDirect3DDevice8* device = TheDevice()) device->ShowCursor(TRUE);
  if (show_system_cursor) show_system_cursor();
}

void EditorCommands::OnHelp() {
  // Trailing slashes are cut so that the joined path has just one: "/a/b//" becomes
  // "/a/b/help/Help.html". A bare "/" becomes empty and still gives "/help/Help.html".
  std::string folder = ProgramFolder();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(QString::fromStdString(folder + "/help/Help.html")));
}

void EditorCommands::OnAppAbout() { RunAboutBox(m_mainFrame); }

void EditorCommands::OnExit() {
  // The hook takes precedence; closing the main frame is the fallback when none is set.
  if (exit_program) {
    exit_program();
  } else if (m_mainFrame) {
    m_mainFrame->close();
  }
}

// ---- the table ----

void EditorCommands::Register(CommandTable& table) {
  // Binds a member function to an id. The stored handler captures this, so the commands object
  // must outlive its entries in the table; the table reference is used only during Register.
  auto on = [this, &table](unsigned id, void (EditorCommands::*handler)(),
                           CommandTable::Update update = {}) {
    table.Set(
        id, [this, handler] { (this->*handler)(); }, std::move(update));
  };
  auto disabled = [] { return CommandState{false, false}; };
  // Wraps a yes-or-no test into an update handler for a command that is always enabled. The test
  // runs at each State call, so the check mark follows the live setting.
  auto checked = [](auto test) { return [test] { return CommandState{true, test()}; }; };
  // Binds an id to a window toggle that is checked while the window is shown. The command stays
  // enabled even when no window has been set; running it then does nothing.
  auto window = [this, &table](unsigned id, EditorWindow which) {
    table.Set(
        id, [this, which] { OnToggleWindow(which); },
        [this, which] {
          return CommandState{true, WindowShown(which)};
        });
  };

  // Items stored grayed stay grayed in the menu; their commands still run by id. Worm is the
  // one command that is disabled itself.
  on(kNewScene, &EditorCommands::OnNewScene);
  on(kOpenScene, &EditorCommands::OnOpenScene);
  on(kSaveScene, &EditorCommands::OnSaveScene);
  on(kImportOldScene, &EditorCommands::OnImportOldScene);
  // OnLoadObject returns a slot, so it doesn't fit the void member pointer that the helper takes;
  // the lambda drops the result.
  table.Set(kLoadObject, [this] { OnLoadObject(); });
  on(kNewAll, &EditorCommands::OnNewAll);
  on(kOpenProject, &EditorCommands::OnOpenProject);
  on(kSaveProject, &EditorCommands::OnSaveProject);
  on(kSaveProjectAs, &EditorCommands::OnSaveProjectAs);
  on(kSaveAll, &EditorCommands::OnSaveAll);
  on(kLoadSceneAsObject, &EditorCommands::OnLoadSceneAsObject);
  on(kExit, &EditorCommands::OnExit);

  on(kText3D, &EditorCommands::OnCreate3DText);
  on(kPlaneMirror, &EditorCommands::OnCreatePlaneMirror);
  on(kParticleSystem, &EditorCommands::OnCreateParticleSystem);
  on(kLensFlare, &EditorCommands::OnCreateLensFlare);
  on(kAquarium, &EditorCommands::OnCreateAquarium);
  // Grayed in the menu, but enabled in the table, so RouteEditorCommand can still run it.
  on(kLoadSkinnedMesh, &EditorCommands::OnCreateSkinnedMesh);
  on(kKupus, &EditorCommands::OnCreateKupus);
  on(kPlant, &EditorCommands::OnCreatePlant);
  on(kClam, &EditorCommands::OnCreateClam);
  // The factory makes no worm: the item stays disabled.
  on(kWorm, &EditorCommands::OnCreateWorm, disabled);
  on(kNewCamera, &EditorCommands::OnNewCamera);
  on(kDirectionalLight, &EditorCommands::OnAddDirectionalLight);
  on(kPointLight, &EditorCommands::OnAddPointLight);
  on(kSpotLight, &EditorCommands::OnAddSpotLight);
  on(kDelete, &EditorCommands::OnDelete);
  on(kClone, &EditorCommands::OnClone);

  on(kFirstKey, &EditorCommands::OnFirstKey);
  on(kPrevKey, &EditorCommands::OnPrevKey);
  on(kNextKey, &EditorCommands::OnNextKey);
  on(kLastKey, &EditorCommands::OnLastKey);
  on(kPlayOnce, &EditorCommands::OnPlayOnce);
  on(kPlayPingPong, &EditorCommands::OnPlayPingPong);
  on(kPlayLoop, &EditorCommands::OnPlayLoop);
  on(kStopContinue, &EditorCommands::OnStopContinue);
  on(kPlayMusic, &EditorCommands::OnPlayMusic);
  on(kAnimSetup, &EditorCommands::OnAnimSetup);

  // The test reads the recording flag itself, so the mark is right even when recording is switched
  // from elsewhere.
  on(kRecordAnimation, &EditorCommands::OnRecordAnimation,
     checked([] { return IsAnimationRecording(); }));
  on(kToggleGrid, &EditorCommands::OnToggleGrid);
  on(kNextCamera, &EditorCommands::OnNextCamera);
  on(kObjectBoxes, &EditorCommands::OnToggleObjectBoxes,
     checked([] { return (TheEditorSettings().box_flags & 1) != 0; }));
  on(kCameraBoxes, &EditorCommands::OnToggleCameraBoxes,
     checked([] { return (TheEditorSettings().box_flags & 2) != 0; }));
  on(kLightBoxes, &EditorCommands::OnToggleLightBoxes,
     checked([] { return (TheEditorSettings().box_flags & 4) != 0; }));
  window(kPropertiesWindow, EditorWindow::kPropertiesBar);
  window(kSceneTree, EditorWindow::kSceneTreeBar);
  window(kTransformToolbar, EditorWindow::kTransformBar);
  window(kAnimToolbar, EditorWindow::kAnimToolbar);
  window(kTimelineWindow, EditorWindow::kTimelineDialog);
  window(kTimelineBar, EditorWindow::kTimelineBar);
  // The Edit and Windows menus both hold this id, so either item opens or closes the same window
  // and both show its state.
  window(kMaterialEditor, EditorWindow::kMaterialEditor);
  window(kColorPicker, EditorWindow::kColorPicker);
  on(kSetupGrid, &EditorCommands::OnSetupGrid);
  on(kDirectories, &EditorCommands::OnDirectories);
  on(kFullscreen, &EditorCommands::OnSwitchFullscreen);
  on(kHelp, &EditorCommands::OnHelp);
  on(kAbout, &EditorCommands::OnAppAbout);
  // Keys that do nothing.
  table.Set(kCtrlEnter, [] {});
  // An empty lambda is still a handler: State reports the command enabled and Run returns true.
  // Without an entry, Run would return false.
  table.Set(kMiddleButton, [] {});

  // The engine reads the box flags that these commands switch.
  TheSceneHooks().editor.box_flags = [] { return TheEditorSettings().box_flags; };
  // The frame's items and buttons take the states of the handlers now in the table.
  if (CMainFrame* frame = MainFrame()) frame->UpdateCommandStates();
}

// One instance, made on the first call, that lives until the program ends, as the handlers that
// capture it need.
EditorCommands& TheEditorCommands() {
  static EditorCommands commands;
  return commands;
}

bool RouteEditorCommand(unsigned id) {
  // The app, when there is one, gets the command first, with the table as the route it may call,
  // and its answer is the result. Without an app the table runs the command directly. An id with
  // no handler, such as kUndo, gives 0 from the route.
  auto route = [](UINT command) { return TheCommandTable().Run(command) ? 1 : 0; };
  if (CSceneApp* app = CSceneApp::Instance()) return app->OnCmdMsg(id, route) != 0;
  return route(id) != 0;
}
