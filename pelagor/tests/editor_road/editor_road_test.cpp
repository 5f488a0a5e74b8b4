// The whole road through the editor's windows, as a user takes it: a new scene, a model
// loaded with F4, a light and a camera from the scene tree's menus, a material made in the
// material editor with a texture and a bump layer and given to the model in the frame
// material panel, two position keys recorded on the timeline, the scene saved with F3, the
// project saved, the screen saver built from the build panel, and the built copy started
// with "/s" on a display of its own, where it draws the model and ends on a key.
#include <QScreen>

#include "tests/editor_road/editor_road_fixture.h"

namespace {

using namespace editor_road;
using namespace editor_cmd;

const auto* const kApp = AddQtTestApplication<QApplication>();

TEST_F(EditorRoad, FromANewSceneToABuiltSaverThatDraws) {
  fs::create_directories(Path("src"));
  const std::string stripes = WritePicture("src/stripes.png", [](int x, int) {
    return x / 8 % 2 ? qRgb(255, 255, 255) : qRgb(40, 200, 90);
  });
  const std::string bumps = WritePicture("src/bumps.png", [](int x, int y) {
    return (x / 16 + y / 16) % 2 ? qRgb(160, 128, 230) : qRgb(100, 128, 230);
  });
  // A white cube without a texture of its own: the material gives it its pictures.
  const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  const std::string modelPath = Path("src/reef.x");
  ASSERT_EQ(WriteNewFile(modelPath, model.data(), model.size()), int(model.size()));

  StartEditor();
  // A new project and a new scene from the menus.
  Menu(kNewAll);
  Menu(kNewScene);
  CScene* scene = TheCurrentScene();
  ASSERT_NE(scene, nullptr);

  // F4 loads the model; the tree shows it under "Scene".
  answers = {modelPath};
  Key(QKeyCombination(Qt::Key_F4));
  ASSERT_EQ(titles.back(), "Load X-Files");
  CObj* reef = scene->m_objects[0].get();
  ASSERT_NE(reef, nullptr);
  QTreeWidgetItem* reefItem = FindItem(tree_->Tree(), reef->m_transform.m_treeItem);
  ASSERT_NE(reefItem, nullptr);
  EXPECT_EQ(reefItem->parent(), tree_->m_scene);
  // Selected, it shows in the transform panel: made small enough to stand on the
  // background and turned to show three faces.
  ClickItem(reefItem);
  CTransformPanel* transform = TheTransformPanel();
  ASSERT_NE(transform, nullptr);
  ASSERT_EQ(transform->Object(), &reef->m_transform);
  const D3DXVECTOR3 size = reef->m_transform.m_scale;
  const float scaled[] = {size.x * 0.3f, size.y * 0.3f, size.z * 0.3f};
  for (int axis = 0; axis < 3; ++axis)
    Type(transform->Edit(CTransformPanel::kScale, axis), Number(scaled[axis]));
  Type(transform->Edit(CTransformPanel::kSetDirection, 0), "0.6");
  Type(transform->Edit(CTransformPanel::kSetDirection, 1), "0.5");
  EXPECT_NEAR(reef->m_transform.m_scale.x, scaled[0], 1e-3);
  EXPECT_NEAR(reef->m_transform.m_scale.z, scaled[2], 1e-3);

  // A point light and a camera from the roots' menus.
  int lightsBefore = 0, camerasBefore = 0;
  for (const auto& l : scene->m_lights) lightsBefore += l ? 1 : 0;
  for (const auto& c : scene->m_cameras) camerasBefore += c ? 1 : 0;
  RightClickChoosing(tree_->m_lights, tree_menus::kAddPointLight);
  RightClickChoosing(tree_->m_cameras, tree_menus::kAddCamera);
  int lights = 0, cameras = 0;
  for (const auto& l : scene->m_lights) lights += l ? 1 : 0;
  for (const auto& c : scene->m_cameras) cameras += c ? 1 : 0;
  EXPECT_EQ(lights, lightsBefore + 1);
  EXPECT_EQ(cameras, camerasBefore + 1);
  EXPECT_EQ(tree_->m_lights->childCount(), lights);
  EXPECT_EQ(tree_->m_cameras->childCount(), cameras);

  // The material editor (its menu command): "Add" makes a material with a Texture Shader, named in the
  // name edit; its first stage is enabled and given the stripes through "Browse".
  Menu(kMaterialEditor);
  auto* editor = qobject_cast<CMaterialEditorDlg*>(frame_->m_materialEditor);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  editor->resize(kMaterialEditorWidth, 980);
  const auto editorControl = [editor](int id) {
    QWidget* w = editor->findChild<QWidget*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  };
  QTest::mouseClick(editorControl(material_editor_ids::kAdd), Qt::LeftButton);
  CMaterial* material = editor->SelectedMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(MaterialListOf(*scene).Material(editor->SelectedSlot()), material);
  auto* name = qobject_cast<QLineEdit*>(editorControl(material_editor_ids::kName));
  ASSERT_NE(name, nullptr);
  Type(name, "Reef Skin");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_STREQ(material->Name(), "Reef Skin");
  ASSERT_EQ(material->LayerCount(), 1);
  auto* texture = dynamic_cast<CTextureShader*>(material->Layer(0));
  ASSERT_NE(texture, nullptr);
  // Fills the shown stage panel's first stage: "Enable" and a picture through "Browse".
  const auto fillStage = [&](CTextureShader& layer, const std::string& picture) {
    auto* stages =
        editor->findChild<CTextureStagePanel*>(QString::number(CTextureStagePanel::kTemplate));
    ASSERT_NE(stages, nullptr);
    ASSERT_TRUE(stages->isVisible());
    ASSERT_EQ(stages->Layer(), &layer);
    ASSERT_EQ(stages->Stage(), 0);
    auto* enable = stages->findChild<QCheckBox*>("1246");
    ASSERT_NE(enable, nullptr);
    if (!enable->isChecked()) ClickMark(enable);
    answers = {picture};
    QTest::mouseClick(stages->findChild<QPushButton*>("1245"), Qt::LeftButton);
    EXPECT_EQ(titles.back(), "Select Texture");
    EXPECT_EQ(layer.m_stages[0].enabled, 1);
    ASSERT_GT(layer.m_stages[0].texture, 0);
    // The stage's texture list shows what "Browse" loaded.
    auto* list = stages->findChild<QComboBox*>("1244");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentData().toInt(), layer.m_stages[0].texture);
  };
  ASSERT_NO_FATAL_FAILURE(fillStage(*texture, stripes));
  // A bump layer: its kind in the combo, "+"; its light from the page's list, the bumps on
  // its own first stage.
  auto* kinds = qobject_cast<QComboBox*>(editorControl(material_editor_ids::kKinds));
  ASSERT_NE(kinds, nullptr);
  kinds->setFocus();
  const int bumpKind = kinds->findData(102);
  ASSERT_GE(bumpKind, 0);
  while (kinds->currentIndex() < bumpKind) QTest::keyClick(kinds, Qt::Key_Down);
  QTest::mouseClick(editorControl(material_editor_ids::kAddLayer), Qt::LeftButton);
  ASSERT_EQ(material->LayerCount(), 2);
  auto* bump = dynamic_cast<CShaderEffect*>(material->Layer(1));
  ASSERT_NE(bump, nullptr);
  ASSERT_EQ(editor->SelectedLayer(), bump);
  auto* bumpPage = editor->findChild<CLightListPage*>(QString::number(CBumpSettingsDlg::kTemplate));
  ASSERT_NE(bumpPage, nullptr);
  QComboBox* lightList = bumpPage->LightList();
  const int firstLight = lightList->findText("Light 0");
  ASSERT_GT(firstLight, 0);
  lightList->setFocus();
  while (lightList->currentIndex() < firstLight) QTest::keyClick(lightList, Qt::Key_Down);
  EXPECT_EQ(bump->m_lightIndex, 0);
  ASSERT_NO_FATAL_FAILURE(fillStage(bump->m_shader, bumps));
  QApplication::processEvents();
  ASSERT_TRUE(
      editor->grab().save(QString::fromStdString(ShotDir() + "/editor_road_material_editor.png")));

