// The aquarium parameter page: the obstacle map's layout and its file, written anew and a
// failed write reported; Select taking only aquarium objects; the page dropping an object
// that is deleted; and the map painted through the 3D view's pick while "Edit Map" is
// checked, then saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/kinds/aquarium_object.h"
#include "editor/aquarium_page.h"
#include "editor/aquarium_page_connect.h"
#include "editor/editor_overlays.h"
#include "editor/number_edit.h"
#include "editor/properties_wnd.h"
#include "editor/transform_panel.h"
#include "saver/fish/fish_space_grid.h"
#include "engine/kinds/kind_factory.h"
#include "tests/kinds/kinds_test_support.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "tests/support/qt_test_application.h"
#include "saver/tankcore/tank_state.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

TEST(ObstacleMap, RowsOfYPlusOneBytesXMajor) {
  const struct {
    int x, y;
    std::size_t bytes;
  } cases[] = {
      {10, 5, 66},      // 11 rows of 6 cells
      {90, 35, 3276},   // the swimming box of tank modes 1 to 4
      {115, 35, 4176},  // tank mode 5
      {0, 0, 1},       {3, 0, 4}, {-1, 5, 0}, {5, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
    auto grid = std::make_unique<FishSpaceGrid>();
    // Painted cells at the corners of the plane and one inside; cells of other planes and
    // beyond the box stay out of the map.
    const int painted[][2] = {{0, 0}, {c.x, c.y}, {c.x / 2, c.y / 3}, {0, c.y}};
    for (const auto& p : painted) grid->Set(p[0], p[1], FishSpaceGrid::kPaintedPlaneZ, true);
    grid->Set(1, 1, FishSpaceGrid::kBlockedPlaneZ, true);
    grid->Set(c.x + 1, 0, FishSpaceGrid::kPaintedPlaneZ, true);
    const std::vector<std::uint8_t> map = CollectObstacleMap(*grid, c.x, c.y);
    ASSERT_EQ(map.size(), c.bytes);
    if (map.empty()) continue;
    std::size_t blocked = 0;
    for (std::uint8_t b : map) blocked += b;
    for (const auto& p : painted)
      EXPECT_EQ(map[static_cast<std::size_t>(p[0] * (c.y + 1) + p[1])], 1) << p[0] << "," << p[1];
    std::vector<std::pair<int, int>> distinct;
    for (const auto& p : painted)
      if (std::find(distinct.begin(), distinct.end(), std::pair{p[0], p[1]}) == distinct.end())
        distinct.emplace_back(p[0], p[1]);
    EXPECT_EQ(blocked, distinct.size());
  }
}

class AquariumPageTest : public KindsSceneTest {
 protected:
  void SetUp() override {
    KindsSceneTest::SetUp();
    saved_tank_ = g_tankState;
    MapPaintingFlag() = 0;
    old_box_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      boxes.emplace_back(text);
      return kMessageOk;
    });
    page = std::make_unique<CAquariumParamPage>();
  }
  void TearDown() override {
    page.reset();
    SetMessageBoxHook(old_box_);
    MapPaintingFlag() = 0;
    g_tankState = saved_tank_;
    KindsSceneTest::TearDown();
  }
  int AddAquarium() {
    const int slot = scene.CreateObject(CAquariumObject::kType, 0);
    EXPECT_GE(slot, 0);
    return slot;
  }
  TreeItemRecord RecordOf(void* object, int code = CAquariumObject::kType) {
    TreeItemRecord r;
    r.pageCode = code;
    r.object = object;
    return r;
  }
  std::string Path(const std::string& name) const { return env.Path(name); }

  TempEnv env;
  TankState saved_tank_;
  std::unique_ptr<CAquariumParamPage> page;
  std::vector<std::string> boxes;
  MessageBoxHook old_box_;
};

