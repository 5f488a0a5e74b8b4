// Every editor command run by its id through the command table on a real scene (off-screen
// device): a table of command, precondition and effect, and the commands whose effect needs
// more than one press.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scenefile/scene_file.h"
#include "engine/storage/animation_recording.h"
#include "editor/command_table.h"
#include "editor/editor_commands.h"
#include "render/framework/framework_hooks.h"
#include "tests/support/offscreen_device.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/app_state.h"
#include "saver/app/editor_settings.h"
#include "saver/app/scene_app.h"
#include "app/framework_connection.h"
#include "app/scene_connection.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "tests/platform/temp_env.h"
#include "tests/editor_commands/url_catcher.h"
#include "assets/x_models.h"

namespace {

using namespace editor_cmd;

const auto* const kApp = AddQtTestApplication<QApplication>();

// A creature kind as the factory of the tank module makes it.
class StubCreature : public CSceneObject {
 public:
  // Reports the code it was made with, so KindAt can tell which creature a command asked for
  // without a real creature being built.
  explicit StubCreature(int type) : type_(type) {}
  int GetType() override { return type_; }

 private:
  int type_;
};

// Gives each test a real scene on an off-screen device, with dialogs, music, program exit and
// similar outside effects replaced by hooks that record their calls in members. The members are
// public because the lambdas of the case table work on the fixture from outside the class.
class EditorCommandsTest : public ::testing::Test {
 public:
  void SetUp() override {
    SetRegistryKey("Quenmark");
    // The application state and the editor settings are global, so what an earlier test left in
    // them has to be put back to the defaults first.
    TheAppState() = AppState();
    TheEditorSettings() = EditorSettings();
    SetAnimationRecording(false);
    SetMillisecondClock(&clock);
    // Collects the text and answers OK at once, so a command that reports a failure does not block
    // the test on a real message box.
    SetMessageBoxHook([this](std::string_view, std::string_view text) {
      messages.emplace_back(text);
      return kMessageOk;
    });
    // Answers are used up in order, one for each question. With none left the hook returns
    // nothing, which is how the cases play a cancelled dialog. The request is recorded first, so a
    // cancelled question still shows up in asked.
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<std::string> {
      asked.push_back(request);
      if (answers.empty()) return std::nullopt;
      std::string answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    // The windows come before the application, which needs the view as its render window before
    // the device is created. The connect calls also precede the device, and the current scene is
    // read only after that.
    MakeWindows();
    app = std::make_unique<CSceneApp>();
    app->Clock().SetSource(time);
    app->m_renderWindow = view;
    ConnectFramework();
    ConnectSceneEngine(*app);
    ASSERT_EQ(app->CreateWindowAndDevice(), S_OK);
    scene = TheCurrentScene();
    ASSERT_NE(scene, nullptr);

    // Set after the connect calls, so nothing those calls install can replace the recording hooks.
    SceneEditorHooks& editor = TheSceneHooks().editor;
    editor.refill_tree = [this] { ++tree_refills; };
    editor.material_editor_list = [this](CScene& s) { material_lists.push_back(&s); };
    TheProjectHooks().play_music = [this](const std::string& path) {
      music.push_back(path);
      return 1;
    };
    // Reads the member at each call, so a test can switch the timeline to the project after SetUp
    // has finished.
    TheProjectHooks().track_view_shows_project = [this] { return project_timeline; };
    // A copy of the factory is taken before the hook is replaced. Calling the hook itself from
    // inside the new lambda would recurse for kinds other than 112 to 114, which are passed on to
    // the original.
    auto kinds = TheSceneHooks().create_kind;
    TheSceneHooks().create_kind = [kinds](int code) -> std::unique_ptr<CSceneObject> {
      if (code >= 112 && code <= 114) return std::make_unique<StubCreature>(code);
      return kinds(code);
    };

    // The command table and the command object are global. The table starts empty, and the hooks
    // below are assigned anew because they capture this fixture; Register then fills the table.
    TheCommandTable() = CommandTable();
    EditorCommands& c = TheEditorCommands();
    c.m_mainFrame = frame.get();
    c.m_dialogOwner = view;
    c.make_grid_dialog = [this](QWidget* parent) {
      ++grids_made;
      grid_parent = parent;
      // The window flag makes the dialog a top-level window even though the frame is its parent,
      // so the frame still owns it.
      return new QWidget(parent, Qt::Window);
    };
    c.run_directories = [this](QWidget* parent) { directories_parent = parent; };
    c.anim_setup = [this] { ++anim_setups; };
    // Keeps the image number that goes with the state, 8 for recording and 6 for not, so a test
    // can compare the whole sequence.
    c.show_recording = [this](bool on) { record_images.push_back(on ? 8 : 6); };
    c.show_system_cursor = [this] { ++cursor_shown; };
    c.exit_program = [this] { ++exits; };
    c.load_creature_model = [this](CSceneObject& kind, const std::string& path) {
      creature_models.emplace_back(kind.GetType(), path);
    };
    c.Register(TheCommandTable());
  }

  void TearDown() override {
    // The application goes first, while the clock and the dialog hooks it may call are still in
    // place. Those hooks are then emptied, since they capture this fixture.
    app.reset();
    SetMillisecondClock(nullptr);
    SetMessageBoxHook({});
    SetFileDialogHook({});
    SetAnimationRecording(false);
    TheAppState() = AppState();
  }

  // Builds the starting state the window cases count on: the docked bars are shown, while the
  // animation toolbar, the material editor and the colour picker are hidden. A single press
  // therefore hides the former and shows the latter. The frame owns all of these widgets, so the
  // raw pointers need no clean-up.
  void MakeWindows() {
    frame = std::make_unique<QMainWindow>();
    view = new QWidget;
    frame->setCentralWidget(view);
    auto dock = [this](const char* title, Qt::DockWidgetArea area) {
      auto* bar = new QDockWidget(title, frame.get());
      bar->setWidget(new QWidget);
      frame->addDockWidget(area, bar);
      return bar;
    };
    EditorCommands& c = TheEditorCommands();
    c.SetWindow(EditorWindow::kSceneTreeBar, dock("Scene Objects Window", Qt::LeftDockWidgetArea));
    c.SetWindow(EditorWindow::kPropertiesBar, dock("Properties Window", Qt::RightDockWidgetArea));
    c.SetWindow(EditorWindow::kTransformBar,
                dock("T R A N S F O R M A T I O N S", Qt::TopDockWidgetArea));
    QDockWidget* timeline = dock("Timeline Window", Qt::BottomDockWidgetArea);
    c.SetWindow(EditorWindow::kTimelineBar, timeline);
    // The timeline has two entries, the dock and the widget inside it, because two different
    // commands toggle them separately.
    c.SetWindow(EditorWindow::kTimelineDialog, timeline->widget());
    auto* toolbar = frame->addToolBar("Animation");
    toolbar->hide();
    c.SetWindow(EditorWindow::kAnimToolbar, toolbar);
    auto* material = new QWidget(frame.get(), Qt::Tool);
    material->hide();
    c.SetWindow(EditorWindow::kMaterialEditor, material);
    auto* picker = new QWidget(frame.get(), Qt::Tool);
    picker->hide();
    c.SetWindow(EditorWindow::kColorPicker, picker);
    frame->resize(640, 480);
    // Qt reports a child as visible only once its parents are shown, so the frame has to be up
    // before a test asks about the bars.
    frame->show();
  }

  std::string Path(const std::string& name) const { return env.Path(name); }

  std::string WriteModel(const std::string& name, const pelagor::xfile::XModelDesc& model) const {
    const std::vector<std::uint8_t> bytes = pelagor::xfile::writeXModel(model, {});
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed to a command.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  // Slots can be empty, so the number of objects is the number of non-null slots, not the size of
  // the container. Cameras and Lights count the same way.
  int Objects() const {
    int n = 0;
    for (const auto& o : scene->m_objects) n += o ? 1 : 0;
    return n;
  }
  int Cameras() const {
    int n = 0;
    for (const auto& o : scene->m_cameras) n += o ? 1 : 0;
    return n;
  }
  int Lights() const {
    int n = 0;
    for (const auto& o : scene->m_lights) n += o ? 1 : 0;
    return n;
  }
  // The kind code of the object in a slot, 0 for a plain model, -1 for an empty slot.
  int KindAt(int slot) const {
    // The slot is not range-checked; callers pass small fixed slot numbers.
    const auto& o = scene->m_objects[static_cast<std::size_t>(slot)];
    if (!o) return -1;
    return o->m_sceneObject ? o->m_sceneObject->GetType() : 0;
  }
  bool Shown(EditorWindow which) const { return TheEditorCommands().WindowShown(which); }

  // Declared first and so destroyed last, after the members that may still use files in the
  // folder.
  TempEnv env;
  ManualClock clock{1000};
  std::shared_ptr<framework::ManualTimeSource> time =
      std::make_shared<framework::ManualTimeSource>();
  std::unique_ptr<QMainWindow> frame;
  QWidget* view = nullptr;
  std::unique_ptr<CSceneApp> app;
  CScene* scene = nullptr;

  std::vector<std::string> messages;
  std::vector<FileDialogRequest> asked;
  // Paths the file dialog hook hands out, front first; a case fills this before the command runs.
  std::vector<std::string> answers;
  int tree_refills = 0;
  std::vector<CScene*> material_lists;
  std::vector<std::string> music;
  bool project_timeline = false;
  int grids_made = 0;
  QWidget* grid_parent = nullptr;
  QWidget* directories_parent = nullptr;
  int anim_setups = 0;
  std::vector<int> record_images;
  int cursor_shown = 0;
  int exits = 0;
  std::vector<std::pair<int, std::string>> creature_models;
  // What a case keeps from its precondition for its check.
  int before_count = 0;
  std::string file;
  std::unique_ptr<UrlCatcher> urls;
};

// ---- one press of each command ----

using F = EditorCommandsTest;

// One press of one command: before sets the scene up, the command runs by id, and check looks at
// the effect. Both take the fixture as an argument because the table exists outside any running
// test.
struct CommandCase {
  const char* name;
  unsigned id;
  std::function<void(F&)> before;
  std::function<void(F&)> check;
  bool runs = true;  // false: the table refuses the command (disabled or no handler)
};

// Tolerates an index past the questions asked, so a command that never opened its dialog gives a
// readable mismatch instead of an invalid access.
std::string Title(const F& f, std::size_t i) {
  return i < f.asked.size() ? f.asked[i].title : "<not asked>";
}

// Built on the first call, so the table is ready for whichever asks first, the instantiation below
// or the coverage test.
const std::vector<CommandCase>& Cases() {
  static const std::vector<CommandCase> cases = {
      // ---- File ----
      {"NewScene", kNewScene,
       [](F& f) {
         f.scene->AddLight(1, -1);
         f.scene->AddCamera(-1);
         f.scene->CreateObject(101, 0);
         // Filling the scene may itself refill the tree, so the count restarts here and the check
         // sees only the command's own refills.
         f.tree_refills = 0;
       },
       [](F& f) {
         EXPECT_EQ(f.Lights(), 0);
         EXPECT_EQ(f.Objects(), 0);
         // The scene had two cameras, its first one and the one added; a new scene is left with
         // one, not none.
         EXPECT_EQ(f.Cameras(), 1);
         EXPECT_STREQ(f.scene->Name(), "Untitled Scene");
         EXPECT_GE(f.tree_refills, 1);
         ASSERT_FALSE(f.material_lists.empty());
         EXPECT_EQ(f.material_lists.back(), f.scene);
       }},
      {"OpenScene", kOpenScene,
       [](F& f) {
         f.scene->AddLight(2, -1);
         f.file = f.Path("reef.X2");
         ASSERT_EQ(scene_file::SaveToFile(*f.scene, f.file.c_str()), 1);
         // Empties the scene after saving, so the light found later can only have come from the
         // file.
         f.scene->NewScene();
         f.answers = {f.file};
       },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Load Scene");
         CScene* opened = TheCurrentScene();
         ASSERT_NE(opened, nullptr);
         EXPECT_NE(opened, f.scene);  // a slot of its own: the edited scene is kept
         EXPECT_EQ(TheProject().Scene(0), f.scene);
         EXPECT_EQ(opened->m_filePath, f.file);
         ASSERT_NE(opened->m_lights[0], nullptr);
         EXPECT_EQ(opened->m_lights[0]->m_light.Type, 2);
         ASSERT_FALSE(f.material_lists.empty());
         EXPECT_EQ(f.material_lists.back(), opened);
       }},
      {"OpenSceneCancelled", kOpenScene, [](F&) {},
       [](F& f) {
         // No answer was queued, so the dialog counts as cancelled: the current scene stays and no
         // second slot is filled.
         EXPECT_EQ(TheCurrentScene(), f.scene);
         EXPECT_EQ(TheProject().Scene(1), nullptr);
       }},
      {"SaveScene", kSaveScene,
       [](F& f) {
         f.scene->AddLight(1, -1);
         f.file = f.Path("saved.X2");
         f.answers = {f.file};
       },
       [](F& f) {
         ASSERT_EQ(f.asked.size(), 1u);
         EXPECT_EQ(f.asked[0].title, "Save Scene");
         EXPECT_EQ(f.asked[0].mode, kFileDialogSave);
         EXPECT_TRUE(f.asked[0].filter.starts_with("X2-Files (*.X2)"));
         // Reads the file into a separate scene, which proves the light was written and not just
         // that a file appeared.
         CScene back;
         ASSERT_EQ(scene_file::LoadFromFile(back, f.file.c_str()), 1);
         EXPECT_NE(back.m_lights[0], nullptr);
         EXPECT_TRUE(f.messages.empty());
       }},
      {"SaveSceneFailsAndSaysSo", kSaveScene,
       [](F& f) {
         // The folder does not exist, so the file cannot be created and the command has to report
         // it.
         f.file = f.Path("no/such/folder/saved.X2");
         f.answers = {f.file};
       },
       [](F& f) {
         EXPECT_FALSE(std::filesystem::exists(f.file));
         ASSERT_EQ(f.messages.size(), 1u);
         EXPECT_NE(f.messages[0].find("Could not save the scene"), std::string::npos);
       }},
      {"LoadObject", kLoadObject,
       [](F& f) { f.answers = {f.WriteModel("quad.x", pelagor::assets::quadModel())}; },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Load X-Files");
         // Kind 0 means a slot filled with a plain model; an empty slot would give -1.
         EXPECT_EQ(f.KindAt(0), 0);
         EXPECT_EQ(f.Objects(), 1);
       }},
      {"LoadObjectMissingFile", kLoadObject, [](F& f) { f.answers = {f.Path("absent.x")}; },
       [](F& f) { EXPECT_EQ(f.Objects(), 0); }},
      {"NewAll", kNewAll,
       [](F&) {
         CProject& p = TheProject();
         // Fills the second slot by hand and raises the count to match, giving the command
         // something to clear besides the name.
         p.m_scenes[1] = std::make_unique<CScene>();
         p.m_sceneCount = 2;
         CProject::SetText(p.m_name, "Reef Saver");
       },
       [](F&) {
         CProject& p = TheProject();
         EXPECT_EQ(p.Scene(1), nullptr);
         EXPECT_STREQ(p.m_name, CProject::kDefaultName);
       }},
      {"OpenProject", kOpenProject,
       [](F& f) {
         CProject& p = TheProject();
         CProject::SetText(p.m_name, "Reef Saver");
         f.file = f.Path("reef.P3");
         ASSERT_TRUE(p.SaveProject(f.file.c_str()));
         // Changed after saving, so the expected name can only return through the load.
         CProject::SetText(p.m_name, "Other");
         f.answers = {f.file};
       },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Load Project");
         EXPECT_STREQ(TheProject().m_name, "Reef Saver");
       }},
      {"SaveProjectToItsFile", kSaveProject,
       [](F& f) {
         f.file = f.Path("reef.P3");
         // Saving once gives the project its file, so the command is expected to write there
         // without asking.
         ASSERT_TRUE(TheProject().SaveProject(f.file.c_str()));
         CProject::SetText(TheProject().m_name, "Second");
       },
       [](F& f) {
         EXPECT_TRUE(f.asked.empty());
         // Overwrites the name in memory before loading, so "Second" has to come from what the
         // command wrote.
         CProject::SetText(TheProject().m_name, "Changed");
         TheProject().LoadProject(f.file.c_str());
         EXPECT_STREQ(TheProject().m_name, "Second");
       }},
      {"SaveProjectAsksWithoutAFile", kSaveProject,
       [](F& f) {
         f.file = f.Path("new.P3");
         f.answers = {f.file};
       },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Save Project");
         EXPECT_TRUE(std::filesystem::exists(f.file));
       }},
      {"SaveProjectAs", kSaveProjectAs,
       [](F& f) {
         // The project already has a file, yet this command must ask, and the project then takes
         // over the new path.
         ASSERT_TRUE(TheProject().SaveProject(f.Path("old.P3").c_str()));
         f.file = f.Path("copy.P3");
         f.answers = {f.file};
       },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Save Project");
         EXPECT_TRUE(std::filesystem::exists(f.file));
         EXPECT_EQ(TheProject().m_projectPath, f.file);
       }},
      {"SaveProjectAsFailsAndSaysSo", kSaveProjectAs,
       [](F& f) { f.answers = {f.Path("no/such/folder/copy.P3")}; },
       [](F& f) {
         ASSERT_EQ(f.messages.size(), 1u);
         EXPECT_NE(f.messages[0].find("Could not save the project"), std::string::npos);
       }},
      {"SaveAllFailsAndSaysSo", kSaveAll,
       [](F& f) {
         f.scene->SetName("Reef");  // an untouched scene is not saved
         // The scene's question comes before the project's, so the answers are queued in that
         // order.
         f.answers = {f.Path("no/such/folder/reef.X2"), f.Path("no/such/folder/all.P3")};
       },
       [](F& f) {
         // Two messages show that a failed scene does not stop the project from being tried as
         // well.
         ASSERT_EQ(f.messages.size(), 2u);
         EXPECT_NE(f.messages[0].find("Could not save the scene"), std::string::npos);
         EXPECT_NE(f.messages[1].find("Could not save the project"), std::string::npos);
       }},
      {"SaveAll", kSaveAll,
       [](F& f) {
         f.scene->SetName("Reef");
         f.file = f.Path("all.P3");
         f.answers = {f.Path("reef.X2"), f.file};
       },
       [](F& f) {
         // The title carries the scene's name, so the user can tell which scene is being asked
         // about.
         EXPECT_EQ(Title(f, 0), "Save > Reef < As");
         EXPECT_EQ(Title(f, 1), "Save Project");
         EXPECT_TRUE(std::filesystem::exists(f.Path("reef.X2")));
         EXPECT_TRUE(std::filesystem::exists(f.file));
       }},
      // Grayed in the menu, run by id.
      {"LoadSceneAsObject", kLoadSceneAsObject, [](F&) {},
       [](F& f) { EXPECT_EQ(f.KindAt(0), 106); }},
      {"LoadSkinnedMesh", kLoadSkinnedMesh,
       [](F& f) { f.answers = {f.WriteModel("skin.x", pelagor::assets::skinnedCylinderModel())}; },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Load Skinned Mesh");
         // Fatal, because the transform is read from the object in this slot next.
         ASSERT_EQ(f.KindAt(0), 105);
         const CAnimTransform& t = f.scene->m_objects[0]->m_transform;
         EXPECT_FLOAT_EQ(t.m_scale.x, 0.2f);
         EXPECT_FLOAT_EQ(t.m_scale.y, 0.2f);
         EXPECT_FLOAT_EQ(t.m_scale.z, 0.2f);
       }},
      {"ImportOldSceneMissingFile", kImportOldScene,
       [](F& f) {
         f.answers = {f.Path("old.QZS")};
         f.tree_refills = 0;
       },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Load Old Scene");
         // The tree is left alone when the file cannot be read.
         EXPECT_EQ(f.tree_refills, 0);
       }},
      {"Exit", kExit, [](F&) {}, [](F& f) { EXPECT_EQ(f.exits, 1); }},
      // ---- Edit ----
      {"DeleteSelectedLight", kDelete,
       [](F& f) {
         const int slot = f.scene->AddLight(1, -1);
         // Delete goes by the selection, which is a kind together with a slot; the slot number
         // alone would not tell a light from an object.
         f.scene->m_selectionKind = CScene::kSelectLight;
         f.scene->m_selectedSlot = slot;
       },
       [](F& f) { EXPECT_EQ(f.Lights(), 0); }},
      {"DeleteSelectedObject", kDelete,
       [](F& f) {
         f.scene->m_selectedSlot = f.scene->CreateObject(101, 0);
         f.scene->m_selectionKind = CScene::kSelectObject;
       },
       [](F& f) { EXPECT_EQ(f.Objects(), 0); }},
      {"ClonePickedObject", kClone,
       [](F& f) {
         const std::string path = f.WriteModel("tree.x", pelagor::assets::frameTreeModel());
         // The model goes into slot 3 so that the slots before it are free and the place chosen
         // for the copy can be seen.
         ASSERT_EQ(f.scene->LoadXObject(path.c_str(), 3), 3);
         f.scene->m_pickedFrame = f.scene->m_objects[3].get();
         f.tree_refills = 0;
       },
       [](F& f) {
         ASSERT_EQ(f.Objects(), 2);
         ASSERT_NE(f.scene->m_objects[0], nullptr);  // the first free slot
         // Comparing the saved form covers all that a scene file keeps of the object, without
         // naming its fields one by one.
         EXPECT_EQ(scene_file::SaveToChunks(*f.scene->m_objects[0], nullptr),
                   scene_file::SaveToChunks(*f.scene->m_objects[3], nullptr));
         EXPECT_EQ(f.tree_refills, 1);
       }},
      {"CloneWithoutPick", kClone, [](F& f) { f.scene->CreateObject(101, 0); },
       [](F& f) { EXPECT_EQ(f.Objects(), 1); }},
      {"CloneInAFullScene", kClone,
       [](F& f) {
         // Fills the slots up to the limit, so the copy has nowhere to go. The command must then
         // give up quietly, with no message and the count unchanged.
         for (auto& o : f.scene->m_objects) o = std::make_unique<CObj>();
         f.scene->m_pickedFrame = f.scene->m_objects[7].get();
       },
       [](F& f) {
         EXPECT_EQ(f.Objects(), CScene::kMaxObjects);
         EXPECT_TRUE(f.messages.empty());
       }},
      {"EditMaterials", kMaterialEditor, [](F&) {},
       [](F& f) {
         EXPECT_TRUE(f.Shown(EditorWindow::kMaterialEditor));
         EXPECT_TRUE(TheCommandTable().State(kMaterialEditor).checked);
       }},
      {"SetupGrid", kSetupGrid, [](F&) {},
       [](F& f) {
         EXPECT_EQ(f.grids_made, 1);
         EXPECT_EQ(f.grid_parent, f.frame.get());
       }},
      // ---- Action ----
      {"FirstKey", kFirstKey, [](F& f) { f.scene->m_time = 2.0f; },
       [](F& f) {
         EXPECT_EQ(f.scene->m_time, 0.0f);
         EXPECT_EQ(f.scene->m_direction, 0);
       }},
      {"PrevKey", kPrevKey, [](F& f) { f.scene->m_time = 3.0f; },
       [](F& f) {
         // One step is 1.0 here, so from 3.0 the clock is to stop at 2.0. The command only sets
         // the goal and the direction; the time moves when the clock is driven.
         EXPECT_EQ(f.scene->m_stopAt, 2.0f);
         EXPECT_EQ(f.scene->m_direction, -1);
       }},
      {"NextKey", kNextKey, [](F& f) { f.scene->m_time = 3.0f; },
       [](F& f) {
         EXPECT_EQ(f.scene->m_stopAt, 4.0f);
         EXPECT_EQ(f.scene->m_direction, 1);
       }},
      {"LastKey", kLastKey, [](F& f) { f.scene->m_length = 7.0f; },
       [](F& f) { EXPECT_EQ(f.scene->m_time, 7.0f); }},
      {"PlayOnce", kPlayOnce, [](F&) {},
       [](F& f) {
         EXPECT_EQ(f.scene->m_playMode, CTimelineClock::kPlayOnce);
         EXPECT_EQ(f.scene->m_direction, 1);
       }},
      {"PlayPingPong", kPlayPingPong, [](F& f) { f.scene->m_playMode = 1; },
       [](F& f) {
         EXPECT_EQ(f.scene->m_playMode, CTimelineClock::kPlayPingPong);
         EXPECT_EQ(f.scene->m_direction, 1);
       }},
      {"PlayLoop", kPlayLoop, [](F&) {},
       [](F& f) {
         EXPECT_EQ(f.scene->m_playMode, CTimelineClock::kPlayLoop);
         // Looping alone must not start the music; that is the difference from PlayMusic, which
         // loops as well.
         EXPECT_TRUE(f.music.empty());
       }},
      {"PlayMusic", kPlayMusic, [](F&) { CProject::SetText(TheProject().m_musicFile, "reef.mid"); },
       [](F& f) {
         EXPECT_EQ(f.music, std::vector<std::string>{"reef.mid"});
         EXPECT_EQ(f.scene->m_playMode, CTimelineClock::kPlayLoop);
         EXPECT_EQ(f.scene->m_direction, 1);
       }},
      {"StopContinue", kStopContinue, [](F& f) { f.scene->Play(CTimelineClock::kPlayOnce); },
       [](F& f) { EXPECT_EQ(f.scene->m_direction, 0); }},
      {"AnimSetup", kAnimSetup, [](F&) {}, [](F& f) { EXPECT_EQ(f.anim_setups, 1); }},
      {"RecordAnimation", kRecordAnimation, [](F&) {},
       [](F& f) {
         EXPECT_TRUE(IsAnimationRecording());
         EXPECT_TRUE(TheCommandTable().State(kRecordAnimation).checked);
         EXPECT_EQ(f.record_images, std::vector<int>{8});
       }},
      // ---- Create ----
      {"NewCamera", kNewCamera, [](F&) {}, [](F& f) { EXPECT_EQ(f.Cameras(), 2); }},
      {"DirectionalLight", kDirectionalLight, [](F&) {},
       [](F& f) {
         ASSERT_NE(f.scene->m_lights[0], nullptr);
         // Direct3D numbers its light types 1 for point, 2 for spot and 3 for directional, which
         // is what the three light cases compare.
         EXPECT_EQ(f.scene->m_lights[0]->m_light.Type, 3);
       }},
      {"PointLight", kPointLight, [](F& f) { f.scene->AddLight(3, -1); },
       [](F& f) {
         // The light added beforehand keeps slot 0, so the new one has to take the next slot.
         ASSERT_NE(f.scene->m_lights[1], nullptr);
         EXPECT_EQ(f.scene->m_lights[1]->m_light.Type, 1);
       }},
      {"SpotLight", kSpotLight, [](F&) {},
       [](F& f) {
         ASSERT_NE(f.scene->m_lights[0], nullptr);
         EXPECT_EQ(f.scene->m_lights[0]->m_light.Type, 2);
       }},
      {"ParticleSystem", kParticleSystem, [](F&) {}, [](F& f) { EXPECT_EQ(f.KindAt(0), 103); }},
      {"Text3D", kText3D, [](F&) {}, [](F& f) { EXPECT_EQ(f.KindAt(0), 101); }},
      {"LensFlare", kLensFlare, [](F& f) { f.scene->CreateObject(101, 0); },
       [](F& f) { EXPECT_EQ(f.KindAt(1), 104); }},
      {"Aquarium", kAquarium, [](F&) {}, [](F& f) { EXPECT_EQ(f.KindAt(0), 110); }},
      {"PlaneMirror", kPlaneMirror, [](F&) {}, [](F& f) { EXPECT_EQ(f.KindAt(0), 102); }},
      {"WormIsDisabled", kWorm, [](F&) {},
       [](F& f) {
         // The table refuses the command, so not even the file question may appear.
         EXPECT_TRUE(f.asked.empty());
         EXPECT_EQ(f.Objects(), 0);
       },
       false},
      {"Kupus", kKupus,
       [](F& f) { f.answers = {f.WriteModel("kupus.x", pelagor::assets::skinnedCylinderModel())}; },
       [](F& f) {
         EXPECT_EQ(Title(f, 0), "Load Skinned Mesh");
         EXPECT_EQ(f.KindAt(0), 112);
         // The hook notes the kind code beside the path, so a model loaded into the wrong creature
         // would show.
         EXPECT_EQ(f.creature_models,
                   (std::vector<std::pair<int, std::string>>{{112, f.Path("kupus.x")}}));
       }},
      {"Plant", kPlant,
       [](F& f) { f.answers = {f.WriteModel("plant.x", pelagor::assets::skinnedCylinderModel())}; },
       [](F& f) {
         EXPECT_EQ(f.creature_models,
                   (std::vector<std::pair<int, std::string>>{{113, f.Path("plant.x")}}));
       }},
      {"Clam", kClam,
       [](F& f) { f.answers = {f.WriteModel("clam.x", pelagor::assets::skinnedCylinderModel())}; },
       [](F& f) {
         EXPECT_EQ(f.creature_models,
                   (std::vector<std::pair<int, std::string>>{{114, f.Path("clam.x")}}));
       }},
      {"ClamCancelled", kClam, [](F&) {},
       [](F& f) {
         // The file is asked for before anything is made, so a cancelled question leaves no empty
         // creature behind.
         EXPECT_EQ(f.Objects(), 0);
         EXPECT_TRUE(f.creature_models.empty());
       }},
      // ---- Windows ----
      {"LightBoxes", kLightBoxes, [](F&) {},
       [](F&) {
         // The flags are bits: 1 for objects, 2 for cameras, 4 for lights. They start at 7, so
         // toggling the lights leaves 3, and toggling the cameras in the next case leaves 5.
         EXPECT_EQ(TheEditorSettings().box_flags, 3);
         EXPECT_FALSE(TheCommandTable().State(kLightBoxes).checked);
         // The scene reads the flags through this hook, so it must return the changed value and
         // not a copy from start-up.
         EXPECT_EQ(TheSceneHooks().editor.box_flags(), 3);
       }},
      {"CameraBoxes", kCameraBoxes, [](F&) {},
       [](F&) {
         EXPECT_EQ(TheEditorSettings().box_flags, 5);
         EXPECT_FALSE(TheCommandTable().State(kCameraBoxes).checked);
       }},
      {"ObjectBoxes", kObjectBoxes, [](F&) { TheEditorSettings().box_flags = 0; },
       [](F&) {
         EXPECT_EQ(TheEditorSettings().box_flags, 1);
         EXPECT_TRUE(TheCommandTable().State(kObjectBoxes).checked);
       }},
      {"PropertiesWindow", kPropertiesWindow, [](F&) {},
       [](F& f) {
         EXPECT_FALSE(f.Shown(EditorWindow::kPropertiesBar));
         EXPECT_FALSE(TheCommandTable().State(kPropertiesWindow).checked);
       }},
      {"TimelineWindow", kTimelineWindow, [](F&) {},
       [](F& f) {
         // The command hides the content of the dock, while the bar around it stays shown.
         EXPECT_FALSE(f.Shown(EditorWindow::kTimelineDialog));
         EXPECT_TRUE(f.Shown(EditorWindow::kTimelineBar));
       }},
      {"SceneTree", kSceneTree, [](F&) {},
       [](F& f) { EXPECT_FALSE(f.Shown(EditorWindow::kSceneTreeBar)); }},
      {"AnimToolbar", kAnimToolbar, [](F&) {},
       [](F& f) {
         EXPECT_TRUE(f.Shown(EditorWindow::kAnimToolbar));
         EXPECT_TRUE(TheCommandTable().State(kAnimToolbar).checked);
       }},
      {"TransformToolbar", kTransformToolbar, [](F&) {},
       [](F& f) { EXPECT_FALSE(f.Shown(EditorWindow::kTransformBar)); }},
      // ---- commands without a menu item ----
      {"TimelineBar", kTimelineBar, [](F&) {},
       [](F& f) { EXPECT_FALSE(f.Shown(EditorWindow::kTimelineBar)); }},
      {"ColorPicker", kColorPicker, [](F&) {},
       [](F& f) { EXPECT_TRUE(f.Shown(EditorWindow::kColorPicker)); }},
      {"Directories", kDirectories, [](F&) {},
       [](F& f) { EXPECT_EQ(f.directories_parent, f.frame.get()); }},
      {"NextCamera", kNextCamera, [](F& f) { f.scene->AddCamera(4); },
       [](F& f) { EXPECT_EQ(f.scene->m_currentCamera, 4); }},
      {"Help", kHelp, [](F& f) { f.urls = std::make_unique<UrlCatcher>("file"); },
       [](F& f) {
         // The catcher was created in the precondition and is kept in the fixture, so it is still
         // there when the opened address is looked at.
         ASSERT_EQ(f.urls->urls.size(), 1u);
         EXPECT_TRUE(f.urls->urls[0].toLocalFile().endsWith("/help/Help.html"));
       }},
      {"About", kAbout,
       [](F& f) {
         // The box runs its own event loop inside the command, so the timer has to be queued
         // beforehand. It fires in that loop, notes the name and closes the box; without it the
         // command would not return.
         QTimer::singleShot(0, [&f] {
           if (QWidget* box = QApplication::activeModalWidget()) {
             f.file = box->objectName().toStdString();
             box->close();
           }
         });
       },
       [](F& f) { EXPECT_EQ(f.file, "AboutBox"); }},
      {"ToggleGrid", kToggleGrid, [](F&) {},
       [](F&) { EXPECT_EQ(TheEditorSettings().use_grid, 1); }},
      {"FullscreenWithoutAReadyFramework", kFullscreen, [](F& f) { f.app->m_ready = 0; },
       [](F& f) {
         // With the framework not ready there is no mode to switch, and the command is seen only
         // to bring the system cursor back.
         EXPECT_EQ(f.cursor_shown, 1);
         EXPECT_TRUE(f.messages.empty());
       }},
      {"FullscreenOnAReadyFramework", kFullscreen,
       [](F& f) {
         ASSERT_TRUE(f.app->m_active && f.app->m_ready);
         // Remembers the mode, since the check asks for the opposite of whatever it was.
         f.before_count = f.app->m_windowed;
       },
       [](F& f) {
         EXPECT_EQ(f.app->m_windowed, f.before_count ? 0 : 1);
         EXPECT_EQ(f.app->m_ready, 1);
         EXPECT_EQ(f.cursor_shown, 0);
         EXPECT_TRUE(f.messages.empty());
       }},
      {"CtrlEnterDoesNothing", kCtrlEnter, [](F& f) { f.before_count = f.Objects(); },
       [](F& f) { EXPECT_EQ(f.Objects(), f.before_count); }},
      {"MiddleButtonDoesNothing", kMiddleButton, [](F&) {}, [](F&) {}},
      {"UndoHasNoHandler", kUndo, [](F&) {}, [](F&) {}, false},
      {"AltLeftHasNoHandler", kAltLeft, [](F&) {}, [](F&) {}, false},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Command : public EditorCommandsTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Command, RunThroughTheTable) {
  const CommandCase& c = GetParam();
  c.before(*this);
  // A fatal assertion inside the lambda returns only from the lambda, so the test has to stop
  // itself when the precondition did not hold.
  if (HasFatalFailure()) return;
  // Compared with runs instead of plain true, because the refused commands are cases too; their
  // check still runs and shows that nothing happened.
  EXPECT_EQ(RouteEditorCommand(c.id), c.runs);
  c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Each, Command, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

// Every command of the menu, the accelerators and the toolbar has a case above.
TEST(CommandCases, CoverEveryMenuItemAndKey) {
  // A set, since several cases share an id, such as a save that works and one that fails. A new
  // menu item or key without a case fails here.
  std::set<unsigned> covered;
  for (const CommandCase& c : Cases()) covered.insert(c.id);
  for (const MenuEntry& e : MainMenu()) {
    if (e.kind == MenuEntryKind::kItem) {
      EXPECT_TRUE(covered.contains(e.id)) << e.text;
    }
  }
  for (const Accelerator& a : MainAccelerators()) EXPECT_TRUE(covered.contains(a.id)) << a.key;
}

// ---- commands with more than one press, and the grayed handlers ----

TEST_F(EditorCommandsTest, RecordAnimationTwiceRestoresTheImageAndClearsTheCheck) {
  RouteEditorCommand(kRecordAnimation);
  RouteEditorCommand(kRecordAnimation);
  EXPECT_FALSE(IsAnimationRecording());
  EXPECT_FALSE(TheCommandTable().State(kRecordAnimation).checked);
  EXPECT_EQ(record_images, (std::vector<int>{8, 6}));
}

// The first press stops the clock and keeps its direction, and the second press brings that
// direction back. Both signs are tried because a resume that always ran forwards would pass with 1
// alone.
TEST_F(EditorCommandsTest, StopContinueResumesInTheSavedDirection) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    scene->Play(CTimelineClock::kPlayPingPong);
    scene->m_direction = direction;
    RouteEditorCommand(kStopContinue);
    EXPECT_EQ(scene->m_direction, 0);
    RouteEditorCommand(kStopContinue);
    EXPECT_EQ(scene->m_direction, direction);
    EXPECT_EQ(scene->m_playMode, CTimelineClock::kPlayPingPong);
  }
  // A clock that never ran stays stopped.
  scene->m_direction = 0;
  // With no saved direction either, there is nothing to resume and the press changes nothing.
  scene->m_resumeDirection = 0;
  RouteEditorCommand(kStopContinue);
  EXPECT_EQ(scene->m_direction, 0);
}