  // The frame material panel gives the model the material and a mapping of its own
  // coordinates on the first stage.
  ClickItem(reefItem);
  auto* panel = dynamic_cast<CFrameMaterialPanel*>(properties_->ShownPage());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Frame(), reef);
  auto* list = PageControl<QComboBox>(panel, 1093);
  list->setFocus();
  const int wanted = list->findText("Reef Skin");
  ASSERT_GT(wanted, 0);
  while (list->currentIndex() < wanted) QTest::keyClick(list, Qt::Key_Down);
  ClickMark(PageControl<QCheckBox>(panel, 1089));
  ClickMark(PageControl<QCheckBox>(panel, 1200));
  ClickMark(PageControl<QRadioButton>(panel, 1210));
  ClickMark(PageControl<QRadioButton>(panel, 1101));
  ASSERT_NE(reef->m_binding, nullptr);
  EXPECT_EQ(MaterialListOf(*scene).Material(reef->m_binding->m_materialId), material);
  EXPECT_EQ(reef->m_binding->m_materialFlag, 1);
  ASSERT_NE(reef->m_binding->Peek(0, 0), nullptr);
  EXPECT_EQ(reef->m_binding->Peek(0, 0)->m_kind, CTextureMapping::kOriginal);
  ASSERT_TRUE(
      panel->grab().save(QString::fromStdString(ShotDir() + "/editor_road_frame_panel.png")));
  tree_->FillTree(false);
  EXPECT_EQ(reefItem->text(0).toStdString(), std::string(reef->Caption()) + " - Reef Skin");

  // Two position keys: recording on (Alt+A), the time typed into the timeline bar, the
  // model moved at each in the transform panel.
  Key(Qt::AltModifier | Qt::Key_A);
  ASSERT_TRUE(IsAnimationRecording());
  auto* timeline = qobject_cast<CTimelineBar*>(frame_->m_timeline);
  ASSERT_NE(timeline, nullptr);
  const D3DXVECTOR3 start = reef->m_transform.m_position;
  // The next frame's step publishes the time that a key goes to.
  const auto seek = [&](const char* text, float t) {
    Type(timeline->TimeEdit(), text);
    return QTest::qWaitFor([t] { return std::fabs(TheEngineContext().frame.time - t) < 1e-4f; });
  };
  // The playing scene stops (the animation toolbar's "Stop\Continue") while the keys go in.
  Menu(kAnimToolbar);
  ASSERT_TRUE(frame_->m_animToolBar->isVisible());
  QAction* stop = frame_->m_animToolBar->findChild<QAction*>(QString::number(kStopContinue));
  ASSERT_NE(stop, nullptr);
  QTest::mouseClick(frame_->m_animToolBar->widgetForAction(stop), Qt::LeftButton);
  ASSERT_EQ(scene->m_direction, 0);
  ASSERT_TRUE(seek("0.5", 0.5f));
  ASSERT_TRUE(seek("0", 0.0f));
  ClickItem(reefItem);
  Type(transform->Edit(CTransformPanel::kPosition, 0), Number(start.x - 1.0f));
  ASSERT_TRUE(seek("2", 2.0f));
  Type(transform->Edit(CTransformPanel::kPosition, 0), Number(start.x + 1.0f));
  EXPECT_NEAR(reef->m_transform.m_position.x, start.x + 1.0f, 1e-3);
  Key(Qt::AltModifier | Qt::Key_A);
  EXPECT_FALSE(IsAnimationRecording());
  ASSERT_NE(reef->m_transform.m_positionTrack.Keys(), nullptr);
  EXPECT_EQ(reef->m_transform.m_positionTrack.Keys()->Count(), 2);
  ASSERT_TRUE(seek("0", 0.0f));
  QTest::mouseClick(frame_->m_animToolBar->widgetForAction(stop), Qt::LeftButton);
  EXPECT_NE(scene->m_direction, 0);

  // F3 saves the scene; the project is saved as a file of its own.
  answers = {Path("src/reef.X2")};
  Key(QKeyCombination(Qt::Key_F3));
  EXPECT_EQ(titles.back(), "Save Scene");
  ASSERT_TRUE(fs::exists(Path("src/reef.X2")));
  answers = {Path("src/reef.P3")};
  Menu(kSaveProject);
  ASSERT_TRUE(fs::exists(Path("src/reef.P3")));

  // The build panel (the "Project" root) builds the saver into the file typed into it.
  ClickItem(tree_->m_project);
  QWidget* build = properties_->ShownPage();
  ASSERT_NE(build, nullptr);
  ASSERT_EQ(build->objectName(), "176");
  Type(PageControl<QLineEdit>(build, 1177), "Reef Road");
  Type(PageControl<QLineEdit>(build, 1180), env_.Path("Reef.scr"));
  auto* buildButton = PageControl<QPushButton>(build, 1179);
  ASSERT_NE(buildButton, nullptr);
  ASSERT_EQ(buildButton->text(), "Build");
  messages.clear();
  QTest::mouseClick(buildButton, Qt::LeftButton);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("Done!", 0), 0u) << messages.back();
  const std::string saver = env_.Path("Reef.scr");
  ASSERT_TRUE(fs::exists(saver));
  // The editor as it stands (from the screen: the 3D view draws through its own GL context).
  frame_->raise();
  const float shownAt = TheEngineContext().frame.time;
  ASSERT_TRUE(QTest::qWaitFor([&] { return TheEngineContext().frame.time > shownAt + 0.2f; }));
  const QPoint origin = frame_->mapToGlobal(QPoint(0, 0));
  ASSERT_TRUE(QGuiApplication::primaryScreen()
                  ->grabWindow(0, origin.x(), origin.y(), frame_->width(), frame_->height())
                  .save(QString::fromStdString(ShotDir() + "/editor_road_editor.png")));
  const D3DCOLORVALUE background = scene->m_background;
  // The editor ends as the program ends: the application (and its device) before the windows.
  app_->ShutdownScene();
  app_ = nullptr;
  frame_ = nullptr;
  parts_.reset();

  // The sources go away: the copy plays from its pack, installed as a first start installs it.
  fs::rename(Path("src"), Path("moved"));
  fs::create_directories(env_.Path("install/data"));
  fs::create_directories(env_.Path("runtime"));
  ::chmod(env_.Path("runtime").c_str(), 0700);
  ASSERT_TRUE(WriteRegString("Path", env_.Path("install")));
  fs::create_directories(WindowsFolder());
  fs::copy_file(saver, WindowsFolder() + "/Reef.scr");
  ChildProgram run(
      saver, {"/s"}, env_.Path("saver.txt"),
      {"DISPLAY=" + display_.Name(), "QT_QPA_PLATFORM=xcb",
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0", "XDG_RUNTIME_DIR=" + env_.Path("runtime")});
  if (!run.WaitReady(60000)) {
    Screenshot(display_.Name())
        .save(QString::fromStdString(ShotDir() + "/editor_road_not_ready.png"));
    FAIL() << "the saver did not get ready: " << run.Errors();
  }

  // The model stands in the middle of the scene's background.
  const QRgb back = qRgb(int(background.r * 255.0f + 0.5f), int(background.g * 255.0f + 0.5f),
                         int(background.b * 255.0f + 0.5f));
  QImage shot;
  bool drawn = false;
  for (int i = 0; i < 200 && !drawn; ++i) {
    shot = Screenshot(display_.Name());
    drawn = !shot.isNull() && Near(shot.pixel(20, 20), back, 3) &&
            !Near(shot.pixel(shot.width() / 2, shot.height() / 2), back, 30);
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string png = ShotDir() + "/editor_road_saver.png";
  shot.save(QString::fromStdString(png));
  EXPECT_TRUE(drawn) << png << " " << std::hex << shot.pixel(shot.width() / 2, shot.height() / 2)
                     << "\n"
                     << run.Errors();

  // A key ends it.
  ASSERT_TRUE(display_.XDoTool(
      {"search", "--sync", "--onlyvisible", "--name", "^Screen Saver$", "windowactivate", "--sync"},
      env_.Path("xdotool.txt")))
      << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(display_.XDoTool({"key", "space"}, env_.Path("xdotool.txt")));
  ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

// Work saved before "New All" stays as it was when the new project is built: the new scene
// and the new project have no file until they are saved, and a file this run neither opened
// nor saved is replaced only when the user says so.
TEST_F(EditorRoad, NewAllAndBuildLeaveEarlierWorkAlone) {
  const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  const std::string modelPath = Path("reef.x");
  ASSERT_EQ(WriteNewFile(modelPath, model.data(), model.size()), int(model.size()));
  StartEditor();
  answers = {modelPath};
  Key(QKeyCombination(Qt::Key_F4));
  ASSERT_NE(TheCurrentScene()->m_objects[0], nullptr);
  answers = {Path("myscene.X2")};
  Key(QKeyCombination(Qt::Key_F3));
  answers = {Path("reef.P3")};
  Menu(kSaveProject);

  const auto build = [&](const std::string& output) {
    ClickItem(tree_->m_scene);  // the project root again, not the item already selected
    ClickItem(tree_->m_project);
    QWidget* panel = properties_->ShownPage();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->objectName(), "176");
    Type(PageControl<QLineEdit>(panel, 1180), output);
    messages.clear();
    questions.clear();
    titles.clear();
    QTest::mouseClick(PageControl<QPushButton>(panel, 1179), Qt::LeftButton);
    ASSERT_FALSE(messages.empty());
  };
  // A build of the saved work replaces what it saved itself without a question.
  ASSERT_NO_FATAL_FAILURE(build(Path("Reef.scr")));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(messages.back().rfind("Done!", 0), 0u) << messages.back();
  const auto scene = ReadWholeFile(Path("myscene.X2"));
  const auto project = ReadWholeFile(Path("reef.P3"));
  ASSERT_TRUE(scene && project);

  Menu(kNewAll);
  EXPECT_TRUE(TheCurrentScene()->m_filePath.empty());
  EXPECT_TRUE(TheProject().m_projectPath.empty());
  // The build asks for the new project's name (the new scene holds nothing and is not asked
  // for); cancelled, it saves nothing.
  ASSERT_NO_FATAL_FAILURE(build(Path("Second.scr")));
  EXPECT_EQ(titles, (std::vector<std::string>{"Save Project"}));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ReadWholeFile(Path("myscene.X2")), scene);
  EXPECT_EQ(ReadWholeFile(Path("reef.P3")), project);
  EXPECT_TRUE(fs::exists(Path("Second.scr")));

  // An output left by an earlier run is kept when the user says No, replaced on Yes.
  const std::vector<std::uint8_t> earlier = {'o', 'l', 'd'};
  ASSERT_EQ(WriteNewFile(Path("Old.scr"), earlier.data(), earlier.size()), 3);
  ASSERT_NO_FATAL_FAILURE(build(Path("Old.scr")));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find(Path("Old.scr")), std::string::npos) << questions[0];
  EXPECT_TRUE(titles.empty()) << "nothing is saved when the build stops";
  EXPECT_NE(messages.back().find("kept"), std::string::npos) << messages.back();
  EXPECT_EQ(ReadWholeFile(Path("Old.scr")), earlier);
  questionAnswer = kMessageYes;
  ASSERT_NO_FATAL_FAILURE(build(Path("Old.scr")));
  EXPECT_EQ(questions.size(), 1u);
  const auto replaced = ReadWholeFile(Path("Old.scr"));
  ASSERT_TRUE(replaced);
  EXPECT_GT(replaced->size(), earlier.size());
}

