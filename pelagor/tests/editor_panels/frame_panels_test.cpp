// The editor frame made with the panels' makers: its transformations bar holds the
// transform panel, and a camera, then a light, clicked in the frame's tree shows its page
// in the frame's properties window and its transform in the frame's panel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "editor/camera_page.h"
#include "editor/light_page.h"
#include "editor/main_frame.h"
#include "editor/panels_connect.h"
#include "editor/properties_wnd.h"
#include "editor/render_target_page.h"
#include "editor/scene_tree.h"
#include "editor/transform_panel.h"
#include "editor/tree_items_fill.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "tests/platform/temp_env.h"

namespace {

// Selects an item with a real mouse click, so the tree's own selection handling runs. A failed
// ASSERT here ends this function but not the calling test.
void ClickItemOf(QTreeWidget* control, std::uintptr_t handle) {
  QTreeWidgetItem* item = FindItem(control, handle);
  ASSERT_NE(item, nullptr);
  // visualItemRect is in viewport coordinates, so the item must be scrolled into view or the click
  // would miss it. Item views take their mouse events on the viewport, not on the widget itself.
  control->scrollToItem(item);
  QTest::mouseClick(control->viewport(), Qt::LeftButton, {},
                    control->visualItemRect(item).center());
  ASSERT_EQ(control->currentItem(), item);
}

// At the width the frame gives the page: every caption whole and every number in full.
void ExpectReadsWhole(QWidget* page) {
  for (QLabel* label : page->findChildren<QLabel*>())
    if (label->isVisible()) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
  for (QAbstractButton* box : page->findChildren<QAbstractButton*>())
    if (box->isVisible() && !box->text().isEmpty()) {
      // A push button's size hint adds the style's padding, which a tight page may do without, so
      // the caption plus 8 pixels is enough. Check boxes and radio buttons use the full hint
      // because it includes the tick mark.
      EXPECT_GE(box->width(), qobject_cast<QPushButton*>(box)
                                  ? box->fontMetrics().horizontalAdvance(box->text()) + 8
                                  : box->sizeHint().width())
          << box->text().toStdString();
    }
  // A line edit's size hint does not follow its text, so the width is measured from the text now
  // shown. Edits nested inside other controls are left out.
  for (QLineEdit* edit : page->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    if (edit->isVisible()) {
      EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 8)
          << edit->objectName().toStdString() << " " << edit->text().toStdString();
    }
}

TEST(FramePanels, TheFramesTreeShowsCamerasAndLightsInItsPagesAndPanel) {
  TempEnv env;
  // Both hook tables are process-wide, so they are copied before the panels and the frame can
  // change them and put back at the end.
  const SceneEngineHooks saved_scene = TheSceneHooks();
  const ProjectHooks saved_project = TheProjectHooks();
  auto scene = std::make_unique<CScene>();
  TheCurrentScene() = scene.get();
  scene->NewScene();
  {
    // The inner block destroys the frame, with its tree and pages, while the scene they show still
    // exists.
    FrameWindowMakers makers;
    AddTreeMakers(makers);
    AddPanelMakers(makers);
    CMainFrame frame(std::move(makers));
    ASSERT_TRUE(frame.OnCreate());
    frame.resize(1100, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // qobject_cast gives null for any other class, so this also proves that the frame built its
    // bar with the registered maker.
    auto* panel = qobject_cast<CTransformPanel*>(frame.m_transformPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TheTransformPanel(), panel);
    EXPECT_TRUE(panel->isVisible());
    auto* tree = qobject_cast<CSceneTreeDlg*>(frame.m_sceneTree);
    auto* properties = qobject_cast<CPropertiesWnd*>(frame.m_properties);
    ASSERT_TRUE(tree && properties);
    EXPECT_NE(dynamic_cast<CCameraPage*>(properties->PageOf(page_codes::kCamera)), nullptr);
    EXPECT_NE(dynamic_cast<CLightPage*>(properties->PageOf(page_codes::kLight)), nullptr);
    EXPECT_NE(dynamic_cast<CRenderTargetPage*>(properties->PageOf(page_codes::kRenderTarget)),
              nullptr);

    // The light is added through the engine, which refills the frame's tree.
    ASSERT_EQ(scene->AddLight(D3DLIGHT_SPOT, -1), 0);
    CLight* light = scene->m_lights[0].get();
    // Three different coordinates, set before the click, let the check on component 2 tell z from
    // x and y.
    light->SetPosition(4.0f, 5.0f, 6.0f);
    CCamera* camera = scene->m_cameras[0].get();
    // The handle is read after the light was added, since the refill may have given the camera a
    // new item.
    ClickItemOf(tree->Tree(), camera->m_treeItem);
    EXPECT_EQ(properties->ShownPage(), properties->PageByTemplate(CCameraPage::kTemplate));
    EXPECT_EQ(panel->Object(), camera);
    EXPECT_EQ(panel->Edit(CTransformPanel::kPosition, 0)->text(), "-10.0000");
    {
      SCOPED_TRACE("camera page");
      ExpectReadsWhole(properties->ShownPage());
    }
    ClickItemOf(tree->Tree(), light->m_treeItem);
    EXPECT_EQ(properties->ShownPage(), properties->PageByTemplate(CLightPage::kTemplate));
    EXPECT_EQ(panel->Object(), light);
    EXPECT_EQ(panel->Edit(CTransformPanel::kPosition, 2)->text(), "6.0000");
    // A long number is put in on purpose, and the wait lets a refresh show it, so that the width
    // check below measures "1000.0000" and not a shorter text.
    light->m_light.Range = 1000.0f;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return properties->ShownPage()->findChild<QLineEdit*>("1049")->text() == "1000.0000";
    }));
    {
      SCOPED_TRACE("light page");
      ExpectReadsWhole(properties->ShownPage());
    }
    const char* dir = std::getenv("TEST_BINARY_DIR");
    ASSERT_TRUE(frame.grab().save(QString(dir ? dir : ".") + "/editor_frame_light_selected.png"));
  }
  // The current-scene pointer is cleared before the scene is destroyed, so it never points at a
  // dead scene. The saved hooks go back last.
  TheCurrentScene() = nullptr;
  scene.reset();
  TheSceneHooks() = saved_scene;
  TheProjectHooks() = saved_project;
}

}  // namespace