TEST_F(EditorCommandsTest, TransportDrivesTheProjectClockWhileTheTimelineShowsIt) {
  CProject& project = TheProject();
  project_timeline = true;
  project.m_length = 60.0f;
  project.m_time = 10.0f;
  project.m_step = 2.0f;
  scene->m_time = 1.0f;
  struct Step {
    unsigned id;
    float time, stop_at;
    int direction, mode;
  };
  // The steps run in order on one project, with the clock standing still between them. At time 10
  // with a step of 2, next aims for 12 and previous for 8. Stopping clears the goal to -1, and
  // continuing picks up the saved direction -1 without it. The last key jumps to the length, 60,
  // and the first key to 0; both stop the clock but keep the loop mode.
  const Step steps[] = {
      {kNextKey, 10.0f, 12.0f, 1, CTimelineClock::kPlayOnce},
      {kPrevKey, 10.0f, 8.0f, -1, CTimelineClock::kPlayOnce},
      {kStopContinue, 10.0f, -1.0f, 0, CTimelineClock::kPlayOnce},
      {kStopContinue, 10.0f, -1.0f, -1, CTimelineClock::kPlayOnce},
      {kPlayLoop, 10.0f, -1.0f, 1, CTimelineClock::kPlayLoop},
      {kLastKey, 60.0f, -1.0f, 0, CTimelineClock::kPlayLoop},
      {kFirstKey, 0.0f, -1.0f, 0, CTimelineClock::kPlayLoop},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.id);
    RouteEditorCommand(s.id);
    EXPECT_EQ(project.m_time, s.time);
    EXPECT_EQ(project.m_stopAt, s.stop_at);
    EXPECT_EQ(project.m_direction, s.direction);
    EXPECT_EQ(project.m_playMode, s.mode);
  }
  // The scene's own time was set to 1 at the start and must not have followed the project's clock.
  EXPECT_EQ(scene->m_time, 1.0f);
}

