/*
 * Drives the scene panel and the grid panel through their child controls, found by number, and
 * checks what arrives in the CScene or the EditorSettings behind them. The scene tests share a
 * fixture that binds one panel to one scene; edits are checked from control to field, and
 * refreshes from field to control. Some tests also go through process-wide state, namely the scene
 * hooks, the page maker, the engine's device and the editor overlays. Where a test replaces the
 * hooks, the maker or the device, it puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "editor/color_picker.h"
#include "editor/editor_overlays.h"
#include "editor/grid_panel.h"
#include "editor/editor_overlays_connect.h"
#include "editor/number_edit.h"
#include "editor/properties_wnd.h"
#include "editor/scene_panel.h"
#include "editor/scene_tree.h"
#include "engine/objects/engine_context.h"
#include "tests/support/offscreen_device.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/editor_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

namespace {

// Qt widgets need a QApplication before they are constructed, and the fixture below holds its
// panel by value, so the application is registered during static initialisation.
const auto* const kApp = AddQtTestApplication<QApplication>();

// A control's object name is its id in decimal, so 1069 is looked up as "1069". The result is null
// when no child of type W has that name, and callers use it unchecked.
template <class W>
W* Child(QWidget* parent, int id) {
  return parent->findChild<W*>(QString::number(id));
}

class ScenePanelTest : public testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<CScene>();
    scene_->SetName("Harbour");
    panel_.SetScene(scene_.get());
  }
  // Declared before the panel, so it is destroyed after it: the panel never outlives its scene
  // unless a test resets the scene itself.
  std::unique_ptr<CScene> scene_;
  CScenePanel panel_;
};

TEST_F(ScenePanelTest, PropertiesWindowShowsThePanelBoundToTheScene) {
  // The maker has to be registered before OnCreate, since the window is expected to hold the
  // finished panel straight afterwards.
  AddScenePanelMaker();
  CPropertiesWnd properties;
  ASSERT_TRUE(properties.OnCreate());
  auto* panel = qobject_cast<CScenePanel*>(properties.ScenePanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->objectName(), "152");
  // The width the editor's frame gives its properties window: the window's own.
  properties.resize(properties.width(), 600);
  properties.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&properties));
  ConnectTreeHooks();
  // The hook is called directly, the way the engine would ask for the panel, so this covers both
  // the connection and the page switch.
  TheSceneHooks().editor.show_scene_panel(*scene_);
  EXPECT_EQ(properties.ShownPage(), panel);
  EXPECT_EQ(panel->Scene(), scene_.get());
  // The page shows at its own height, every control at least as tall as it needs and every
  // caption whole.
  EXPECT_GE(panel->height(), panel->sizeHint().height());
  // Direct children only, which leaves out the inner widgets that Qt builds inside compound
  // controls such as combo boxes.
  for (QWidget* control : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    EXPECT_GE(control->height(), control->minimumSizeHint().height())
        << control->metaObject()->className() << " " << control->objectName().toStdString();
  for (QLabel* label : panel->findChildren<QLabel*>()) {
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    for (QWidget* control : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (control != label && control->isVisible()) {
        EXPECT_FALSE(control->geometry().intersects(label->geometry()))
            << label->text().toStdString() << " under " << control->objectName().toStdString();
      }
  }
  // Without TEST_BINARY_DIR the picture goes to the working directory. save() returns false if the
  // file can't be written, which fails the test.
  const char* dir = std::getenv("TEST_BINARY_DIR");
  EXPECT_TRUE(properties.grab().save(QString(dir ? dir : ".") + "/scene_panel_in_properties.png"));
  // The hooks and the maker for page 152 outlive this test's window, so both are cleared before
  // another test can meet them.
  TheSceneHooks().editor = {};
  CPropertiesWnd::SetPageMaker(152, {});
}

TEST_F(ScenePanelTest, FillsFromTheScene) {
  scene_->m_fogEnd = 80.0f;
  scene_->m_timeScale = 2.0f;
  scene_->m_fogOn = 1;
  // The panel is never shown here and a hidden one does not refresh by itself, so the refresh is
  // called by hand.
  panel_.Refresh();
  EXPECT_EQ(Child<QLabel>(&panel_, 1065)->text(), "Harbour");
  EXPECT_EQ(Child<QLineEdit>(&panel_, 1069)->text(), "80.0000");
  EXPECT_EQ(Child<QLineEdit>(&panel_, 1070)->text(), "2.0000");
  EXPECT_TRUE(Child<QCheckBox>(&panel_, 1067)->isChecked());
  EXPECT_FLOAT_EQ(scene_->m_fogEnd, 80.0f) << "the panel's own refresh is no edit";
}

TEST_F(ScenePanelTest, RefreshesOnlyWhileShownAndSparesTheFocusedEdit) {
  QLineEdit* fog_end = Child<QLineEdit>(&panel_, 1069);
  QLineEdit* speed = Child<QLineEdit>(&panel_, 1070);
  scene_->m_fogEnd = 33.0f;
  // qWaitFor returns false when its time runs out, so this passes after three refresh periods
  // without a change. It also fixes the starting text at "150.0000", since any other text would
  // end the wait at once.
  EXPECT_FALSE(
      QTest::qWaitFor([&] { return fog_end->text() != "150.0000"; }, 3 * CScenePanel::kRefreshMs))
      << "a hidden panel does not refresh";
  panel_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
  ASSERT_TRUE(QTest::qWaitFor([&] { return fog_end->text() == "33.0000"; }, 2000));
  speed->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return speed->hasFocus(); }, 2000));
  QTest::keyClicks(speed, "7");
  scene_->m_fogEnd = 44.0f;
  // Seeing the other edit change proves that a refresh ran after the key press. Without this wait
  // the next check could pass before any refresh had a chance to overwrite the focused edit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fog_end->text() == "44.0000"; }, 2000));
  // The 7 lands behind the "1.0000" already shown. A refresh of this edit would have put the text
  // back to four decimals.
  EXPECT_EQ(speed->text(), "1.00007");
  EXPECT_FLOAT_EQ(scene_->m_timeScale, 1.00007f);
}

TEST_F(ScenePanelTest, EditsReachTheScene) {
  struct {
    int id;
    const char* typed;
    float CScene::*field;
    float stored;
  } const floats[] = {{1070, "0.25", &CScene::m_timeScale, 0.25f},
                      {1068, "12", &CScene::m_fogStart, 12.0f},
                      {1069, "99.5", &CScene::m_fogEnd, 99.5f}};
  for (const auto& c : floats) {
    // setText emits textChanged but not textEdited, so the panel must listen to the former for
    // these values to arrive.
    Child<QLineEdit>(&panel_, c.id)->setText(c.typed);
    EXPECT_FLOAT_EQ((*scene_).*(c.field), c.stored) << c.id;
  }
  struct {
    const char* typed;
    // Typed intervals are cut to whole numbers and held within 0 to 50: 7.9 gives 7, 75 gives 50
    // and -3 gives 0. "nan" follows a stored 50, so its 0 is really written and not left over.
    int stored;
  } const intervals[] = {{"75", 50}, {"7.9", 7}, {"-3", 0}, {"50", 50}, {"nan", 0}};
  for (const auto& c : intervals) {
    Child<QLineEdit>(&panel_, 1074)->setText(c.typed);
    EXPECT_EQ(scene_->m_renderInterval, c.stored) << c.typed;
  }
  Child<QCheckBox>(&panel_, 1136)->setChecked(true);
  EXPECT_EQ(scene_->m_motionBlur, 1);
  Child<QCheckBox>(&panel_, 1071)->setChecked(true);
  EXPECT_EQ(scene_->m_renderToTexture, 1);
}

TEST_F(ScenePanelTest, IntervalSpinStaysAboveZero) {
  QLineEdit* interval = Child<QLineEdit>(&panel_, 1074);
  CSpinButton* spin = Child<CSpinButton>(&panel_, 1163);
  interval->setText("2");
  // The arrows stop at 1 although typing may store 0: 2 steps down to 1, a second step stays
  // there, and one step up returns to 2.
  spin->stepBy(-1);  // down
  EXPECT_EQ(scene_->m_renderInterval, 1);
  spin->stepBy(-1);
  EXPECT_EQ(scene_->m_renderInterval, 1);
  spin->stepBy(1);
  EXPECT_EQ(scene_->m_renderInterval, 2);
}

TEST_F(ScenePanelTest, SizeSelectsAndApplyRendersOnlyWhenTicked) {
  OffscreenDevice dev = CreateOffscreenDevice(64, 64);
  ASSERT_TRUE(SUCCEEDED(dev.result));
  // The device pointer is shared by the whole engine and dev lives only in this test, so the old
  // pointer is kept and put back at the end.
  IDirect3DDevice8* saved = TheEngineContext().device;
  TheEngineContext().device = dev.device.get();
  QComboBox* size = Child<QComboBox>(&panel_, 1195);
  ASSERT_EQ(size->count(), 6);
  EXPECT_EQ(size->currentText(), "512") << "the scene's size is preselected";
  size->setCurrentIndex(size->findText("256"));
  EXPECT_EQ(scene_->m_renderSize, 256);
  // Apply with the box unticked must create no texture, even though the new size is already
  // stored.
  Child<QPushButton>(&panel_, 1106)->click();
  EXPECT_EQ(scene_->m_renderTexture, nullptr);
  Child<QCheckBox>(&panel_, 1071)->setChecked(true);
  Child<QPushButton>(&panel_, 1106)->click();
  ASSERT_NE(scene_->m_renderTexture, nullptr);
  D3DSURFACE_DESC desc{};
  scene_->m_renderTexture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Height, 256u);
  // The texture belongs to the offscreen device, so the scene lets go of it while that device is
  // still alive and set.
  scene_->LoseDeviceResources();
  scene_->m_renderToTexture = 0;
  scene_->CreateRenderTarget();
  TheEngineContext().device = saved;
}

TEST_F(ScenePanelTest, SceneThatDiesLeavesDashes) {
  // The panel is not told: it has to notice the scene's end by itself and show dashes without
  // waiting for a refresh.
  scene_.reset();
  EXPECT_EQ(panel_.Scene(), nullptr);
  EXPECT_EQ(Child<QLineEdit>(&panel_, 1068)->text(), "-");
  EXPECT_EQ(Child<QLineEdit>(&panel_, 1069)->text(), "-");
  Child<QLineEdit>(&panel_, 1070)->setText("3");  // reaches nothing
}

TEST_F(ScenePanelTest, SwatchOpensThePickerOnTheScenesColour) {
  // The picker is never passed to the panel; the click on the swatch has to find the one that
  // exists.
  CColorPickerDlg picker;
  scene_->m_fogColor = {0.0f, 1.0f, 0.0f, 1.0f};
  QWidget* swatch = Child<QWidget>(&panel_, 1061);
  QTest::mouseClick(swatch, Qt::LeftButton);
  EXPECT_EQ(picker.Target(), static_cast<CColorTarget*>(scene_.get()));
  // 255 is full scale, so red becomes 255 / 255 = 1. Green keeps its 1 and the background keeps
  // its 0, which shows that the fog colour alone was edited.
  picker.findChild<QLineEdit*>("1060")->setText("255");
  EXPECT_FLOAT_EQ(scene_->m_fogColor.r, 1.0f);
  EXPECT_FLOAT_EQ(scene_->m_fogColor.g, 1.0f);
  EXPECT_FLOAT_EQ(scene_->m_background.r, 0.0f);
}

TEST(GridPanel, FillsAndAppliesSizeDensityAndOnFlag) {
  EditorSettings settings;
  settings.grid_count = 10;
  settings.grid_size = 100.0f;
  settings.use_grid = 1;
  // The panel writes into this very object, so the settings are declared first and outlive it.
  CGridPanel panel(settings);
  EXPECT_EQ(Child<QLineEdit>(&panel, 1054)->text(), "10");
  EXPECT_EQ(Child<QLineEdit>(&panel, 1053)->text(), "100.0000");
  EXPECT_TRUE(Child<QCheckBox>(&panel, 1020)->isChecked());
  struct {
    const char* density;
    // Four lines are made per unit of density: 4.9 is cut to 4 and gives 16, 12 gives 48. A
    // negative density is stored as it is but draws nothing, and 1e30, too large for an int,
    // becomes 0.
    int count, lines;
  } const cases[] = {{"4.9", 4, 16}, {"0", 0, 0}, {"-2", -2, 0}, {"1e30", 0, 0}, {"12", 12, 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.density);
    Child<QLineEdit>(&panel, 1054)->setText(c.density);
    Child<QPushButton>(&panel, 1106)->click();
    EXPECT_EQ(settings.grid_count, c.count);
    EXPECT_EQ(TheEditorOverlays().m_grid.m_lineCount, c.lines);
  }
  // The box writes its flag at once, with no click on Apply.
  Child<QCheckBox>(&panel, 1020)->setChecked(false);
  EXPECT_EQ(settings.use_grid, 0);
  panel.show();
  Child<QPushButton>(&panel, 1265)->click();
  EXPECT_FALSE(panel.isVisible());
}

TEST(GridPanel, SwatchOpensThePickerOnTheGridColour) {
  EditorSettings settings;
  CColorPickerDlg picker;
  CGridPanel panel(settings);
  QTest::mouseClick(Child<QWidget>(&panel, 1062), Qt::LeftButton);
  // The target is the address of the settings' own array, so the picker edits the colour in place.
  // Control 1062 is the swatch in the panel but a number edit in the picker, here the one for the
  // third component.
  EXPECT_EQ(picker.FloatTarget(), settings.grid_color);
  picker.findChild<QLineEdit*>("1062")->setText("255");
  EXPECT_FLOAT_EQ(settings.grid_color[2], 1.0f);
}

}  // namespace