TEST_F(AquariumPageTest, SaveWritesTheMapFileAnewAndReportsAFailure) {
  FishSpaceGrid& grid = TheFishSpaceGrid();
  g_tankState.extent[0] = 10;
  g_tankState.extent[1] = 5;
  BuildFishSpaceGrid();  // the walls lie in every plane: the map shows them
  grid.Set(4, 2, FishSpaceGrid::kPaintedPlaneZ, true);
  ASSERT_TRUE(WriteRegString("MapFile", Path("map.bin")));
  ASSERT_EQ(MapFilePath(), Path("map.bin"));
  WriteNewFile(Path("map.bin"), std::string(500, 'x').data(), 500);  // an older, longer map
  QPushButton* save = page->findChild<QPushButton*>("1079");
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  const auto bytes = ReadWholeFile(Path("map.bin"));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, CollectObstacleMap(grid, 10, 5));
  ASSERT_EQ(bytes->size(), 66u);
  EXPECT_EQ((*bytes)[4 * 6 + 2], 1);  // the painted cell
  EXPECT_EQ((*bytes)[4 * 6 + 1], 0);
  EXPECT_EQ((*bytes)[4 * 6 + 0], 1);  // the wall y = 0
  EXPECT_EQ((*bytes)[0 * 6 + 3], 1);  // the wall x = 0
  EXPECT_TRUE(boxes.empty());

  // A map file that cannot be written (its folder is a file) says so.
  const struct {
    const char* setting;
  } failures[] = {{"map.bin/inner.bin"}, {"missing/folder/map.bin"}};
  for (const auto& f : failures) {
    boxes.clear();
    ASSERT_TRUE(WriteRegString("MapFile", Path(f.setting)));
    EXPECT_FALSE(page->SaveMap());
    ASSERT_EQ(boxes.size(), 1u) << f.setting;
    EXPECT_NE(boxes[0].find(Path(f.setting)), std::string::npos) << boxes[0];
  }
  // The default place is the data folder.
  ASSERT_TRUE(WriteRegString("MapFile", ""));
  EXPECT_EQ(FileNameOf(MapFilePath()), "map.bin");
}

TEST_F(AquariumPageTest, SelectTakesOnlyAnAquariumTheSceneHolds) {
  const int aquarium = AddAquarium();
  const int box = AddModel(scene, Box(1, 1, 1, ColourMaterial(1, 1, 1)), 0, 0, 0);
  const int text = scene.CreateObject(101, 0);  // a 3D text: a scene object of another kind
  ASSERT_GE(text, 0);
  CObj* aquarium_frame = scene.m_objects[static_cast<std::size_t>(aquarium)].get();
  auto stray = std::make_unique<CObj>();  // a frame no scene holds
  const struct {
    void* object;
    bool taken;
  } cases[] = {
      {scene.m_objects[static_cast<std::size_t>(box)].get(), false},
      {scene.m_objects[static_cast<std::size_t>(text)].get(), false},
      {stray.get(), false},
      {nullptr, false},
      {aquarium_frame, true},
  };
  CPropertiesWnd properties;
  ASSERT_TRUE(properties.OnCreate());
  page->setParent(properties.Client());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object);
    scene.m_selectedSlot = -1;
    properties.ShowPage(nullptr);
    // Even after an aquarium was taken, a record of anything else leaves the page empty.
    const TreeItemRecord taken = RecordOf(aquarium_frame);
    page->Select(&taken);
    const TreeItemRecord record = RecordOf(c.object);
    page->Select(&record);
    EXPECT_EQ(page->SelectedFrame() != nullptr, c.taken);
    EXPECT_EQ(page->SelectedAquarium() != nullptr, c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(properties.ShownPage(), page.get());
    EXPECT_EQ(page->SelectedAquarium(), aquarium_frame->m_sceneObject->GetObject());
    EXPECT_EQ(scene.m_selectedSlot, aquarium);
    EXPECT_EQ(scene.m_selectionKind, CAquariumObject::kType);
    EXPECT_EQ(scene.m_pickedFrame, aquarium_frame);
    EXPECT_EQ(scene.m_selectedTransform, &aquarium_frame->m_transform);
  }
  // The frame goes to the transform panel.
  CTransformPanel panel;
  ASSERT_EQ(TheTransformPanel(), &panel);
  const TreeItemRecord record = RecordOf(aquarium_frame);
  page->Select(&record);
  EXPECT_EQ(panel.Object(), &aquarium_frame->m_transform);
  page->setParent(nullptr);
}

TEST_F(AquariumPageTest, DeletingTheSelectedAquariumEmptiesThePage) {
  const int slot = AddAquarium();
  const TreeItemRecord record = RecordOf(scene.m_objects[static_cast<std::size_t>(slot)].get());
  page->show();
  page->Select(&record);
  ASSERT_NE(page->SelectedAquarium(), nullptr);
  scene.DeleteSelected();  // Ctrl+Delete
  ASSERT_EQ(scene.m_objects[static_cast<std::size_t>(slot)], nullptr);
  EXPECT_EQ(page->SelectedFrame(), nullptr);
  EXPECT_EQ(page->SelectedAquarium(), nullptr);
  // The page still works: a new aquarium is taken.
  const int again = AddAquarium();
  const TreeItemRecord next = RecordOf(scene.m_objects[static_cast<std::size_t>(again)].get());
  page->Select(&next);
  EXPECT_NE(page->SelectedAquarium(), nullptr);
}

