// The editor as the program makes it, on the test's display, with its boxes and file dialogs
// answered by the test, and a display of its own for the programs the test starts: the
// fixture of the roads a user takes through the editor to a built screen saver.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/program_hooks.h"
#include "app/program_parts.h"
#include "engine/storage/animation_recording.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "engine/objects/engine_context.h"
#include "editor/aquarium_page_connect.h"
#include "editor/bump_settings_page.h"
#include "editor/command_table.h"
#include "editor/editor_overlays_connect.h"
#include "editor/frame_material_connect.h"
#include "editor/frame_material_panel.h"
#include "editor/main_frame.h"
#include "editor/main_frame_hooks.h"
#include "editor/material_editor.h"
#include "editor/material_editor_connect.h"
#include "editor/object_pages_connect.h"
#include "editor/panels_connect.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/texture_stage_panel.h"
#include "editor/texture_stage_panel_connect.h"
#include "editor/timeline_bar.h"
#include "editor/transform_panel.h"
#include "editor/tree_items_fill.h"
#include "editor/view_host.h"
#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "tests/saver_app/private_display.h"
#include "engine/project/project.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/app_state.h"
#include "saver/app/player_mark.h"
#include "saver/app/scene_app.h"
#include "app/scene_connection.h"
#include "engine/scene/scene.h"
#include "engine/datapack/screen_saver_export.h"
#include "tests/datapack/screen_shot.h"
#include "tests/platform/temp_env.h"
#include "assets/x_models.h"

