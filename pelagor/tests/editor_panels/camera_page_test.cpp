// The camera page: its edits and boxes write the camera, the interval rule, the refresh
// that spares the focused edit, the "Cameras" items and menu 140, keys while recording,
// and the camera deleted while its page shows.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <cmath>
#include <cstring>

#include "engine/objects/camera.h"
#include "editor/number_edit.h"
#include "tests/support/offscreen_device.h"
#include "tests/editor_panels/panels_fixture.h"
#include "tests/support/qt_test_application.h"

namespace {

// The one application of the panels' tests.
const auto* const kApp = AddQtTestApplication<QApplication>();

// The camera under test sits in slot 1, beside the scene's first camera in slot 0. The menu test
// needs both, because deleting the current camera does nothing.
class CameraPage : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    // AddCamera returns the slot it filled; slot 0 is already taken.
    ASSERT_EQ(scene->AddCamera(-1), 1);
    // The tree is filled after the camera is added, so that there is an item for ClickItem to hit.
    ASSERT_EQ(tree->FillTree(false), 1);
    camera = scene->m_cameras[1].get();
    page = PageOf<CCameraPage>(page_codes::kCamera);
    ASSERT_NE(page, nullptr);
    // A failed ASSERT inside a helper returns from that helper alone. The wrapper makes SetUp stop
    // as well, so no test starts with the wrong page shown.
    ASSERT_NO_FATAL_FAILURE(ClickItem(camera));
  }
  QLineEdit* Edit(int id) { return Child<QLineEdit>(page, id); }

  // Borrowed from the scene, which owns it. After a test deletes slot 1 this pointer dangles and
  // must not be followed.
  CCamera* camera = nullptr;
  CCameraPage* page = nullptr;
};

TEST_F(CameraPage, ClickingTheItemShowsTheCameraAndSelectsIt) {
  EXPECT_EQ(properties->ShownPage(), page);
  EXPECT_EQ(page->Camera(), camera);
  EXPECT_EQ(Edit(1065)->text(), QString::fromLatin1(camera->Name()));
  EXPECT_EQ(Edit(1023)->text(), "0.7854");
  EXPECT_EQ(Edit(1022)->text(), "1.3300");
  EXPECT_EQ(Edit(1024)->text(), "0.0100");
  EXPECT_EQ(Edit(1021)->text(), "10000.0000");
  EXPECT_EQ(Child<QComboBox>(page, 1195)->currentText(), "512");
  EXPECT_EQ(scene->m_selectedTransform, camera);
  EXPECT_EQ(scene->m_selectedSlot, 1);
  EXPECT_EQ(scene->m_selectionKind, CScene::kSelectCamera);
  EXPECT_EQ(transform->Object(), camera);
  // The edit shows 0.7854, rounded from 0.7853982. Had filling the page written its text back, the
  // field would now hold the rounded number and this comparison would fail.
  EXPECT_FLOAT_EQ(camera->m_fieldOfView, 0.7853982f) << "filling the page is no edit";
}

TEST_F(CameraPage, ItemsShowTheCamerasNamesAfterANewScene) {
  // A new scene puts its first camera in place of the old one and names it afterwards.
  scene->NewScene();
  tree->FillTree(false);
  // Fetched again after NewScene, since the camera that was in slot 0 before is gone.
  CCamera* first = scene->m_cameras[0].get();
  ASSERT_STREQ(first->Name(), "Default Cam");
  QTreeWidgetItem* item = ItemOf(first);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(0), "Default Cam");
}