// The editor draws its view when something changed or moves, no faster than the screen shows,
// and not at all at rest: the new scene's running clock changes nothing, a mouse move over
// the view draws it for a moment, the timeline playing over a model keeps it drawing.
TEST_F(EditorRoad, TheViewDrawsOnlyWhileSomethingChangesOrMoves) {
  const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  const std::string modelPath = Path("reef.x");
  ASSERT_EQ(WriteNewFile(modelPath, model.data(), model.size()), int(model.size()));
  StartEditor();
  int frames = 0;
  SceneAppHooks& hooks = app_->Hooks();
  const auto render = hooks.render_scene;
  hooks.render_scene = [&frames, render] {
    ++frames;
    render();
  };
  const auto framesOver = [&frames](int ms) {
    const int before = frames;
    QTest::qWait(ms);
    return frames - before;
  };
  auto* view = frame_->findChild<QWidget*>("131");  // the 3D view
  ASSERT_NE(view, nullptr);
  CScene* scene = TheCurrentScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_NE(scene->m_direction, 0) << "the new scene's clock runs";
  QTest::qWait(800);
  EXPECT_LE(framesOver(1500), 1) << "the new scene at rest";

  answers = {modelPath};
  Key(QKeyCombination(Qt::Key_F4));
  ASSERT_NE(scene->m_objects[0], nullptr);
  Menu(kStopContinue);
  ASSERT_EQ(scene->m_direction, 0);
  QTest::qWait(800);
  EXPECT_LE(framesOver(1500), 1) << "at rest";
  QTest::mouseMove(view, view->rect().center());
  EXPECT_GT(framesOver(300), 3) << "after a mouse move";
  QTest::qWait(600);
  EXPECT_LE(framesOver(1000), 1) << "at rest again";
  Screenshot(std::getenv("DISPLAY"))
      .save(QString::fromStdString(ShotDir() + "/editor_at_rest.png"));

  Menu(kStopContinue);
  ASSERT_NE(scene->m_direction, 0);
  const double refresh = view->screen()->refreshRate() > 0 ? view->screen()->refreshRate() : 60.0;
  const int playing = framesOver(2000);
  EXPECT_GT(playing, 10) << "while the timeline plays";
  EXPECT_LE(playing, 2.0 * refresh + 4) << "no faster than the screen's " << refresh << " Hz";
  Menu(kStopContinue);
  QTest::qWait(600);
  EXPECT_LE(framesOver(1000), 1) << "stopped";
}

}  // namespace