namespace editor_road {

namespace fs = std::filesystem;
using namespace editor_cmd;

// Pictures go to the directory in TEST_BINARY_DIR, or to the working directory when it is unset;
// callers add the slash and the file name.
inline std::string ShotDir() {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return dir ? dir : ".";
}

// Rounds to four decimals and keeps trailing zeros: 0.5f gives "0.5000".
inline std::string Number(float value) { return QString::asprintf("%.4f", value).toStdString(); }

// Compares each colour channel on its own and ignores alpha: with tolerance 8, reds of 100 and 108
// are near, 100 and 109 are not.
inline bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// SetUp puts recording hooks in place of the message boxes and file dialogs but opens no editor; a
// test calls StartEditor before it uses the frame, tree or property helpers. A test fills
// `answers` before the command that opens a dialog, then reads `titles`, `messages` and
// `questions` to see what was shown.
class EditorRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run on a display of their own";
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_));
    program_ = found.program;
    // The application state is global to the process, so each test starts from a fresh one and
    // TearDown resets it again.
    TheAppState() = AppState();
    SetAnimationRecording(false);
    // Every box is recorded in `messages`; one titled "Question" is also recorded in `questions`
    // and gets `questionAnswer`, while the others get OK. The hook captures this fixture, so
    // TearDown has to put the old one back.
    oldMessages_ = SetMessageBoxHook([this](std::string_view title, std::string_view text) {
      messages.emplace_back(text);
      if (title != "Question") return kMessageOk;
      questions.emplace_back(text);
      return questionAnswer;
    });
    oldDialogs_ =
        SetFileDialogHook([this](const FileDialogRequest& r) -> std::optional<std::string> {
          // The title is recorded before the answers are looked at, so a dialog that gets no path
          // still shows up in `titles`.
          titles.push_back(r.title);
          if (answers.empty()) return std::nullopt;
          // Each dialog uses up the front answer, so several answers must stand in the order their
          // dialogs open.
          std::string answer = answers.front();
          answers.erase(answers.begin());
          return answer;
        });
    oldTree_ = TheSceneTreeHooks();
    // Set last: GoogleTest runs TearDown even after a failed assertion above, and the old hooks
    // would not have been stored yet.
    set_up_ = true;
  }
  void TearDown() override {
    if (!set_up_) return;
    // The application lives inside `parts_`, so it is shut down before the parts are destroyed. A
    // test that has already done this itself sets `app_` to null, which skips the step here.
    if (app_) app_->ShutdownScene();
    app_ = nullptr;
    frame_ = nullptr;
    parts_.reset();
    TheProject().DestroyScenes();
    TheBuildSettings() = ScreenSaverBuildSettings();
    TheSceneTreeHooks() = oldTree_;
    SetFileDialogHook(oldDialogs_);
    SetMessageBoxHook(oldMessages_);
    SetAnimationRecording(false);
    TheAppState() = AppState();
  }

  // The editor as the program makes it: every hook of the program, the frame with every
  // window of the editor, the device in its 3D view.
  void StartEditor() {
    parts_ = std::make_unique<ProgramParts>();
    InstallProgramHooks(*parts_);
    // Builds started from the editor use the program found in SetUp; TearDown puts the default
    // settings back.
    TheBuildSettings().program_path = program_;
    ASSERT_TRUE(OpenEditorFrame(*parts_));
    app_ = &parts_->app;
    frame_ = parts_->editor_frame.get();
    frame_->resize(1200, 900);
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    frame_->OnRun();
    // The wait keeps Qt's events running, for up to 20 seconds, until there is a current scene.
    ASSERT_TRUE(QTest::qWaitFor([] { return TheCurrentScene() != nullptr; }, 20000));
    tree_ = qobject_cast<CSceneTreeDlg*>(frame_->m_sceneTree);
    properties_ = qobject_cast<CPropertiesWnd*>(frame_->m_properties);
    ASSERT_TRUE(tree_ && properties_);
  }

  QAction* MenuItem(unsigned id) {
    // The search goes down into submenus. An action that opens a submenu is passed over even if
    // its number matches, and an action without data counts as 0.
    for (QAction* a : frame_->menuBar()->findChildren<QAction*>())
      if (a->data().toUInt() == id && !a->menu()) return a;
    return nullptr;
  }
  void Menu(unsigned id) {
    QAction* item = MenuItem(id);
    ASSERT_NE(item, nullptr) << id;
    item->trigger();
    QApplication::processEvents();
  }
  void Key(QKeyCombination key) {
    // The frame is made active again first, since an earlier step may have left another window
    // active.
    frame_->activateWindow();
    QTest::keyClick(frame_, key.key(), key.keyboardModifiers());
    QApplication::processEvents();
  }
  void ClickItem(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
    QTreeWidget* list = tree_->Tree();
    // The item's rectangle is in viewport coordinates, so an item scrolled out of view would be
    // clicked outside the visible list.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    if (button == Qt::RightButton) {
      // A simulated right click on a widget produces no context menu event, so the event is sent
      // directly.
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
      QApplication::sendEvent(list->viewport(), &event);
    } else {
      QTest::mouseClick(list->viewport(), button, {}, at);
    }
    QApplication::processEvents();
  }
  // Chooses the command of the tree's popup menu the right click opens.
  void RightClickChoosing(QTreeWidgetItem* item, int command) {
    // The hook answers at once with the command instead of showing a menu, and stays in place
    // until it is replaced or TearDown restores the old hooks.
    TheSceneTreeHooks().popup_menu = [command](int) { return command; };
    ClickItem(item, Qt::RightButton);
  }
  template <class W>
  W* PageControl(QWidget* page, int id) {
    // Controls are found by their number as object name, such as "1180". A missing one marks the
    // test failed but still returns null, so the caller has to stop before using it.
    W* w = page->findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  void ClickMark(QAbstractButton* b) {
    // Clicks 7 pixels from the left edge at half height, so on the mark and not in the middle of a
    // wide button: a height of 20 gives the point (7, 10).
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
  }
  void Type(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    // With everything selected, the first typed key replaces the old text.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
  }
  std::string Path(const std::string& name) const { return env_.Path(name); }
  // Fills a 64 by 64 picture by asking `texel` for each x and y, row by row from the top. Qt picks
  // the file format from the name's suffix, and the returned full path can serve as a dialog
  // answer.
  std::string WritePicture(const std::string& name, const std::function<QRgb(int, int)>& texel) {
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) picture.setPixel(x, y, texel(x, y));
    EXPECT_TRUE(picture.save(QString::fromStdString(Path(name))));
    return Path(name);
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_;
  // Owns the application and the frame that `app_` and `frame_` point to, so both pointers are
  // cleared whenever this is reset.
  std::unique_ptr<ProgramParts> parts_;
  CSceneApp* app_ = nullptr;
  CMainFrame* frame_ = nullptr;
  CSceneTreeDlg* tree_ = nullptr;
  CPropertiesWnd* properties_ = nullptr;
  std::vector<std::string> messages;
  std::vector<std::string> titles;
  std::vector<std::string> answers;
  std::vector<std::string> questions;
  int questionAnswer = kMessageNo;
  bool set_up_ = false;

 private:
  MessageBoxHook oldMessages_;
  FileDialogHook oldDialogs_;
  SceneTreeHooks oldTree_;
};

}  // namespace editor_road
