// What a user meets on the way through the editor's windows: a scene with two cameras opened
// again with F2, whose camera entries each show their own camera.
#include "editor/page_table.h"
#include "engine/objects/camera.h"
#include "tests/editor_road/editor_road_fixture.h"

namespace {

using namespace editor_road;
using namespace editor_cmd;

const auto* const kApp = AddQtTestApplication<QApplication>();

class EditorWalk : public EditorRoad {
 protected:
  // The frame as the screen shows it (the 3D view draws through its own GL context).
  void SaveFrameShot(const char* name) {
    frame_->raise();
    QApplication::processEvents();
    QTest::qWait(200);
    const QPoint origin = frame_->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, origin.x(), origin.y(), frame_->width(), frame_->height())
                    .save(QString::fromStdString(ShotDir() + "/" + name + ".png")));
  }
};

TEST_F(EditorWalk, EachCameraOfAnOpenedSceneHasOneEntryThatEditsIt) {
  const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  const std::string modelPath = Path("cube.x");
  ASSERT_EQ(WriteNewFile(modelPath, model.data(), model.size()), int(model.size()));
  StartEditor();
  Menu(kNewAll);
  answers = {modelPath};
  Key(QKeyCombination(Qt::Key_F4));
  RightClickChoosing(tree_->m_cameras, tree_menus::kAddCamera);
  CScene* scene = TheCurrentScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->m_objects[0] && scene->m_cameras[0] && scene->m_cameras[1]);
  const std::string saved = Path("two_cameras.X2");
  answers = {saved};
  Key(QKeyCombination(Qt::Key_F3));
  ASSERT_TRUE(fs::exists(saved));

  Menu(kNewAll);
  answers = {saved};
  Key(QKeyCombination(Qt::Key_F2));
  scene = TheCurrentScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(std::string(scene->m_cameras[1] ? scene->m_cameras[1]->Name() : ""), "Camera 0");
  tree_->m_cameras->setExpanded(true);
  tree_->m_scene->setExpanded(true);
  ASSERT_EQ(tree_->m_cameras->childCount(), 2);
  EXPECT_EQ(tree_->m_cameras->child(0)->text(0), "Default Cam");
  EXPECT_EQ(tree_->m_cameras->child(1)->text(0), "Camera 0");

  // The cube first, then each camera: Position Y typed in the transform panel moves that
  // camera and leaves the cube where it was.
  CObj* cube = scene->m_objects[0].get();
  ASSERT_NE(cube, nullptr);
  QTreeWidgetItem* cubeItem = FindItem(tree_->Tree(), cube->m_transform.m_treeItem);
  ASSERT_NE(cubeItem, nullptr);
  const float cubeY = cube->m_transform.m_position.y;
  CTransformPanel* transform = TheTransformPanel();
  ASSERT_NE(transform, nullptr);
  for (int slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    CCamera* camera = scene->m_cameras[static_cast<std::size_t>(slot)].get();
    ClickItem(cubeItem);
    ASSERT_EQ(transform->Object(), &cube->m_transform);
    ClickItem(tree_->m_cameras->child(slot));
    EXPECT_EQ(properties_->ShownPage(), properties_->PageWidget(page_codes::kCamera));
    ASSERT_EQ(transform->Object(), camera);
    Type(transform->Edit(CTransformPanel::kPosition, 1), slot == 0 ? "9" : "7");
    EXPECT_FLOAT_EQ(camera->m_position.y, slot == 0 ? 9.0f : 7.0f);
    EXPECT_FLOAT_EQ(cube->m_transform.m_position.y, cubeY);
  }
  SaveFrameShot("editor_walk_cameras");
}

}  // namespace
