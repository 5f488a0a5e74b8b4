// The whole editor on the X display, put together as the program puts it together: the
// scene application with its device on the 3D view, the main frame with the pages and
// windows of the editor, its commands, and helpers that drive them as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_hooks.h"
#include "app/program_parts.h"
#include "engine/storage/animation_recording.h"
#include "editor/color_picker.h"
#include "editor/command_table.h"
#include "editor/key_clipboard.h"
#include "editor/main_frame.h"
#include "editor/panel_bar.h"
#include "editor/particle_page.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/timeline_bar.h"
#include "editor/track_view.h"
#include "editor/tree_items_fill.h"
#include "editor/view_host.h"
#include "engine/scene/frame.h"
#include "engine/particles/particle_object.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "saver/app/scene_app.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "tests/platform/temp_env.h"

// Saves a screenshot when PELAGOR_SHOTS names a folder.
inline void SaveShot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("PELAGOR_SHOTS"))
    w->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// The same from the display, with what the device presented into the 3D view.
inline void SaveScreenShot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("PELAGOR_SHOTS"))
    if (QScreen* screen = w->screen())
      screen->grabWindow(w->winId())
          .save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

inline int KeyCount(const CKeyTrack& track) { return track.Keys() ? track.Keys()->Count() : 0; }

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_scene_hooks_ = TheSceneHooks();
    saved_project_hooks_ = TheProjectHooks();
    SetAnimationRecording(false);
    SetMessageBoxHook([this](std::string_view, std::string_view text) {
      messages.emplace_back(text);
      return kMessageOk;
    });
    SetFileDialogHook(
        [this](const FileDialogRequest&) -> std::optional<std::string> { return answer; });
    TheKeyClipboard().Clear();
    parts = std::make_unique<ProgramParts>();
    InstallProgramHooks(*parts);
    ASSERT_TRUE(OpenEditorFrame(*parts));
    app = &parts->app;
    frame = parts->editor_frame.get();
    frame->resize(1240, 980);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->OnRun();
    ASSERT_TRUE(QTest::qWaitFor([] { return TheCurrentScene() != nullptr; }, 5000));
    tree = qobject_cast<CSceneTreeDlg*>(frame->m_sceneTree);
    properties = qobject_cast<CPropertiesWnd*>(frame->m_properties);
    timeline = qobject_cast<CTimelineBar*>(frame->m_timeline);
    ASSERT_TRUE(tree && properties && timeline);
    ASSERT_TRUE(WaitForFrames());
    // The properties window pulled wider, so that a slider's every step is a pixel apart.
    frame->resizeDocks(QList<QDockWidget*>{frame->m_propertiesBar}, {340}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_TRUE(WaitForFrames());
  }

  void TearDown() override {
    // The windows the device draws into outlive the application, as in the program.
    app = nullptr;
    frame = nullptr;
    parts.reset();
    CPropertiesWnd::SetPageMaker(CParticlePage::kTemplate, {});
    CPropertiesWnd::SetPageMaker(152, {});
    TheKeyClipboard().Clear();
    SetFileDialogHook({});
    SetMessageBoxHook({});
    SetAnimationRecording(false);
    TheSceneHooks() = saved_scene_hooks_;
    TheProjectHooks() = saved_project_hooks_;
  }

  CScene& Scene() { return *TheCurrentScene(); }

  // Runs a command through its menu item. The items the menu keeps grayed ("Load Skined
  // Mesh", "Load Scene As Object": such objects come with scene files) run their handler
  // through the command table.
  void Command(unsigned id) {
    for (QAction* a : frame->menuBar()->findChildren<QAction*>())
      if (a->data().toUInt() == id && !a->menu()) {
        if (a->isEnabled())
          a->trigger();
        else
          TheCommandTable().Run(id);
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no menu item " << id;
  }

  // Clicks the tree item (selecting it as the user does).
  void ClickItem(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    QTreeWidget* t = tree->Tree();
    t->scrollToItem(item);
    const QRect r = t->visualItemRect(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
  }
  // The item of a frame's scene object (under the frame's own item).
  QTreeWidgetItem* KindItem(const CFrame* object) {
    QTreeWidgetItem* item = FindItem(tree->Tree(), object->m_transform.m_treeItem);
    if (!item || item->childCount() == 0) return nullptr;
    item->setExpanded(true);
    return item->child(0);
  }
  void ClickKindItem(const CFrame* object) { ClickItem(KindItem(object)); }
  // The last item under a branch ("Lights", "Cameras").
  static QTreeWidgetItem* LastChild(QTreeWidgetItem* parent) {
    if (!parent || parent->childCount() == 0) return nullptr;
    parent->setExpanded(true);
    return parent->child(parent->childCount() - 1);
  }

  // Types a time into the timeline's edit.
  void TypeTime(const char* text) {
    QLineEdit* edit = timeline->TimeEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QApplication::processEvents();
  }

  // Waits until timer 0 has drawn the scene at its current time, twice over (so that
  // what the first frame changed has been drawn as well). The editor draws only after a
  // change: the test's own changes of the engine's state are told as one.
  bool WaitForFrames() {
    for (int i = 0; i < 2; ++i) {
      Scene().m_lastRenderedTime = -1000.0f;
      app->RequestRedraw();
      if (!QTest::qWaitFor([this] { return Scene().m_lastRenderedTime == Scene().m_time; }, 5000)) {
        ADD_FAILURE() << "no frame drawn: scene time " << Scene().m_time << ", drawn at "
                      << Scene().m_lastRenderedTime
                      << (messages.empty() ? "" : ", message: " + messages.back());
        return false;
      }
    }
    return true;
  }

  // The slot of a new object made by a creation command.
  int NewObject(unsigned command) {
    std::vector<bool> filled;
    for (const auto& o : Scene().m_objects) filled.push_back(o != nullptr);
    Command(command);
    for (int i = 0; i < CScene::kMaxObjects; ++i)
      if (!filled[static_cast<std::size_t>(i)] && Scene().m_objects[static_cast<std::size_t>(i)])
        return i;
    return -1;
  }

  TempEnv env;
  std::vector<std::string> messages;
  std::optional<std::string> answer;
  std::unique_ptr<ProgramParts> parts;
  CSceneApp* app = nullptr;
  CMainFrame* frame = nullptr;
  CSceneTreeDlg* tree = nullptr;
  CPropertiesWnd* properties = nullptr;
  CTimelineBar* timeline = nullptr;

 private:
  SceneEngineHooks saved_scene_hooks_;
  ProjectHooks saved_project_hooks_;
};