TEST_F(EditorCommandsTest, NextCameraStepsToTheNextFilledSlot) {
  scene->AddCamera(5);
  struct Case {
    int current, expected;
  };
  // Slots 0 and 5 are filled. From 5 the search wraps round to 0, from 0 it passes the gap to 5,
  // and from 3, which is empty itself, it still goes on to 5.
  for (const Case c : {Case{5, 0}, Case{0, 5}, Case{3, 5}}) {
    scene->m_currentCamera = c.current;
    RouteEditorCommand(kNextCamera);
    EXPECT_EQ(scene->m_currentCamera, c.expected) << "from " << c.current;
  }
  // With one camera left the search comes back to where it began and the current camera stays.
  scene->m_cameras[5].reset();
  scene->m_currentCamera = 0;
  RouteEditorCommand(kNextCamera);
  EXPECT_EQ(scene->m_currentCamera, 0);
}

TEST_F(EditorCommandsTest, SetupGridMakesOneDialogUntilItIsClosed) {
  RouteEditorCommand(kSetupGrid);
  RouteEditorCommand(kSetupGrid);
  EXPECT_EQ(grids_made, 1);
  // The dialog was the last child added to the frame, so it comes last among the children found.
  QWidget* grid = grid_parent->findChildren<QWidget*>().back();
  ASSERT_TRUE(grid->isVisible());
  grid->close();
  // A closed dialog goes away by deferred deletion, which has to be delivered explicitly here.
  // Pressing again on every round does no harm: no second dialog is made while the first still
  // exists.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RouteEditorCommand(kSetupGrid);
    return grids_made == 2;
  }));
}

