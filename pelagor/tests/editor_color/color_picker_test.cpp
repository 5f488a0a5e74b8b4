/*
 * Checks the conversions between packed colours and hue, saturation and lightness, and then the
 * colour picker window as a user drives it: typed channels, the alpha slider, mouse drags and
 * modifier keys. The picker is opened either for a target object or for an array of floats, and
 * the tests look at what reaches that receiver and where the field's marker stands. The picker
 * tests share a fixture that builds and shows a fresh window for each test, because marker
 * positions and pixels are measured against the field's real size.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/color_picker.h"
#include "editor/color_picker_field.h"
#include "editor/color_picker_hsl.h"
#include "tests/support/qt_test_application.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

// A colour owner that records what the picker sets.
class RecordingTarget : public CColorTarget {
 public:
  std::vector<std::pair<int, D3DCOLORVALUE>> set;

 protected:
  void ApplyColor(int kind, const D3DCOLORVALUE& c) override { set.emplace_back(kind, c); }
};

// Rounds instead of truncating, since a byte scaled to a float and back can come out slightly
// below the whole number.
int Byte(float channel) { return static_cast<int>(std::lround(channel * 255.0f)); }

struct HslCase {
  int r, g, b;
  double h, s, l;
};

// Hue, saturation and lightness are fractions of one. For 64,128,192 the lightness is (192 +
// 64)/2/255 = 128/255; it is above one half, so the saturation is 128/(510 - 256) = 128/254, and
// the hue is (4 + (64 - 128)/128)/6 = 7/12.
TEST(ColorModel, RgbToHslAndBack) {
  const HslCase cases[] = {
      {255, 0, 0, 0.0, 1.0, 0.5},
      {0, 255, 0, 1.0 / 3.0, 1.0, 0.5},
      {0, 0, 255, 2.0 / 3.0, 1.0, 0.5},
      {255, 0, 255, 5.0 / 6.0, 1.0, 0.5},
      {128, 128, 128, 0.0, 0.0, 128 / 255.0},
      {255, 255, 255, 0.0, 0.0, 1.0},
      {0, 0, 0, 0.0, 0.0, 0.0},
      {64, 128, 192, 7.0 / 12.0, 128 / 254.0, 128 / 255.0},
  };
  for (const HslCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    const HslColor hsl = RgbToHsl(MakeWinColor(c.r, c.g, c.b));
    EXPECT_NEAR(hsl.hue, c.h, 1e-3);
    EXPECT_NEAR(hsl.saturation, c.s, 1e-3);
    EXPECT_NEAR(hsl.lightness, c.l, 1e-3);
    // Back again the channels are truncated, so they may land one below.
    const WinColor back = HslToRgb(hsl.hue, hsl.saturation, hsl.lightness);
    EXPECT_NEAR(WinRed(back), c.r, 1);
    EXPECT_NEAR(WinGreen(back), c.g, 1);
    EXPECT_NEAR(WinBlue(back), c.b, 1);
  }
  // Grey truncates lightness x 255.
  EXPECT_EQ(HslToRgb(0.3, 0.0, 0.5), MakeWinColor(127, 127, 127));
}

TEST(ColorModel, PackColorArgbRoundsAndClampsEachChannel) {
  struct {
    float r, g, b, a;
    std::uint32_t packed;
  } const cases[] = {
      {1.0f, 0.0f, 0.0f, 1.0f, 0xffff0000u},
      {0.5f, 0.5f, 0.5f, 0.0f, 0x00808080u},
      {2.0f, -1.0f, 0.001f, 0.2f, 0x33ff0000u},
      {0.0f, 1.0f, 0.999f, 1.5f, 0xff00ffffu},
  };
  for (const auto& c : cases) EXPECT_EQ(PackColorArgb(c.r, c.g, c.b, c.a), c.packed);
}

class ColorPickerTest : public testing::Test {
 protected:
  void SetUp() override {
    picker_ = std::make_unique<CColorPickerDlg>();
    picker_->resize(320, 240);
    picker_->show();
    // A fatal failure in SetUp keeps the test body from running, so no test measures a window that
    // never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker_.get()));
    field_ = picker_->ColorWindow();
  }
  // Controls are found by object name, which is the control id in decimal. An unknown id gives
  // null, and the tests use the result unchecked.
  QLineEdit* Edit(int id) { return picker_->findChild<QLineEdit*>(QString::number(id)); }
  QSlider* Slider() { return picker_->findChild<QSlider*>("1125"); }

  std::unique_ptr<CColorPickerDlg> picker_;
  CColorFieldWnd* field_ = nullptr;
};

// The marker's x is saturation and its y is hue. Red has hue 0 and saturation 1, so it sits at the
// right end of the top row; grey has no saturation and sits at 0,0.
TEST_F(ColorPickerTest, MarkerOfPureRedAndOfGrey) {
  RecordingTarget target;
  picker_->OpenForTarget(1, &target, 0xffff0000u);
  EXPECT_EQ(field_->Marker(), QPoint(field_->FieldWidth(), 0));
  EXPECT_EQ(Edit(1025)->text(), "255");
  EXPECT_TRUE(target.set.empty()) << "nothing is written back while the picker opens";
  picker_->OpenForTarget(1, &target, 0x80808080u);
  EXPECT_EQ(field_->Marker(), QPoint(0, 0));
  EXPECT_EQ(Edit(1025)->text(), "128");
  EXPECT_TRUE(target.set.empty());
}

TEST_F(ColorPickerTest, TypedChannelsAndAlphaReachTheTarget) {
  RecordingTarget target;
  // Packed as alpha, red, green, blue: 0x10, 0x20, 0x30, 0x40. Typing a red of 200 must leave the
  // other three as they were opened.
  picker_->OpenForTarget(3, &target, 0x10203040u);
  Edit(1060)->setText("200");
  ASSERT_FALSE(target.set.empty());
  EXPECT_EQ(target.set.back().first, 3);
  EXPECT_EQ(Byte(target.set.back().second.r), 200);
  EXPECT_EQ(Byte(target.set.back().second.g), 0x30);
  EXPECT_EQ(Byte(target.set.back().second.b), 0x40);
  EXPECT_EQ(Byte(target.set.back().second.a), 0x10);
  Slider()->setValue(99);
  EXPECT_EQ(Edit(1025)->text(), "99");
  EXPECT_EQ(Byte(target.set.back().second.a), 99);
}

TEST_F(ColorPickerTest, AlphaTypedOutsideTheRangeIsClampedLikeTheSlider) {
  // Typed alpha used to keep only its low 8 bits (300 gave 44).
  struct {
    const char* typed;
    int slider, alpha;
  } const cases[] = {{"300", 255, 255}, {"256", 255, 255}, {"-5", 0, 0}, {"77", 77, 77}};
  // One picker serves all the cases, so -5 follows an alpha of 255 and the expected 0 has to be
  // written, not left over.
  RecordingTarget target;
  picker_->OpenForTarget(1, &target, 0x00102030u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Edit(1025)->setText(c.typed);
    EXPECT_EQ(Slider()->value(), c.slider);
    ASSERT_FALSE(target.set.empty());
    EXPECT_EQ(Byte(target.set.back().second.a), c.alpha);
  }
}

TEST_F(ColorPickerTest, OnlyTheLastOpeningReceivesColours) {
  RecordingTarget material;
  picker_->OpenForTarget(2, &material, 0xff112233u);
  float grid[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  QWidget swatch;
  picker_->OpenForFloats(grid, &swatch);
  EXPECT_EQ(Edit(1061)->text(), "255");
  Edit(1060)->setText("51");
  EXPECT_TRUE(material.set.empty());
  EXPECT_FLOAT_EQ(grid[0], 51 * 0.003921569f);
  // Editing red writes green back too, as its byte times the scale factor, so the 1.0 comes back
  // through 255.
  EXPECT_FLOAT_EQ(grid[1], 1.0f * 255 * 0.003921569f);
  // Opening for the material again cuts off the floats: the typed blue leaves grid[2] at 0. The
  // single record shows that neither opening wrote to the material.
  picker_->OpenForTarget(2, &material, 0xff112233u);
  Edit(1062)->setText("9");
  EXPECT_FLOAT_EQ(grid[2], 0.0f);
  EXPECT_EQ(material.set.size(), 1u);
}

TEST_F(ColorPickerTest, TargetThatDiesIsDropped) {
  auto target = std::make_unique<RecordingTarget>();
  picker_->OpenForTarget(1, target.get(), 0xff000000u);
  target.reset();
  // The picker holds no ownership of its target, so the target's destruction has to clear the
  // pointer before the next edit.
  EXPECT_EQ(picker_->Target(), nullptr);
  Edit(1060)->setText("12");  // must not reach the freed target
  Slider()->setValue(3);
}

TEST_F(ColorPickerTest, FieldBarAndStripPixels) {
  picker_->OpenForFloats(nullptr, nullptr);
  field_->SetColor(MakeWinColor(40, 160, 90));
  const QImage image = field_->grab().toImage();
  const int fw = field_->FieldWidth();
  const int fh = field_->FieldHeight();
  ASSERT_GT(fw, 40);
  ASSERT_GT(fh, 40);
  // Away from the markers.
  const QPoint marker = field_->Marker();
  for (QPoint p : {QPoint(20, 30), QPoint(fw - 15, fh / 2), QPoint(fw / 2, fh - 5)}) {
    // The marker is drawn over the field, so a sample point close to it would not show the plain
    // colour.
    if ((p - marker).manhattanLength() < 10) continue;
    const WinColor c = HslToRgb(double(p.y()) / fh, double(p.x()) / fw, 0.5);
    EXPECT_EQ(image.pixelColor(p), QColor(WinRed(c), WinGreen(c), WinBlue(c)))
        << p.x() << "," << p.y();
  }
  // Grey at the left edge, full hues at the right: red at the top, cyan half way down.
  EXPECT_EQ(image.pixelColor(0, fh / 3), QColor(127, 127, 127));
  const QColor red = image.pixelColor(fw - 1, 1);
  EXPECT_GE(red.red(), 250);
  EXPECT_LE(red.green(), 12);
  EXPECT_LE(red.blue(), 12);
  const QColor cyan = image.pixelColor(fw - 1, fh / 2);
  EXPECT_LE(cyan.red(), 8);
  EXPECT_GE(cyan.green(), 245);
  EXPECT_GE(cyan.blue(), 245);
  const HslColor hsl = field_->GetHsl();
  // Samples the half of the bar that the lightness mark is not in. For 40,160,90 the lightness is
  // 100/255, about 0.39, so the sample is taken 10 pixels above the bottom.
  const int barY = static_cast<int>(fh * hsl.lightness) > fh / 2 ? 10 : fh - 10;
  const WinColor bar = HslToRgb(hsl.hue, hsl.saturation, double(barY) / fh);
  EXPECT_EQ(image.pixelColor(fw + 10, barY), QColor(WinRed(bar), WinGreen(bar), WinBlue(bar)));
  EXPECT_EQ(image.pixelColor(5, fh + 10), QColor(40, 160, 90));
}

TEST_F(ColorPickerTest, DragStopsOutsideTheWindowAndGoesOnInside) {
  RecordingTarget target;
  picker_->OpenForTarget(1, &target, 0xff808080u);
  const int fw = field_->FieldWidth();
  const int fh = field_->FieldHeight();
  QTest::mousePress(field_, Qt::LeftButton, {}, QPoint(fw / 4, fh / 4));
  const std::size_t afterPress = target.set.size();
  ASSERT_GT(afterPress, 0u);
  // Sends the event straight to the field with the left button held, so positions outside the
  // widget arrive as they would while the mouse is grabbed.
  const auto move = [&](QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, field_->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(field_, &e);
  };
  move(QPoint(-30, fh / 2));
  move(QPoint(fw / 2, fh + 200));
  // Moves outside neither change the colour nor end the drag: the next move inside sets exactly
  // one more colour without a new press.
  EXPECT_EQ(target.set.size(), afterPress);
  EXPECT_EQ(field_->Marker(), QPoint(fw / 4, fh / 4));
  move(QPoint(fw / 2, fh / 2));
  EXPECT_EQ(target.set.size(), afterPress + 1);
  EXPECT_EQ(field_->Marker(), QPoint(fw / 2, fh / 2));
  QTest::mouseRelease(field_, Qt::LeftButton, {}, QPoint(fw / 2, fh / 2));
  // The bar sets the lightness.
  QTest::mousePress(field_, Qt::LeftButton, {}, QPoint(fw + 5, fh / 4));
  EXPECT_NEAR(field_->GetHsl().lightness, double(fh / 4) / fh, 1e-9);
}

TEST_F(ColorPickerTest, CtrlKeepsTheColumnAndShiftTheRow) {
  picker_->OpenForFloats(nullptr, nullptr);
  const int fw = field_->FieldWidth();
  const int fh = field_->FieldHeight();
  const QPoint start(fw / 3, fh / 3);
  QTest::mouseClick(field_, Qt::LeftButton, {}, start);
  ASSERT_EQ(field_->Marker(), start);
  // The cases build on each other. Ctrl takes only the new row, Shift only the new column, and
  // both together move nothing, so the third case repeats the second one's marker.
  struct {
    Qt::KeyboardModifiers keys;
    QPoint click, marker;
  } const cases[] = {
      {Qt::ControlModifier, {fw / 2, fh / 2}, {fw / 3, fh / 2}},
      {Qt::ShiftModifier, {fw / 4, fh - 5}, {fw / 4, fh / 2}},
      {Qt::ControlModifier | Qt::ShiftModifier, {5, 5}, {fw / 4, fh / 2}},
      {Qt::NoModifier, {7, 9}, {7, 9}},
  };
  for (const auto& c : cases) {
    QTest::mouseClick(field_, Qt::LeftButton, c.keys, c.click);
    EXPECT_EQ(field_->Marker(), c.marker) << c.click.x() << "," << c.click.y();
    // So tight a tolerance holds only if the saturation comes from the click position itself; a
    // trip through 8-bit channels would lose far more.
    EXPECT_NEAR(field_->GetHsl().saturation, double(c.marker.x()) / fw, 1e-9);
    EXPECT_NEAR(field_->GetHsl().hue, double(c.marker.y()) / fh, 1e-9);
  }
}

}  // namespace
