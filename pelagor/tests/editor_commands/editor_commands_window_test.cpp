// The commands from the editor frame's own menus, keys and toolbar (on a display).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/animation_recording.h"
#include "editor/command_table.h"
#include "editor/editor_commands.h"
#include "editor/main_frame.h"
#include "editor/panel_bar.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "tests/support/qt_test_application.h"
#include "saver/creatures/creature_kinds.h"
#include "engine/scene/scene.h"
#include "tests/platform/temp_env.h"

namespace {

using namespace editor_cmd;

const auto* const kApp = AddQtTestApplication<QApplication>();

class FrameCommands : public ::testing::Test {
 protected:
  // The hooks go in before OnCreate, so a message raised while the frame is being made is answered
  // in code instead of waiting for a user.
  void SetUp() override {
    SetAnimationRecording(false);
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    SetFileDialogHook([this](const FileDialogRequest& r) -> std::optional<std::string> {
      titles.push_back(r.title);
      return answer;
    });
    scene.NewScene();
    // The global points at a fixture member, so TearDown has to clear it before the fixture and
    // its scene are destroyed.
    TheCurrentScene() = &scene;
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->OnCreate());
    // The table is emptied first and connected afterwards; the other way round, the assignment
    // would throw away the handlers just set.
    TheCommandTable() = CommandTable();
    ConnectEditorCommands(*frame);
    frame->resize(1000, 760);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  }
  // The frame goes first, while the scene and the hooks still exist. The file dialog hook captures
  // this, so it must not outlive the fixture.
  void TearDown() override {
    frame.reset();
    TheCurrentScene() = nullptr;
    SetFileDialogHook({});
    SetMessageBoxHook({});
    SetAnimationRecording(false);
  }
  // Finds an item by the command id kept in the action's data, at any depth of the menus. An
  // action that opens a submenu is passed over, and an unknown id gives null.
  QAction* MenuItem(unsigned id) {
    for (QAction* a : frame->menuBar()->findChildren<QAction*>())
      if (a->data().toUInt() == id && !a->menu()) return a;
    return nullptr;
  }
  void Key(QKeyCombination key) {
    QTest::keyClick(frame.get(), key.key(), key.keyboardModifiers());
    QApplication::processEvents();
  }

  TempEnv env;
  CScene scene;
  std::unique_ptr<CMainFrame> frame;
  std::vector<std::string> titles;
  std::optional<std::string> answer;
};

TEST_F(FrameCommands, KeysRunTheirCommands) {
  const int slot = scene.AddLight(1, -1);
  // Ctrl+Delete acts on the selection, so both the kind and the slot are set. The value AddLight
  // returns doubles as the index into m_lights.
  scene.m_selectionKind = CScene::kSelectLight;
  scene.m_selectedSlot = slot;
  Key(Qt::ControlModifier | Qt::Key_Delete);
  EXPECT_EQ(scene.m_lights[static_cast<std::size_t>(slot)], nullptr);

  // F3 saves the scene.
  answer = env.Path("keyed.X2");
  // The hook returns answer at once, so the path must be set before the key is sent; titles then
  // shows that exactly one dialog opened.
  Key(QKeyCombination(Qt::Key_F3));
  ASSERT_EQ(titles, std::vector<std::string>{"Save Scene"});
  EXPECT_TRUE(std::filesystem::exists(*answer));

  // Alt+A records; the menu item shows the check mark.
  Key(Qt::AltModifier | Qt::Key_A);
  EXPECT_TRUE(IsAnimationRecording());
  frame->UpdateCommandStates();
  ASSERT_NE(MenuItem(kRecordAnimation), nullptr);
  EXPECT_TRUE(MenuItem(kRecordAnimation)->isChecked());
}

TEST_F(FrameCommands, MenuItemsAndToolbarButtonsRunTheirCommands) {
  ASSERT_TRUE(frame->m_propertiesBar->isVisible());
  ASSERT_NE(MenuItem(kPropertiesWindow), nullptr);
  MenuItem(kPropertiesWindow)->trigger();
  EXPECT_FALSE(frame->m_propertiesBar->isVisible());
  frame->UpdateCommandStates();
  EXPECT_FALSE(MenuItem(kPropertiesWindow)->isChecked());

  // The animation toolbar comes up from the menu; its Play Once button plays the scene.
  MenuItem(kAnimToolbar)->trigger();
  ASSERT_TRUE(frame->m_animToolBar->isVisible());
  // Toolbar actions are looked up by object name, which is the decimal id, while MenuItem goes by
  // the action's data.
  QAction* play = frame->m_animToolBar->findChild<QAction*>(QString::number(kPlayOnce));
  ASSERT_NE(play, nullptr);
  QTest::mouseClick(frame->m_animToolBar->widgetForAction(play), Qt::LeftButton);
  EXPECT_EQ(scene.m_playMode, CTimelineClock::kPlayOnce);
  EXPECT_EQ(scene.m_direction, 1);

  // Worm and the grayed items cannot be chosen.
  for (unsigned id : {kWorm, kPlaneMirror, kLoadSkinnedMesh})
    EXPECT_FALSE(MenuItem(id)->isEnabled()) << id;
  EXPECT_TRUE(MenuItem(kClam)->isEnabled());
}

TEST_F(FrameCommands, CreatureItemsGiveTheNewCreatureTheChosenModel) {
  RegisterCreatureKinds();
  const struct {
    unsigned id;
    int kind;
  } cases[] = {
      {kKupus, CKupusObject::kType}, {kPlant, CPlantObject::kType}, {kClam, CClamObject::kType}};
  for (const auto& c : cases) {
    answer = env.Path("creature" + std::to_string(c.kind) + ".x");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command runs.
    std::ofstream(*answer) << "xof 0303txt 0032\n";
    MenuItem(c.id)->trigger();
    const CCreatureObject* made = nullptr;
    // The loop has no break, so the last object of the kind wins; empty slots are skipped.
    for (const auto& object : scene.m_objects)
      if (object && object->m_sceneObject && object->m_sceneObject->GetType() == c.kind)
        made = static_cast<const CCreatureObject*>(object->m_sceneObject->GetObject());
    ASSERT_NE(made, nullptr) << c.kind;
    EXPECT_EQ(std::string(made->Path()), *answer) << c.kind;
  }
}

}  // namespace