TEST_F(AquariumPageTest, EditMapPaintsThroughThePickAndSaveWritesThePaintedMap) {
  ConnectEditorOverlays();
  AddAquariumPageMaker();
  TheEditorOverlays().CreateBox(1.0f, 1.0f, 1.0f);
  TheSceneHooks().editor.cursor_in_view = [](int* x, int* y) {
    *x = static_cast<int>(kWidth / 2);
    *y = static_cast<int>(kHeight / 2);
    return true;
  };
  g_tankState.extent[0] = 10;
  g_tankState.extent[1] = 5;
  BuildFishSpaceGrid();
  const FishSpaceGrid& grid = TheFishSpaceGrid();
  // The camera looks along +z through the middle of the box of row 2, column 3; a box on the
  // way is the object under the cursor.
  Look(3.0f, 4.0f, -20.0f, 0.0f, 0.0f, 1.0f);
  const int target = AddModel(scene, Box(1, 1, 1, ColourMaterial(1, 1, 1)), 3.0f, 4.0f, 0.0f);
  DrawFrame(scene);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  auto* edit_map = page->findChild<QCheckBox*>("1294");
  ASSERT_NE(edit_map, nullptr);
  EXPECT_EQ(edit_map->text(), "Edit Map");

  const auto plane_row = [&grid](int r) {
    std::vector<int> cells;
    for (int i = 0; i <= 5; ++i) cells.push_back(grid.Blocked(r, i, 15) ? 1 : 0);
    return cells;
  };
  const std::vector<int> walls_only = plane_row(2);  // y = 0 and y = 5 are walls
  scene.PickAndDrag();
  EXPECT_EQ(plane_row(2), walls_only) << "painting is off";

  QTest::mouseClick(edit_map, Qt::LeftButton, {}, QPoint(8, edit_map->height() / 2));
  ASSERT_EQ(MapPaintingFlag(), 1);
  scene.PickAndDrag();
  EXPECT_EQ(plane_row(2), (std::vector<int>{1, 1, 1, 1, 0, 0}));  // filled up to column 3
  EXPECT_EQ(scene.m_selectedSlot, target);                        // and the box is selected
  for (int r : {1, 3}) EXPECT_EQ(plane_row(r), walls_only) << r;

  QTest::mouseClick(edit_map, Qt::LeftButton, {}, QPoint(8, edit_map->height() / 2));
  ASSERT_EQ(MapPaintingFlag(), 0);
  Look(3.0f, 2.0f, -20.0f, 0.0f, 0.0f, 1.0f);  // column 1: painting would clear 2 and 3
  DrawFrame(scene);
  scene.PickAndDrag();
  EXPECT_EQ(plane_row(2), (std::vector<int>{1, 1, 1, 1, 0, 0})) << "the painted cells stay";

  ASSERT_TRUE(WriteRegString("MapFile", Path("painted.bin")));
  ASSERT_TRUE(page->SaveMap());
  const auto bytes = ReadWholeFile(Path("painted.bin"));
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->size(), 66u);
  const std::vector<std::uint8_t> row2(bytes->begin() + 2 * 6, bytes->begin() + 3 * 6);
  EXPECT_EQ(row2, (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 0}));
  TheEditorOverlays().LoseDeviceResources();  // the box and the grid it drew
}

TEST_F(AquariumPageTest, ThePropertiesWindowShowsThePageForAnAquarium) {
  AddAquariumPageMaker();
  CPropertiesWnd properties;
  ASSERT_TRUE(properties.OnCreate());
  auto* made = dynamic_cast<CAquariumParamPage*>(properties.PageByTemplate(14411));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(dynamic_cast<CPageInterface*>(made), properties.PageOf(110));
  properties.resize(260, 420);
  properties.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
  const int slot = AddAquarium();
  const TreeItemRecord record = RecordOf(scene.m_objects[static_cast<std::size_t>(slot)].get());
  properties.PageOf(110)->Select(&record);
  EXPECT_EQ(properties.ShownPage(), made);
  EXPECT_TRUE(made->isVisible());
  // The param edits step by a tenth per spin click and change nothing in the tank.
  auto* spin = made->findChild<CSpinButton*>("1198");
  auto* edit = made->findChild<QLineEdit*>("1274");
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(edit, nullptr);
  const TankState before = g_tankState;
  spin->stepBy(1);
  spin->stepBy(1);
  EXPECT_EQ(edit->text(), "0.2000");
  EXPECT_EQ(std::memcmp(&before, &g_tankState, sizeof before), 0);
  QApplication::processEvents();
  const std::string dir = std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".";
  ASSERT_TRUE(properties.grab().save(QString::fromStdString(dir + "/aquarium_page.png")));
}

}  // namespace
