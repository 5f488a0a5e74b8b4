// The editor frame hosts the scene tree and the properties window: filled once after the
// frame's creation, a loaded object reaches the tree through the engine, a pick shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "editor/main_frame.h"
#include "editor/page_table.h"
#include "editor/panel_bar.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/tree_items_fill.h"
#include "engine/project/project_hooks.h"
#include "tests/support/qt_test_application.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

class TestKind : public CSceneObject {
 public:
  int GetType() override { return 104; }
};

TEST(FrameTree, TheFrameHostsTheTreeAndThePropertiesWindow) {
  TempEnv env;
  const SceneEngineHooks savedScene = TheSceneHooks();
  const ProjectHooks savedProject = TheProjectHooks();
  auto scene = std::make_unique<CScene>();
  TheCurrentScene() = scene.get();
  scene->NewScene();
  {
    FrameWindowMakers makers;
    AddTreeMakers(makers);
    CMainFrame frame(std::move(makers));
    ASSERT_TRUE(frame.OnCreate());
    frame.resize(1000, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* tree = qobject_cast<CSceneTreeDlg*>(frame.m_sceneTree);
    auto* properties = qobject_cast<CPropertiesWnd*>(frame.m_properties);
    ASSERT_TRUE(tree && properties);
    EXPECT_EQ(tree->objectName(), "133");
    EXPECT_EQ(properties->objectName(), "143");
    EXPECT_EQ(tree->Tree()->topLevelItemCount(), 5);
    EXPECT_TRUE(tree->isVisible());
    // The engine's add reaches the tree; a pick selects the item and shows its page.
    TheSceneHooks().create_kind = [](int) -> std::unique_ptr<CSceneObject> {
      return std::make_unique<TestKind>();
    };
    const int slot = scene->CreateObject(104, 0);
    ASSERT_GE(slot, 0);
    CFrame* object = scene->m_objects[static_cast<std::size_t>(slot)].get();
    ASSERT_NE(FindItem(tree->Tree(), object->m_transform.m_treeItem), nullptr);
    scene->m_pickedFrame = object;
    TheSceneHooks().editor.show_selection(*scene);
    EXPECT_EQ(properties->ShownPage(), properties->PageByTemplate(154));
    EXPECT_TRUE(properties->ShownPage()->isVisible());
    EXPECT_EQ(scene->m_selectedSlot, slot);
  }
  TheCurrentScene() = nullptr;
  scene.reset();
  TheSceneHooks() = savedScene;
  TheProjectHooks() = savedProject;
}

}  // namespace