TEST_F(CameraPage, EditsSetTheProjection) {
  struct {
    int id;
    const char* typed;
    float CCamera::*field;
    // The rows build on one another, and their final values feed the projection check below. The
    // last row sets near from 0.5 to 0: "0.1*" is not a number, and the leading 0.1 is not used in
    // its place.
    float stored;
  } const cases[] = {{1024, "0.5", &CCamera::m_near, 0.5f},
                     {1021, "250", &CCamera::m_far, 250.0f},
                     {1022, "1.7", &CCamera::m_aspect, 1.7f},
                     {1023, "1.2", &CCamera::m_fieldOfView, 1.2f},
                     {1024, "0.1*", &CCamera::m_near, 0.0f}};
  for (const auto& c : cases) {
    TypeInto(Edit(c.id), c.typed);
    EXPECT_FLOAT_EQ((*camera).*(c.field), c.stored) << c.id << " " << c.typed;
  }
  // The projection follows the edits: near 0, far 250, ratio 1.7, field of view 1.2.
  const float cot = 1.0f / std::tan(0.6f);
  EXPECT_FLOAT_EQ(camera->m_projection._11, cot / 1.7f);
  EXPECT_FLOAT_EQ(camera->m_projection._22, cot);
  EXPECT_FLOAT_EQ(camera->m_projection._33, 1.0f);
}

TEST_F(CameraPage, IntervalIsClampedAndItsSpinStaysAboveZero) {
  struct {
    const char* typed;
    // The stored interval is a whole number from 0 to 50: 80 is lowered to 50, -3 raised to 0, 7.9
    // cut to 7, and text that is no number counts as 0.
    int stored;
  } const cases[] = {{"80", 50}, {"-3", 0}, {"7.9", 7}, {"50", 50}, {"0", 0}, {"abc", 0}};
  for (const auto& c : cases) {
    TypeInto(Edit(1254), c.typed);
    EXPECT_EQ(camera->m_interval, c.stored) << c.typed;
  }
  CSpinButton* spin = Child<CSpinButton>(page, 1255);
  // Starting at 2 leaves room for one real step down before the arrows' own lower limit of 1,
  // which is stricter than the 0 that typing allows.
  Edit(1254)->setText("2");
  spin->stepBy(-1);  // the down arrow
  EXPECT_EQ(camera->m_interval, 1);
  spin->stepBy(-1);
  EXPECT_EQ(camera->m_interval, 1) << "never below 1";
  spin->stepBy(1);
  EXPECT_EQ(camera->m_interval, 2);
}

TEST_F(CameraPage, SpinsStepTheirEdits) {
  struct {
    int spin;
    int edit;
    // Every edit starts at 1, so the text shows the size of one step: 0.1 for 1024 and 1022, 0.5
    // for 1021 and 0.2 for 1023.
    const char* shown;
  } const cases[] = {{1151, 1024, "1.1000"},
                     {1150, 1021, "1.5000"},
                     {1148, 1022, "1.1000"},
                     {1149, 1023, "1.2000"}};
  for (const auto& c : cases) {
    Edit(c.edit)->setText("1");
    Child<CSpinButton>(page, c.spin)->stepBy(1);  // up: delta -1
    EXPECT_EQ(Edit(c.edit)->text(), c.shown) << c.spin;
  }
  // The step must reach the camera as well as the text, just as typing does.
  EXPECT_FLOAT_EQ(camera->m_fieldOfView, 1.2f);
}

