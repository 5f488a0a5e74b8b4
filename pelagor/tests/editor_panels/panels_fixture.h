// A properties window with the camera, light and render-target pages, the scene tree, the
// transform panel and the colour picker over a new scene, as the editor's frame makes them;
// the popup menus answer with `choice`.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/storage/animation_recording.h"
#include "editor/camera_page.h"
#include "editor/color_picker.h"
#include "editor/light_page.h"
#include "editor/main_frame.h"
#include "editor/panels_connect.h"
#include "editor/properties_wnd.h"
#include "editor/render_target_page.h"
#include "editor/scene_tree.h"
#include "editor/transform_panel.h"
#include "editor/tree_items_fill.h"
#include "engine/objects/engine_context.h"
#include "engine/storage/key_list.h"
#include "engine/storage/key_track.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

// Builds a properties window, scene tree, transform panel and colour picker around one new scene
// for each test, and puts the global hooks and frame state back afterwards. SetUp copies that
// state before anything changes it; TearDown restores it once the scene and the windows are gone.
// Tests find an object through the record behind its tree item, click the item with the mouse and
// then look at the page that answers. Controls are looked up by number, since a control's object
// name is its id in decimal text.
template <class W>
W* Child(QWidget* parent, int id) {
  return parent->findChild<W*>(QString::number(id));
}

class PanelsFixture : public testing::Test {
 protected:
  void SetUp() override {
    // Copied before the code below writes to them: the popup_menu hook is replaced during SetUp,
    // and RecordAt changes the frame state.
    saved_scene_hooks_ = TheSceneHooks();
    saved_tree_hooks_ = TheSceneTreeHooks();
    saved_frame_ = TheEngineContext().frame;
    FrameWindowMakers makers;
    AddPanelMakers(makers);
    properties = std::make_unique<CPropertiesWnd>();
    properties->resize(340, 520);
    ASSERT_TRUE(properties->OnCreate());
    tree = std::make_unique<CSceneTreeDlg>();
    tree->resize(240, 400);
    ConnectTreeHooks();
    // Set after ConnectTreeHooks so that this answer is the one in force. The lambda holds `this`,
    // so the hook must not outlive the fixture; TearDown puts the saved hooks back.
    TheSceneTreeHooks().popup_menu = [this](int menu) {
      menus.push_back(menu);
      return choice;
    };
    // The downcast is unchecked, so this maker has to return a CTransformPanel. The unique_ptr
    // owns the panel from here on.
    transform.reset(static_cast<CTransformPanel*>(makers.transform_panel(nullptr)));
    picker = std::make_unique<CColorPickerDlg>();
    scene = std::make_unique<CScene>();
    TheCurrentScene() = scene.get();
    scene->NewScene();
    ASSERT_EQ(tree->FillTree(true), 1);
  }
  // Runs even when an ASSERT ended SetUp early, so each member may still be null. The
  // current-scene pointer is cleared before the scene it points to is deleted, and the hooks are
  // restored last, after the destructors that may still use them.
  void TearDown() override {
    SetAnimationRecording(false);
    TheCurrentScene() = nullptr;
    scene.reset();
    picker.reset();
    transform.reset();
    tree.reset();
    properties.reset();
    // Page makers are kept per class, not per window, so they would carry over into the next test
    // unless emptied.
    for (int id : {CCameraPage::kTemplate, CLightPage::kTemplate, CRenderTargetPage::kTemplate})
      CPropertiesWnd::SetPageMaker(id, {});
    TheSceneHooks() = saved_scene_hooks_;
    TheSceneTreeHooks() = saved_tree_hooks_;
    TheEngineContext().frame = saved_frame_;
  }

  template <class Page>
  Page* PageOf(int code) {
    // Null when the page is of another class. A function that returns a value cannot use ASSERT,
    // so the failure is only recorded and the caller has to check the pointer.
    auto* page = dynamic_cast<Page*>(properties->PageOf(code));
    EXPECT_NE(page, nullptr) << code;
    return page;
  }
  QTreeWidgetItem* ItemOf(const void* thing) {
    // Compares addresses only and returns the first match, so `thing` must be the same pointer
    // value that the tree stored in its record.
    for (QTreeWidgetItemIterator it(tree->Tree()); *it; ++it) {
      const auto record = FindTreeItemRecord(ItemData(*it));
      if (record && record->object == thing) return *it;
    }
    return nullptr;
  }
  std::optional<TreeItemRecord> RecordOf(const void* thing) {
    QTreeWidgetItem* item = ItemOf(thing);
    return item ? FindTreeItemRecord(ItemData(item)) : std::nullopt;
  }
  // Shows the tree and clicks the thing's item, as the user selects it.
  void ClickItem(const void* thing) {
    QTreeWidgetItem* item = ItemOf(thing);
    ASSERT_NE(item, nullptr);
    if (!tree->isVisible()) {
      tree->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }
    QTreeWidget* control = tree->Tree();
    // The item's rectangle is in viewport coordinates, so the scroll comes first and the click
    // goes to the viewport, not to the tree widget itself.
    control->scrollToItem(item);
    const QPoint at = control->visualItemRect(item).center();
    QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, at);
    // Proves that the click landed on this item and not on a neighbour.
    ASSERT_EQ(control->currentItem(), item);
  }
  void ShowProperties() {
    properties->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
  }
  // Types into an edit as the user does: its window shown and active, focus, select all, type.
  static void TypeInto(QLineEdit* edit, const char* text) {
    QWidget* window = edit->window();
    if (!window->isVisible()) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    window->activateWindow();
    // An edit in an inactive window does not report focus, so the window has to be active before
    // the wait below can succeed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    edit->selectAll();
    // Keys arrive one at a time, so "-1.5" passes through "-", "-1" and "-1." and the edit's
    // handlers see each of these texts.
    QTest::keyClicks(edit, text);
  }
  // The key of a track at a frame (null when none).
  static const std::uint8_t* KeyAt(const CKeyTrack& track, int frame) {
    const CKeyList* keys = track.Keys();
    return keys ? keys->GetKey(frame) : nullptr;
  }
  // Recording on at scene time t with 6 key frames a second.
  static void RecordAt(float t) {
    TheEngineContext().frame.time = t;
    TheEngineContext().frame.key_rate = 6.0f;
    SetAnimationRecording(true);
  }
  static void SaveShot(QWidget* window, const char* name) {
    // Without the variable the image goes to the current directory. A failed save fails the test.
    const char* dir = std::getenv("TEST_BINARY_DIR");
    ASSERT_TRUE(window->grab().save(QString(dir ? dir : ".") + "/" + name));
  }

  std::unique_ptr<CPropertiesWnd> properties;
  std::unique_ptr<CSceneTreeDlg> tree;
  std::unique_ptr<CTransformPanel> transform;
  std::unique_ptr<CColorPickerDlg> picker;
  std::unique_ptr<CScene> scene;
  std::vector<int> menus;
  // Returned for each popup menu; a test sets it before the action that opens the menu.
  int choice = 0;

 private:
  SceneEngineHooks saved_scene_hooks_;
  SceneTreeHooks saved_tree_hooks_;
  SceneFrameState saved_frame_{};
};
