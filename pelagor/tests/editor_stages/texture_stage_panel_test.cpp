/*
 * Drives a CTextureStagePanel with simulated clicks and keys and checks that its controls and the
 * bound CTextureShader agree in both directions. The fixture puts two pictures and a cube target
 * into the shared texture library and shows the panel; a test then binds a layer with
 * LoadFromMaterial and compares controls with fields. Library, hooks and message box handler are
 * shared by the whole process, so the teardown has to reset them. The later tests follow a colour
 * from swatch to picker and back, and check that panel and picker let go of a layer or colour
 * owner that is destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/color_picker.h"
#include "editor/material_name_tables.h"
#include "editor/texture_stage_panel.h"
#include "editor/texture_stage_panel_connect.h"
#include "editor/texture_viewer.h"
#include "engine/materials/effect_kinds.h"
#include "engine/objects/engine_context.h"
#include "engine/materials/material_effect.h"
#include "tests/support/offscreen_device.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "tests/support/qt_test_application.h"
#include "engine/scene/scene_hooks.h"
#include "tests/platform/temp_env.h"
#include "engine/textures/texture_library.h"

namespace {

// Qt allows widgets only once a QApplication exists; this initializer runs before the test bodies
// that create them.
const auto* const kApp = AddQtTestApplication<QApplication>();

namespace names = material_names;

// Finds a control by its number, which is its object name in decimal. A number that is absent or
// belongs to another widget class fails the test and gives null, and the callers use the result
// unchecked, so W has to match the control.
template <class W>
W* Child(QWidget* parent, int id) {
  W* w = parent->findChild<W*>(QString::number(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

// An uncompressed 32-bit Targa file of one colour.
std::string Tga(int size, std::uint32_t argb) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  // Only the low bytes of width and height are written, so size must stay below 256.
  bytes[12] = static_cast<char>(size);
  bytes[14] = static_cast<char>(size);
  bytes[16] = 32;
  // Sets the top-left origin and eight alpha bits of the Targa descriptor; the pixels that follow
  // go out lowest byte first, so 0xff884422 is stored as 22 44 88 ff, blue before red.
  bytes[17] = 0x28;
  for (int i = 0; i < size * size; ++i)
    for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<char>((argb >> shift) & 0xff));
  return bytes;
}

std::vector<std::uint8_t> ImageOf(CTextureShader& layer) {
  int size = 0;
  const std::uint8_t* image = layer.Save(&size);
  // Copies the bytes, so an image taken earlier does not depend on what the next Save does with
  // its memory.
  return {image, image + size};
}

// A layer with a value off its default in every field the panel shows.
void SetEveryField(CTextureShader& layer) {
  layer.m_depthWrite = 0;
  layer.m_depthTest = 0;
  layer.m_lighting = 0;
  layer.m_fogOff = 1;
  layer.m_alphaBlend = 1;
  layer.m_srcBlend = 9;
  layer.m_destBlend = 12;
  layer.m_fillMode = 2;
  layer.m_cullMode = 1;
  layer.m_depthFunc = 4;
  layer.m_keyed.m_state = 1;
  layer.m_keyed.m_power = 2.5f;
  // Components such as 0.8 and 0.2 fall on whole bytes (204 and 51), which lets the swatch pixels
  // be compared exactly.
  layer.m_keyed.m_color = {1.0f, 0.8f, 0.2f, 1.0f};
  layer.m_keyed.m_emissive = {0.2f, 0.0f, 0.4f, 1.0f};
  layer.m_keyed.m_specular = {0.6f, 0.6f, 0.6f, 1.0f};
  layer.m_textureFactor = 0xff3366ccu;
  layer.m_magFilter = 1;
  layer.m_minFilter = 3;
  layer.m_mipFilter = 2;
  layer.m_lodBias = 1;
  layer.m_alphaTest = 1;
  layer.m_alphaRef = 128.0f;
  layer.m_alphaFunc = 5;
  layer.m_dontSort = 1;
  ShaderStage& s0 = layer.m_stages[0];
  s0.enabled = 1;
  s0.color_op = 13;
  s0.alpha_op = 2;
  s0.color_arg1 = 18;  // texture with the complement bit
  s0.color_arg2 = 3;
  s0.alpha_arg1 = 0;
  s0.alpha_arg2 = 17;
}

// Holds the device, files and panel for one test. The library keeps a raw pointer to the device,
// so TearDown must detach it before dev_ is destroyed with the fixture.
class TextureStagePanelTest : public testing::Test {
 protected:
  void SetUp() override {
    // The handler captures this, so it has to be replaced before the fixture goes away. It answers
    // OK at once and keeps the text for the test to look at.
    old_messages_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      messages_.emplace_back(text);
      return kMessageOk;
    });
    dev_ = CreateOffscreenDevice(64, 64);
    ASSERT_TRUE(SUCCEEDED(dev_.result));
    // An empty library makes the two loads below take ids 1 and 2; the browse test counts on the
    // next one being 3.
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(dev_.device.get());
    brick_ = TheTextureLibrary().Load(Write("brick.tga", Tga(32, 0xff884422u)).c_str(), -1);
    water_ = TheTextureLibrary().Load(Write("water.tga", Tga(32, 0xff2244aau)).c_str(), -1);
    ASSERT_EQ(brick_, 1);
    ASSERT_EQ(water_, 2);
    auto cube = std::make_unique<CRenderTarget>();
    std::snprintf(cube->m_name, sizeof cube->m_name, "Mirror Ball");
    // Slot 3 shows up in the texture list as id 1003, well apart from the library's own small ids.
    TheTextureLibrary().SetCubeTarget(3, std::move(cube));
    panel_ = std::make_unique<CTextureStagePanel>();
    panel_->resize(225, panel_->sizeHint().height());
    panel_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
    // Qt enlarges a window to its layout's minimum width, so controls that need more than 225
    // pixels show up here as a larger width.
    ASSERT_EQ(panel_->width(), 225) << "the panel fits the material editor's width";
  }

  void TearDown() override {
    // The panel goes first, while the library, the device and the hooks it works with are still in
    // place.
    panel_.reset();
    CTextureStagePanel::TextureViewerHook() = nullptr;
    // The browse test's callback refers to a counter local to that test, so it must not stay
    // installed.
    TheSceneHooks().editor.refill_tree = [] {};
    TheTextureLibrary().SetCubeTarget(3, nullptr);
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    SetMessageBoxHook(old_messages_);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = env_.Path(name);
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is handed to a loader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  QComboBox* List(int id) { return Child<QComboBox>(panel_.get(), id); }
  QCheckBox* Check(int id) { return Child<QCheckBox>(panel_.get(), id); }
  QLineEdit* Edit(int id) { return Child<QLineEdit>(panel_.get(), id); }
  QPushButton* Button(int id) { return Child<QPushButton>(panel_.get(), id); }

  // Clicks as a user does: on a box's indicator, a radio's button.
  void Click(QAbstractButton* b) {
    ASSERT_TRUE(b->isVisible());
    // Six pixels from the left lies on the indicator; the centre of a wide box can fall beyond its
    // label, where Qt ignores the click.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
  }
  void ClickStage(int stage) {
    // The stage radios are numbered consecutively, so stage 2 is kFirstStageRadio + 2.
    Click(Child<QRadioButton>(panel_.get(), CTextureStagePanel::kFirstStageRadio + stage));
  }
  void Key(QWidget* w, Qt::Key key) {
    w->setFocus();
    QTest::keyClick(w, key);
  }
  void Type(QLineEdit* e, const char* text) {
    e->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  std::vector<int> TextureIds() {
    std::vector<int> ids;
    // Reads the ids stored with the entries, in list order, so the tests check both which textures
    // are offered and their sequence.
    for (int i = 0; i < List(1244)->count(); ++i) ids.push_back(List(1244)->itemData(i).toInt());
    return ids;
  }
  void Shot(const char* name) {
    // Without TEST_BINARY_DIR the picture goes to the current directory. It is there to be looked
    // at; the test checks only that it could be saved.
    const char* dir = std::getenv("TEST_BINARY_DIR");
    EXPECT_TRUE(panel_->grab().save(
        QString::fromStdString(std::string(dir ? dir : ".") + "/" + name + ".png")));
  }

  TempEnv env_;
  OffscreenDevice dev_;
  int brick_ = 0, water_ = 0;
  std::vector<std::string> messages_;
  MessageBoxHook old_messages_;
  std::unique_ptr<CTextureStagePanel> panel_;
};

TEST_F(TextureStagePanelTest, FillingSetsEveryControl) {
  // The layer is destroyed before TearDown while the panel is still bound to it. That works
  // because a dying layer unbinds the panel, which LayerThatDiesUnbindsThePanelAndThePicker
  // checks.
  CTextureShader layer;
  SetEveryField(layer);
  layer.m_stages[0].texture = water_;
  panel_->LoadFromMaterial(&layer);
  EXPECT_FALSE(panel_->Filling());
  EXPECT_EQ(panel_->Stage(), 0);
  // The last four boxes follow bit 16 of their arguments: 18 and 17 carry it (1243 and 1241), 3
  // and 0 do not (1242 and 1240).
  struct {
    int id;
    bool checked;
  } const checks[] = {{1048, false}, {1049, false}, {1050, false}, {1046, true}, {1042, true},
                      {1247, true},  {1246, true},  {1291, true},  {1292, true}, {1294, true},
                      {1243, true},  {1242, false}, {1240, false}, {1241, true}};
  for (const auto& c : checks) EXPECT_EQ(Check(c.id)->isChecked(), c.checked) << c.id;
  EXPECT_FALSE(Check(1049)->isVisible()) << "depth testing is kept but not shown";
  // The texts follow from the numbers in SetEveryField: source blend 9 is the ninth name, as that
  // table starts at 1, and colour argument 18 without its complement bit is 2, "Texture".
  struct {
    int id;
    const char* text;
  } const lists[] = {{1013, "DESTCOLOR"},
                     {1014, "BOTHSRCALPHA"},
                     {1015, "WIREFRAME"},
                     {1016, "Do not cull"},
                     {1021, "LESSEQUAL"},
                     {1017, "POINT"},
                     {1018, "ANISOTROPIC"},
                     {1019, "LINEAR"},
                     {1020, "GREATER"},
                     {1233, "Texture"},
                     {1234, "Blend Texture Alpha"},
                     {1235, "TFactor"},
                     {1237, "Diffuse"},
                     {1238, "Use Arg 1"},
                     {1239, "Current"},
                     {1244, "water.tga"}};
  for (const auto& c : lists) EXPECT_EQ(List(c.id)->currentText(), c.text) << c.id;
  EXPECT_EQ(Edit(1092)->text(), "2.5000");
  EXPECT_EQ(Edit(1293)->text(), "128.0000");
  EXPECT_TRUE(Child<QRadioButton>(panel_.get(), 10226)->isChecked());
  // The pixels are looked up with geometry(), which is relative to the parent, so the swatches
  // must be direct children of the panel and the grab must not be scaled.
  const QImage image = panel_->grab().toImage();
  struct {
    int id;
    QColor color;
  } const swatches[] = {{1091, QColor(255, 204, 51)},
                        {1066, QColor(51, 0, 102)},
                        {1067, QColor(153, 153, 153)},
                        {1068, QColor(0x33, 0x66, 0xcc)}};
  for (const auto& c : swatches)
    EXPECT_EQ(image.pixelColor(Child<QWidget>(panel_.get(), c.id)->geometry().center()), c.color)
        << c.id;
  Shot("texture_stage_panel");
}

TEST_F(TextureStagePanelTest, EachOperationShowsWithoutChangingTheLayer) {
  // Every operation, and stored values outside the list, which show as "Disable".
  std::vector<int> values;
  for (int v = 1; v <= 24; ++v) values.push_back(v);
  values.insert(values.end(), {0, 25, 99});
  CTextureShader layer;
  SetEveryField(layer);
  for (int v : values) {
    SCOPED_TRACE(v);
    for (ShaderStage& s : layer.m_stages) {
      s.enabled = 1;
      s.color_op = v;
      // Mirrors the operation, so 1 goes with 24 and 13 with 12. The two values never match inside
      // the list, and a mix-up of the colour and alpha lists would show.
      s.alpha_op = v >= 1 && v <= 24 ? 25 - v : v;
      s.texture = brick_;
    }
    layer.m_stages[1].color_arg1 = 18;
    // Differs from the brick on stage 0, so the list has to change when the stage does.
    layer.m_stages[1].texture = 1003;
    // Taken after the last direct write to the layer; any later difference comes from the panel.
    const std::vector<std::uint8_t> before = ImageOf(layer);
    panel_->LoadFromMaterial(&layer);
    ClickStage(1);
    ASSERT_EQ(panel_->Stage(), 1);
    EXPECT_EQ(List(1234)->currentIndex(), names::PositionOf(names::Operations(), v));
    // Case is ignored because an unknown value such as 99 is named "DISABLE", while the list entry
    // it selects reads "Disable".
    EXPECT_EQ(List(1234)->currentText().toUpper(),
              QString(names::NameOf(names::Operations(), v)).toUpper());
    EXPECT_EQ(List(1238)->currentText().toUpper(),
              QString(names::NameOf(names::Operations(), layer.m_stages[1].alpha_op)).toUpper());
    EXPECT_EQ(List(1233)->currentText(), "Texture");
    EXPECT_TRUE(Check(1243)->isChecked());
    EXPECT_EQ(List(1244)->currentText(), "Mirror Ball");
    // Passing through stage 3 refills the controls twice more before the layer is compared with
    // its first image.
    ClickStage(3);
    ClickStage(0);
    EXPECT_EQ(List(1244)->currentText(), "brick.tga");
    EXPECT_EQ(ImageOf(layer), before) << "filling and changing stages write nothing";
  }
}

TEST_F(TextureStagePanelTest, TextureListOfEachStage) {
  CTextureShader layer;
  layer.m_stages[0].texture = texture_ids::kDefaultTexture;
  layer.m_stages[1].texture = texture_ids::kDefaultTexture;  // read from a file, say
  layer.m_stages[2].texture = 1003;
  panel_->LoadFromMaterial(&layer);
  // The order is "None", the library's pictures, the cube target, and last "Default Texture",
  // which stage 0 alone offers.
  const std::vector<int> stage0 = {0, brick_, water_, 1003, texture_ids::kDefaultTexture};
  const std::vector<int> others = {0, brick_, water_, 1003};
  EXPECT_EQ(TextureIds(), stage0);
  EXPECT_EQ(List(1244)->itemText(0), "None");
  EXPECT_EQ(List(1244)->itemText(4), "Default Texture");
  EXPECT_EQ(List(1244)->currentText(), "Default Texture");
  ClickStage(1);
  EXPECT_EQ(TextureIds(), others);
  EXPECT_EQ(List(1244)->currentIndex(), -1) << "stage 1 has no \"Default Texture\" to show";
  ClickStage(2);
  EXPECT_EQ(List(1244)->currentText(), "Mirror Ball");
  ClickStage(3);
  EXPECT_EQ(List(1244)->currentText(), "None");
  // An id the list cannot show leaves it without a selection, and that must not be written back as
  // "None" or -1.
  EXPECT_EQ(layer.m_stages[1].texture, texture_ids::kDefaultTexture);
}

TEST_F(TextureStagePanelTest, EachControlWritesItsField) {
  CTextureShader layer;
  panel_->LoadFromMaterial(&layer);
  using Get = std::function<int()>;
  // The fields have different types; a getter returning int lets one loop read them all.
  struct CheckCase {
    int id;
    Get field;
  } const checks[] = {
      {1048, [&] { return layer.m_depthWrite; }},    {1050, [&] { return layer.m_lighting; }},
      {1046, [&] { return layer.m_fogOff; }},        {1042, [&] { return layer.m_alphaBlend; }},
      {1247, [&] { return layer.m_keyed.m_state; }}, {1291, [&] { return layer.m_lodBias; }},
      {1292, [&] { return layer.m_alphaTest; }},     {1294, [&] { return layer.m_dontSort; }},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.id);
    // The test does not rely on the default: the first click must flip the field and the second
    // bring it back. Box 1049 is left out because it is hidden and Click needs a visible button.
    const int was = c.field();
    Click(Check(c.id));
    EXPECT_EQ(c.field(), was ? 0 : 1);
    Click(Check(c.id));
    EXPECT_EQ(c.field(), was);
  }
  // Lists: End picks the last entry, Home the first.
  struct ListCase {
    int id;
    Get field;
    int last, first;
  } const lists[] = {
      {1013, [&] { return layer.m_srcBlend; }, 13, 1},
      {1014, [&] { return layer.m_destBlend; }, 13, 1},
      {1015, [&] { return layer.m_fillMode; }, 3, 1},
      {1016, [&] { return layer.m_cullMode; }, 3, 1},
      {1021, [&] { return layer.m_depthFunc; }, 8, 1},
      {1017, [&] { return layer.m_magFilter; }, 5, 0},
      {1018, [&] { return layer.m_minFilter; }, 5, 0},
      {1019, [&] { return layer.m_mipFilter; }, 5, 0},
      {1020, [&] { return layer.m_alphaFunc; }, 8, 1},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.id);
    // Going to one end and then the other forces a real change whatever the field held before. For
    // filters End must store 5, although entries 4 and 5 have the same text, so the value cannot
    // come from reading the text back.
    Key(List(c.id), Qt::Key_End);
    EXPECT_EQ(c.field(), c.last);
    Key(List(c.id), Qt::Key_Home);
    EXPECT_EQ(c.field(), c.first);
  }
  // The keys arrive one at a time, so the field also passes through unfinished texts such as "3."
  // before it ends at 3.25.
  Type(Edit(1092), "3.25");
  EXPECT_FLOAT_EQ(layer.m_keyed.m_power, 3.25f);
  Type(Edit(1293), "64");
  EXPECT_FLOAT_EQ(layer.m_alphaRef, 64.0f);
}

TEST_F(TextureStagePanelTest, StageControlsWriteTheSelectedStage) {
  CTextureShader layer;
  layer.m_stages[2].color_arg2 = 33;  // current with the alpha-replicate bit
  panel_->LoadFromMaterial(&layer);
  ClickStage(2);
  const ShaderStage& s = layer.m_stages[2];
  Click(Check(1246));
  EXPECT_EQ(s.enabled, 1);
  Key(List(1244), Qt::Key_End);
  EXPECT_EQ(s.texture, 1003) << "the last entry past stage 0 is the cube target";
  // End selects argument 3 and the box then adds 16. Colour argument 2 starts at 33, so its bit 32
  // must survive both steps: 35, then 51. The other three start without extra bits and give 3 and
  // 19.
  struct {
    int list, invert;
    const std::int32_t ShaderStage::*field;
    int after_end, after_invert;
  } const args[] = {
      {1233, 1243, &ShaderStage::color_arg1, 3, 19},
      {1235, 1242, &ShaderStage::color_arg2, 35, 51},
      {1237, 1240, &ShaderStage::alpha_arg1, 3, 19},
      {1239, 1241, &ShaderStage::alpha_arg2, 3, 19},
  };
  for (const auto& a : args) {
    SCOPED_TRACE(a.list);
    Key(List(a.list), Qt::Key_End);
    EXPECT_EQ(s.*a.field, a.after_end);
    Click(Check(a.invert));
    EXPECT_EQ(s.*a.field, a.after_invert);
  }
  // The colour list goes to its last entry and the alpha list to its first, so a write to the
  // wrong one of the two would be noticed.
  Key(List(1234), Qt::Key_End);
  EXPECT_EQ(s.color_op, 24);
  Key(List(1238), Qt::Key_Home);
  EXPECT_EQ(s.alpha_op, 1);
  // The other stages are untouched.
  for (int other : {0, 1, 3}) {
    // Serves as the expected state, which holds as long as a new layer's stages start with
    // ShaderStage's own defaults. The check has to come before stage 0 is edited below.
    const ShaderStage fresh;
    const ShaderStage& o = layer.m_stages[static_cast<std::size_t>(other)];
    EXPECT_EQ(o.enabled, fresh.enabled) << other;
    EXPECT_EQ(o.texture, fresh.texture) << other;
    EXPECT_EQ(o.color_op, fresh.color_op) << other;
    EXPECT_EQ(o.color_arg1, fresh.color_arg1) << other;
  }
  ClickStage(0);
  Key(List(1244), Qt::Key_End);
  EXPECT_EQ(layer.m_stages[0].texture, texture_ids::kDefaultTexture);
}

TEST_F(TextureStagePanelTest, BrowseLoadsTheChosenFileAsTheStageTexture) {
  CTextureShader layer;
  panel_->LoadFromMaterial(&layer);
  ClickStage(1);
  int refills = 0;
  TheSceneHooks().editor.refill_tree = [&] { ++refills; };
  std::vector<std::string> titles;
  // The file dialog hook captures this by reference, so assigning a path later changes what the
  // next click receives.
  std::optional<std::string> answer;  // cancelled first
  const FileDialogHook old = SetFileDialogHook([&](const FileDialogRequest& r) {
    titles.push_back(r.title);
    return answer;
  });
  Click(Button(1245));
  EXPECT_EQ(layer.m_stages[1].texture, 0);
  EXPECT_EQ(refills, 0);
  answer = Write("sand.tga", Tga(32, 0xffccbb88u));
  Click(Button(1245));
  // The hook refers to locals of this test, so the previous one goes back as soon as the two
  // dialogs are done.
  SetFileDialogHook(old);
  EXPECT_EQ(titles, (std::vector<std::string>{"Select Texture", "Select Texture"}));
  const int sand = layer.m_stages[1].texture;
  ASSERT_EQ(sand, 3);
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(List(1244)->currentText(), "sand.tga");
  // A newly loaded picture joins the library's group, ahead of the cube target, and does not go to
  // the end of the list.
  EXPECT_EQ(TextureIds(), (std::vector<int>{0, brick_, water_, sand, 1003}));
  // A file that cannot be read is reported and leaves the stage as it was.
  answer = Write("broken.tga", "not a picture");
  const FileDialogHook again = SetFileDialogHook([&](const FileDialogRequest&) { return answer; });
  Click(Button(1245));
  SetFileDialogHook(again);
  // The failed load must keep the earlier id 3 rather than reset the stage to 0.
  EXPECT_EQ(layer.m_stages[1].texture, sand);
  EXPECT_FALSE(messages_.empty());
}

TEST_F(TextureStagePanelTest, ShowTakesTheListsChoiceAndShowsIt) {
  CTextureShader layer;
  panel_->LoadFromMaterial(&layer);
  std::vector<int> shown;
  CTextureStagePanel::TextureViewerHook() = [&](int id) { shown.push_back(id); };
  // The list's choice without its change being stored (as when the list was just filled).
  {
    // Blocks the list's change signal until the end of this scope, so the list shows water while
    // the layer still holds 0.
    const QSignalBlocker quiet(List(1244));
    List(1244)->setCurrentIndex(List(1244)->findData(water_));
  }
  EXPECT_EQ(layer.m_stages[0].texture, 0);
  Click(Button(1025));
  // The button has to store the list's choice in the stage as well as pass it to the viewer hook.
  EXPECT_EQ(layer.m_stages[0].texture, water_);
  EXPECT_EQ(shown, std::vector<int>{water_});
}

TEST_F(TextureStagePanelTest, ShowPutsTheLibraryTextureInTheViewer) {
  CTextureViewer viewer;
  ASSERT_EQ(TheTextureViewer(), &viewer);
  // The viewer opened below depends on this call; the fixture itself installs no viewer hook.
  AddTextureStagePanelLinks();
  CTextureShader layer;
  layer.m_stages[0].texture = brick_;
  panel_->LoadFromMaterial(&layer);
  Click(Button(1025));
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_EQ(viewer.ShownWidth(), 32);
  // The brick was written as 0xff884422, so this also confirms that red and blue are not swapped
  // on the way from file to viewer.
  EXPECT_EQ(viewer.Picture().pixelColor(5, 5), QColor(0x88, 0x44, 0x22));
  // The mesh's own textures are no library picture: the viewer hides.
  Key(List(1244), Qt::Key_End);
  Click(Button(1025));
  EXPECT_EQ(layer.m_stages[0].texture, texture_ids::kDefaultTexture);
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_EQ(viewer.ShownWidth(), 0);
}

TEST_F(TextureStagePanelTest, SwatchesOpenThePickerOnTheirColours) {
  CColorPickerDlg picker;
  ASSERT_EQ(TheColorPicker(), &picker);
  CTextureShader layer;
  layer.m_keyed.m_emissive = {0.2f, 0.4f, 0.6f, 1.0f};
  // Red is the byte 0x10, shown as 16. The alpha 0x80 is deliberately not 0xff, so losing it
  // during an edit would be seen at the end.
  layer.m_textureFactor = 0x80102030u;
  panel_->LoadFromMaterial(&layer);
  auto* red = picker.findChild<QLineEdit*>("1060");
  ASSERT_NE(red, nullptr);
  struct {
    int swatch;
    std::function<int()> red_byte;
    const char* shown_red;
  } const cases[] = {
      {1066, [&] { return ToByte(layer.m_keyed.m_emissive.r); }, "51"},
      {1091, [&] { return ToByte(layer.m_keyed.m_color.r); }, "255"},
      {1067, [&] { return ToByte(layer.m_keyed.m_specular.r); }, "0"},
      {1068, [&] { return static_cast<int>((layer.m_textureFactor >> 16) & 0xff); }, "16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.swatch);
    QWidget* swatch = Child<QWidget>(panel_.get(), c.swatch);
    QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(red->text(), c.shown_red);
    // Setting the text is enough for the picker to write the colour; there is no confirming step
    // before the field and the swatch are read.
    red->setText("200");
    EXPECT_EQ(c.red_byte(), 200);
    EXPECT_EQ(panel_->grab().toImage().pixelColor(swatch->geometry().center()).red(), 200);
  }
  EXPECT_EQ(layer.m_textureFactor >> 24, 0x80u) << "the alpha shown is kept";
}

TEST_F(TextureStagePanelTest, LayerThatDiesUnbindsThePanelAndThePicker) {
  CColorPickerDlg picker;
  auto layer = std::make_unique<CTextureShader>();
  panel_->LoadFromMaterial(layer.get());
  QWidget* swatch = Child<QWidget>(panel_.get(), 1066);
  QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
  // The picker is bound to m_keyed, which lives inside the layer, so it must be released together
  // with the panel.
  ASSERT_EQ(picker.Target(), static_cast<CColorTarget*>(&layer->m_keyed));
  layer.reset();
  EXPECT_EQ(panel_->Layer(), nullptr);
  EXPECT_EQ(picker.Target(), nullptr);
  EXPECT_FALSE(Check(1048)->isEnabled());
  EXPECT_FALSE(List(1234)->isEnabled());
  // Nothing reaches the freed layer.
  picker.findChild<QLineEdit*>("1060")->setText("12");
  // setCurrentIndex and setChecked send their signals even when a control is disabled, so the
  // panel's handlers must cope with having no layer. click() on a disabled button does nothing.
  List(1234)->setCurrentIndex(3);
  Check(1048)->setChecked(!Check(1048)->isChecked());
  Button(1245)->click();
  panel_->LoadFromMaterial(nullptr);
  EXPECT_FALSE(Button(1025)->isEnabled());
}

TEST_F(TextureStagePanelTest, LayerOfAShaderKindShowsItsOwnStages) {
  std::unique_ptr<CMaterialEffect> bump = CreateEffect(CMaterialEffect::kBumpMap);
  ASSERT_NE(bump, nullptr);
  // The cast relies on the bump kind being a CShaderEffect. The shader is a member of the effect,
  // so destroying the effect also destroys the layer the panel shows.
  auto* shader = &static_cast<CShaderEffect*>(bump.get())->m_shader;
  shader->m_stages[0].color_op = 7;
  panel_->LoadFromMaterial(shader);
  EXPECT_EQ(List(1234)->currentText(), "Add");
  bump.reset();
  EXPECT_EQ(panel_->Layer(), nullptr);
}

TEST(PickerOnOwnedFloats, OwnerThatDiesIsDropped) {
  CColorPickerDlg picker;
  auto* red = picker.findChild<QLineEdit*>("1060");
  ASSERT_NE(red, nullptr);
  QWidget swatch;
  auto colors = std::make_unique<CMaterialColors>();
  // The third argument names the object that owns the floats; its destruction is what clears the
  // picker's target.
  picker.OpenForFloats(&colors->m_color.r, &swatch, colors.get());
  red->setText("51");
  // The factor is about 1/255, so the typed 51 becomes roughly 0.2.
  EXPECT_FLOAT_EQ(colors->m_color.r, 51 * 0.003921569f);
  colors.reset();
  EXPECT_EQ(picker.FloatTarget(), nullptr);
  red->setText("12");  // must not reach the freed colours
  // A later opening is not dropped when the owner of an earlier one goes.
  auto other = std::make_unique<CMaterialColors>();
  picker.OpenForFloats(&other->m_specular.r, &swatch, other.get());
  float grid[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // No owner is given here, so the array itself must outlive its use by the picker. This opening
  // also has to drop the tie to other, or destroying other would clear the new target.
  picker.OpenForFloats(grid, &swatch);
  other.reset();
  EXPECT_EQ(picker.FloatTarget(), grid);
  red->setText("102");
  EXPECT_FLOAT_EQ(grid[0], 102 * 0.003921569f);
}

}  // namespace