TEST_F(CameraPage, BoxesSizeAndApplyWriteTheCamera) {
  ShowProperties();
  struct {
    int id;
    std::int32_t CCamera::*field;
  } const boxes[] = {{1182, &CCamera::m_cameraKeyed},
                     {1071, &CCamera::m_renderToTexture},
                     {1256, &CCamera::m_twoTextures},
                     {1257, &CCamera::m_renderObjectOnTexture}};
  for (const auto& b : boxes) {
    QCheckBox* box = Child<QCheckBox>(page, b.id);
    // The boxes need not start unticked, so the expected value is the opposite of what is found.
    const bool was = box->isChecked();
    // Six pixels from the left edge hits the tick mark itself. The middle of a wide box may lie
    // beyond its caption, where a click does nothing.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ((*camera).*(b.field), was ? 0 : 1) << b.id;
  }
  QComboBox* size = Child<QComboBox>(page, 1195);
  ASSERT_EQ(size->count(), 6);
  size->setCurrentIndex(size->findText("128"));
  EXPECT_EQ(camera->m_textureSize, 128);

  OffscreenDevice dev = CreateOffscreenDevice(64, 64);
  ASSERT_TRUE(SUCCEEDED(dev.result));
  TheEngineContext().device = dev.device.get();
  // The loop above left these flags toggled, so they are set to known values, and the refresh
  // brings the boxes into line before Apply is clicked.
  camera->m_renderToTexture = 1;
  camera->m_twoTextures = 0;
  page->Refresh();
  QTest::mouseClick(Child<QPushButton>(page, 1106), Qt::LeftButton);
  ASSERT_NE(camera->m_renderTextures[0], nullptr);
  D3DSURFACE_DESC desc{};
  ASSERT_TRUE(SUCCEEDED(camera->m_renderTextures[0]->GetLevelDesc(0, &desc)));
  EXPECT_EQ(desc.Width, 128u);
  // The textures were made by the local device, so they are released before the device pointer is
  // cleared and dev goes out of scope.
  camera->ReleaseRenderTargets();
  TheEngineContext().device = nullptr;
}

TEST_F(CameraPage, RefreshSparesTheEditBeingTypedInto) {
  ShowProperties();
  QLineEdit* near_plane = Edit(1024);
  TypeInto(near_plane, "0.");
  // "0." already reads as 0, so the camera follows the text even while the number is half typed.
  EXPECT_FLOAT_EQ(camera->m_near, 0.0f);
  // The scene plays on: the camera's values change and the page refreshes.
  camera->m_far = 900.0f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(1021)->text() == "900.0000"; }, 2000));
  EXPECT_EQ(near_plane->text(), "0.");
  // The keys continue the text "0." and make 0.25. If a refresh had rewritten the edit as
  // "0.0000", the same keys would have given 0.000025.
  QTest::keyClicks(near_plane, "25");
  EXPECT_FLOAT_EQ(camera->m_near, 0.25f);
}

TEST_F(CameraPage, HiddenPageDoesNotRefresh) {
  properties->ShowPage(nullptr);
  camera->m_far = 77.0f;
  // The expected result is a timeout: three refresh periods pass and the edit still shows the old
  // value.
  EXPECT_FALSE(QTest::qWaitFor([&] { return Edit(1021)->text() == "77.0000"; },
                               3 * CCameraPage::kRefreshMs));
}

TEST_F(CameraPage, NameRenamesTheItemWithinItsBuffer) {
  TypeInto(Edit(1065), "Crow's Nest");
  EXPECT_STREQ(camera->Name(), "Crow's Nest");
  // The item changes along with the name, without another FillTree.
  EXPECT_EQ(ItemOf(camera)->text(0), "Crow's Nest");
  Edit(1065)->setText(QString(300, 'n'));
  // 300 characters are cut to 254, so an overlong name is shortened and not refused.
  EXPECT_EQ(std::string(camera->Name()), std::string(254, 'n'));
}

TEST_F(CameraPage, AnimateKeysFieldOfViewAndRatioWhileRecording) {
  TypeInto(Edit(1023), "0.9");
  EXPECT_EQ(KeyAt(camera->m_fieldOfViewTrack, 12), nullptr) << "not recording";
  // Time is turned into frames at six to one: 2.0 gives frame 12.
  RecordAt(2.0f);  // frame 12
  TypeInto(Edit(1023), "1.1");
  EXPECT_EQ(KeyAt(camera->m_fieldOfViewTrack, 12), nullptr) << "not animated";
  QCheckBox* animate = Child<QCheckBox>(page, 1182);
  // A key needs both recording and this box. Recording alone made none just above.
  animate->setChecked(true);
  ASSERT_EQ(camera->m_cameraKeyed, 1);
  TypeInto(Edit(1023), "1.3");
  TypeInto(Edit(1022), "2");
  const std::uint8_t* fov = KeyAt(camera->m_fieldOfViewTrack, 12);
  const std::uint8_t* ratio = KeyAt(camera->m_aspectTrack, 12);
  ASSERT_NE(fov, nullptr);
  ASSERT_NE(ratio, nullptr);
  float value = 0.0f;
  // The key is raw bytes with its value at offset 8. memcpy reads the float without relying on the
  // alignment of the byte pointer.
  std::memcpy(&value, fov + 8, sizeof value);
  EXPECT_FLOAT_EQ(value, 1.3f);
  std::memcpy(&value, ratio + 8, sizeof value);
  EXPECT_FLOAT_EQ(value, 2.0f);
}

