// A shown properties window with the object pages, over a current scene that sits in slot 2
// of the project beside other scenes, and helpers that add objects of the kinds by hand (no
// device: nothing is built or drawn).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/object_pages_connect.h"
#include "editor/properties_wnd.h"
#include "editor/text3d_page.h"
#include "engine/scene/frame.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

class ObjectPagesTest : public ::testing::Test {
 protected:
  static constexpr int kCurrentSlot = 2;

  void SetUp() override {
    savedHooks_ = TheSceneHooks();
    savedChooser_ = C3DTextPage::Chooser();
    // No modal font dialog unless a test opens it: the chooser answers "cancel".
    C3DTextPage::Chooser() = [](C3DTextPage::LogicalFont&, QWidget*) { return false; };
    AddObjectPageMakers();
    TheProject().m_scenes[kCurrentSlot] = std::make_unique<CScene>();
    scene = TheProject().m_scenes[kCurrentSlot].get();
    scene->SetName("Reef");
    TheCurrentScene() = scene;
    properties = std::make_unique<CPropertiesWnd>();
    properties->resize(192, 480);  // as wide as the frame's bar
    ASSERT_TRUE(properties->OnCreate());
    properties->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
  }
  void TearDown() override {
    properties.reset();
    TheCurrentScene() = nullptr;
    for (auto& slot : TheProject().m_scenes) slot.reset();
    TheSceneHooks() = savedHooks_;
    C3DTextPage::Chooser() = savedChooser_;
  }

  // An object of the kind in the scene's slot, on a root frame of its own.
  template <class Kind>
  Kind* AddObject(int slot) {
    auto root = std::make_unique<CObj>();
    auto kind = std::make_unique<Kind>();
    Kind* object = kind.get();
    root->m_sceneObject = object;
    root->m_ownedSceneObject = std::move(kind);
    object->SetNode(root.get());
    scene->m_objects[static_cast<std::size_t>(slot)] = std::move(root);
    return object;
  }
  CFrame* Slot(int slot) { return scene->m_objects[static_cast<std::size_t>(slot)].get(); }
  TreeItemRecord RecordOf(int slot) {
    TreeItemRecord record;
    CFrame* frame = Slot(slot);
    record.pageCode = frame && frame->m_sceneObject ? frame->m_sceneObject->GetType() : 2;
    record.object = frame;
    record.index = slot;
    return record;
  }
  template <class Page>
  Page* PageOf(int code) {
    return dynamic_cast<Page*>(properties->PageOf(code));
  }
  template <class W = QLineEdit>
  static W* Control(QWidget* page, int id) {
    return page->findChild<W*>(QString::number(id));
  }
  // Types the text into the edit as a user does (the edit keeps the focus afterwards).
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  static void SaveShot(QWidget* widget, const char* name) {
    const char* dir = std::getenv("TEST_BINARY_DIR");
    ASSERT_TRUE(widget->grab().save(QString(dir ? dir : ".") + "/" + name));
  }

  // The page's own chooser, the system font dialog.
  const C3DTextPage::FontChooser& SystemFontChooser() const { return savedChooser_; }

  CScene* scene = nullptr;
  std::unique_ptr<CPropertiesWnd> properties;

 private:
  SceneEngineHooks savedHooks_;
  C3DTextPage::FontChooser savedChooser_;
};