TEST_F(EditorCommandsTest, WormAsksForAFileAndMakesNothing) {
  answers = {WriteModel("worm.x", pelagor::assets::skinnedCylinderModel())};
  // Called directly, because the table refuses this command and would never reach the handler.
  TheEditorCommands().OnCreateWorm();
  EXPECT_EQ(Title(*this, 0), "Load Skinned Mesh");
  EXPECT_EQ(Objects(), 0);
}

TEST_F(EditorCommandsTest, HelpOpensTheHelpPageUnderTheProgramFolder) {
  UrlCatcher catcher("file");
  RouteEditorCommand(kHelp);
  ASSERT_EQ(catcher.urls.size(), 1u);
  const QString expected = QString::fromStdString(ProgramFolder());
  EXPECT_TRUE(catcher.urls[0].isLocalFile());
  EXPECT_TRUE(catcher.urls[0].toLocalFile().endsWith("/help/Help.html"));
  EXPECT_TRUE(catcher.urls[0].toLocalFile().startsWith(expected));
}

TEST_F(EditorCommandsTest, AboutBoxRunsModallyWithItsLinks) {
  // Catches the web links, so clicking them opens no browser and they can be counted.
  UrlCatcher catcher("https");
  QString shown;
  int links = 0;
  // Queued before the command because the box blocks inside it; the counts are complete once the
  // box has been closed and the command returns.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    shown = box->objectName();
    for (auto* b : box->findChildren<QPushButton*>()) {
      // The box has other buttons as well, and clicking one of those could close it before the
      // links are done.
      if (!b->objectName().startsWith("AboutLink")) continue;
      ++links;
      b->click();
    }
    box->close();
  });
  RouteEditorCommand(kAbout);
  EXPECT_EQ(shown, "AboutBox");
  EXPECT_EQ(links, 3);
  EXPECT_EQ(catcher.urls.size(), 3u);
}

TEST_F(EditorCommandsTest, PlayerModeEndsTheProgramInsteadOfRunningTheCommand) {
  int ended = 0;
  framework::SetRequestSaverExitFn([&ended] { ++ended; });
  // In this mode a command asks for the program's end and is reported as not run; the camera count
  // staying at 1 shows that its handler was skipped.
  TheAppState().player_mode = 1;
  EXPECT_FALSE(RouteEditorCommand(kNewCamera));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(Cameras(), 1);
  // The function refers to a local of this test, so it has to be taken out before the test
  // returns.
  framework::SetRequestSaverExitFn({});
  TheAppState().player_mode = 0;
}

}  // namespace