TEST_F(CameraPage, MenuCommands) {
  // The records are copied, because deleting the camera also removes its item, and the stale
  // record is still needed at the end.
  const TreeItemRecord other = *RecordOf(camera);
  const TreeItemRecord current = *RecordOf(scene->m_cameras[0].get());
  // Delete on the current camera does nothing.
  choice = CCameraPage::kDelete;
  // The command in choice stands for the user's pick from the menu, and menus keeps the ids of the
  // menus that were opened.
  page->ContextMenu(current);
  EXPECT_EQ(menus.back(), CCameraPage::kMenu);
  EXPECT_NE(scene->m_cameras[0], nullptr);
  EXPECT_NE(ItemOf(scene->m_cameras[0].get()), nullptr);
  // Set Active and a double click make the slot current.
  choice = CCameraPage::kSetActive;
  page->ContextMenu(other);
  EXPECT_EQ(scene->m_currentCamera, 1);
  // Slot 0 has to be current again before the deletion below, since Delete leaves the current
  // camera alone.
  page->Activate(current);
  EXPECT_EQ(scene->m_currentCamera, 0);
  // Add New Camera adds one with its item.
  choice = CCameraPage::kAddCamera;
  page->ContextMenu(other);
  ASSERT_NE(scene->m_cameras[2], nullptr);
  EXPECT_NE(ItemOf(scene->m_cameras[2].get()), nullptr);
  // Delete on another camera removes it, its item and the page.
  choice = CCameraPage::kDelete;
  page->ContextMenu(other);
  // The slot is emptied and the later cameras do not move down; otherwise the camera in slot 2
  // would appear here.
  EXPECT_EQ(scene->m_cameras[1], nullptr);
  EXPECT_EQ(ItemOf(other.object), nullptr);
  EXPECT_EQ(properties->ShownPage(), nullptr);
  // (The tree selects the neighbouring item; nothing holds the deleted camera.)
  EXPECT_NE(page->Camera(), other.object);
  EXPECT_NE(transform->Object(), other.object);
  // A stale record does nothing.
  page->ContextMenu(other);
  page->Activate(other);
  EXPECT_EQ(scene->m_currentCamera, 0);
}

TEST_F(CameraPage, CameraDeletedWhileItsPageShows) {
  ShowProperties();
  // The camera is destroyed through the scene's own pointer, past the page and its menu, so the
  // page and the transform panel must find out by themselves.
  scene->m_cameras[1].reset();
  EXPECT_EQ(page->Camera(), nullptr);
  EXPECT_EQ(transform->Object(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(1021)->text() == "-"; }, 2000));
  EXPECT_EQ(Edit(1022)->text(), "-");
  EXPECT_EQ(Edit(1024)->text(), "-");
  TypeInto(Edit(1024), "3");  // nothing to write to
  // Two more refresh periods let the page's timer run with no camera behind it.
  QTest::qWait(2 * CCameraPage::kRefreshMs);
}

TEST_F(CameraPage, Screenshot) {
  ShowProperties();
  camera->m_renderToTexture = 1;
  // The wait makes sure the page has taken in the camera's state before the picture is made.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QCheckBox>(page, 1071)->isChecked(); }, 2000));
  SaveShot(properties.get(), "editor_camera_page.png");
}

}  // namespace
