// A material editor window on a scene of its own, hooked up as the program hooks it up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/main_frame.h"
#include "editor/material_editor.h"
#include "editor/material_editor_connect.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

// Gives each test a fresh scene and a shown material editor that works on that scene's material
// list. SetUp saves the global scene hooks, material hooks and editor links before it connects its
// own. TearDown destroys the window first, then the scene, and last puts the saved globals back.
// The helpers in between read the two trees and the visible pages as plain strings, and drive the
// controls through real mouse and key events.
class MaterialEditorFixture : public testing::Test {
 protected:
  void SetUp() override {
    saved_scene_ = TheSceneHooks();
    saved_materials_ = TheMaterialHooks();
    saved_links_ = TheMaterialEditorLinks();
    // Message boxes are recorded, not shown.
    saved_messages_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      messages_.emplace_back(text);
      return kMessageOk;
    });
    ConnectSceneMaterials();
    scene_ = std::make_unique<CScene>();
    TheCurrentScene() = scene_.get();
    scene_->NewScene();
    FrameWindowMakers makers;
    AddMaterialEditorMakers(makers);
    // The maker gets no parent widget, so the unique_ptr is the sole owner of the window and
    // TearDown decides when it goes.
    dlg_.reset(static_cast<CMaterialEditorDlg*>(makers.material_editor(nullptr)));
    list_ = &MaterialListOf(*scene_);
    dlg_->show();
    // Later checks of isVisible and the simulated clicks and keys need a window that is really on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }
  void TearDown() override {
    dlg_.reset();
    TheCurrentScene() = nullptr;
    scene_.reset();
    TheSceneHooks() = saved_scene_;
    TheMaterialHooks() = saved_materials_;
    TheMaterialEditorLinks() = saved_links_;
    // The recording hook captures this, so it must be gone before the fixture is destroyed.
    SetMessageBoxHook(saved_messages_);
  }

  std::vector<std::string> MaterialItems() const {
    std::vector<std::string> names;
    QTreeWidget* tree = dlg_->Materials();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      names.push_back(tree->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  std::vector<std::string> LayerItems() const {
    std::vector<std::string> names;
    QTreeWidget* tree = dlg_->ShaderList();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      names.push_back(tree->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  // The object names of the kind pages that show, top to bottom.
  std::vector<std::string> ShownPages() const {
    std::vector<std::pair<int, std::string>> shown;
    for (QWidget* page : dlg_->PageArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (page->isVisible()) shown.emplace_back(page->y(), page->objectName().toStdString());
    // Pairs compare by y first, which gives the order from top to bottom; pages at the same y fall
    // back to name order.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> names;
    for (const auto& [y, name] : shown) names.push_back(name);
    return names;
  }
  template <class T>
  T* Child(int id) const {
    // Controls carry their numeric id as object name, so id 1086 is looked up as "1086". The
    // result is null if no child of type T has that name.
    return dlg_->findChild<T*>(QString::number(id));
  }
  void Click(int id) {
    QWidget* button = Child<QWidget>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Key(QTreeWidget* tree, Qt::Key key) {
    tree->setFocus();
    QTest::keyClick(tree, key);
  }
  // A plain object in slot 0 of the scene, picked.
  CFrame* PickedObject() {
    // Replacing slot 0 destroys the object of an earlier call, so frame pointers from that call
    // must not be used any more. The new frame starts without a binding.
    scene_->m_objects[0] = std::make_unique<CObj>();
    CFrame* frame = scene_->m_objects[0].get();
    scene_->m_pickedFrame = frame;
    scene_->m_selectedSlot = 0;
    scene_->m_selectionKind = CScene::kSelectObject;
    return frame;
  }
  static std::string ShotPath(const char* name) {
    const char* dir = std::getenv("TEST_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
  }

  MessageBoxHook saved_messages_;
  std::vector<std::string> messages_;
  SceneEngineHooks saved_scene_;
  MaterialHooks saved_materials_;
  MaterialEditorLinks saved_links_;
  std::unique_ptr<CScene> scene_;
  std::unique_ptr<CMaterialEditorDlg> dlg_;
  CMaterialList* list_ = nullptr;
};
