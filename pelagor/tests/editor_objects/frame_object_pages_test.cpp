// The editor frame made with the object pages' makers: an object of each kind clicked in the
// frame's tree shows its page in the frame's properties window and its transform in the
// frame's transform panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "editor/main_frame.h"
#include "editor/object_pages_connect.h"
#include "editor/panels_connect.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/skinned_mesh_page.h"
#include "editor/transform_panel.h"
#include "editor/tree_items.h"
#include "editor/tree_items_fill.h"
#include "engine/scene/frame.h"
#include "engine/kinds/lens_flare_object.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "tests/platform/temp_env.h"
#include "engine/kinds/text3d_object.h"

namespace {

// Puts a new object of the kind into the slot on a root frame of its own, freeing whatever the
// slot held. The frame owns the object, and the object points back at the frame.
template <class Kind>
void AddObject(CScene& scene, int slot, float x) {
  auto root = std::make_unique<CObj>();
  auto kind = std::make_unique<Kind>();
  // The plain pointer and the link back are set while kind still holds the object; after the move
  // below kind is null.
  root->m_sceneObject = kind.get();
  kind->SetNode(root.get());
  root->m_ownedSceneObject = std::move(kind);
  root->m_transform.SetPosition(x, 0.0f, 0.0f);
  scene.m_objects[static_cast<std::size_t>(slot)] = std::move(root);
}

TEST(FrameObjectPages, TheFramesTreeShowsEachKindInItsPageAndTheTransformPanel) {
  TempEnv env;
  // The hook tables are shared by the whole process, so copies are taken here and written back at
  // the end.
  const SceneEngineHooks savedScene = TheSceneHooks();
  const ProjectHooks savedProject = TheProjectHooks();
  auto scene = std::make_unique<CScene>();
  TheCurrentScene() = scene.get();
  scene->NewScene();
  AddObject<C3DTextObject>(*scene, 0, 1.0f);
  AddObject<CLensFlareObject>(*scene, 1, 2.0f);
  AddObject<CSkinnedMeshObject>(*scene, 2, 3.0f);
  AddObject<CSceneRefObject>(*scene, 3, 4.0f);
  {
    // The frame lives in this inner block, so its windows are destroyed before the scene whose
    // objects they point at.
    FrameWindowMakers makers;
    AddTreeMakers(makers);
    AddPanelMakers(makers);
    AddObjectPageMakers();
    CMainFrame frame(std::move(makers));
    ASSERT_TRUE(frame.OnCreate());
    frame.resize(1100, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* tree = qobject_cast<CSceneTreeDlg*>(frame.m_sceneTree);
    auto* properties = qobject_cast<CPropertiesWnd*>(frame.m_properties);
    auto* panel = qobject_cast<CTransformPanel*>(frame.m_transformPanel);
    ASSERT_TRUE(tree && properties && panel);
    tree->FillTree(true);
    struct Case {
      int code;
      int templateId;
      int slot;
      const char* x;
    };
    // Each object stands at its own x, so the text tells which one the panel shows: slot 3 was
    // placed at 4.0f and must read "4.0000".
    const Case cases[] = {{101, 161, 0, "1.0000"},
                          {104, 163, 1, "2.0000"},
                          {106, 14402, 3, "4.0000"},
                          {105, 14401, 2, "3.0000"}};  // the last one stays for the picture
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      QTreeWidgetItem* item = nullptr;
      for (QTreeWidgetItemIterator it(tree->Tree()); *it && !item; ++it) {
        const auto record = FindTreeItemRecord(ItemData(*it));
        if (record && record->PageCode() == c.code) item = *it;
      }
      ASSERT_NE(item, nullptr);
      // The click goes to a point in the viewport, so the item has to be scrolled into view before
      // its rectangle is asked for.
      tree->Tree()->scrollToItem(item);
      QTest::mouseClick(tree->Tree()->viewport(), Qt::LeftButton, {},
                        tree->Tree()->visualItemRect(item).center());
      EXPECT_EQ(properties->ShownPage(), properties->PageByTemplate(c.templateId));
      CFrame* object = scene->m_objects[static_cast<std::size_t>(c.slot)].get();
      // Addresses are compared: the panel must work on the object's own transform, not on a copy
      // of it.
      EXPECT_EQ(panel->Object(), &object->m_transform);
      EXPECT_EQ(panel->Edit(CTransformPanel::kPosition, 0)->text(), c.x);
    }
    auto* page = dynamic_cast<CSkinnedMeshPage*>(properties->PageOf(105));
    ASSERT_NE(page, nullptr);
    // The edit need not be filled as soon as the click returns, so it is polled; this also keeps
    // the picture from being taken too early.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page->findChild<QLineEdit*>("1126")->text() == "1.0000"; }));
    const char* dir = std::getenv("TEST_BINARY_DIR");
    ASSERT_TRUE(
        frame.grab().save(QString(dir ? dir : ".") + "/editor_frame_skinned_mesh_selected.png"));
  }
  // The shared pointer is cleared first, so that it never points at a freed scene.
  TheCurrentScene() = nullptr;
  scene.reset();
  TheSceneHooks() = savedScene;
  TheProjectHooks() = savedProject;
}

}  // namespace
