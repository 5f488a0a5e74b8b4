// The 3D text page (its fields, the font chooser and "Apply") and the lens flare page (its
// trackbars and check box), driven through their controls.
#include <QCheckBox>
#include <QFontDialog>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <limits>

#include "editor/lens_flare_page.h"
#include "editor/text3d_page.h"
#include "engine/kinds/lens_flare_object.h"
#include "tests/editor_objects/object_pages_fixture.h"
#include "engine/kinds/text3d_object.h"

namespace {

// Each test starts with the page already bound to a text object in slot 1, whose font and numbers
// are set by hand.
class TextPage : public ObjectPagesTest {
 protected:
  void SetUp() override {
    ObjectPagesTest::SetUp();
    text = AddObject<C3DTextObject>(1);
    std::snprintf(text->m_face, sizeof text->m_face, "%s", "DejaVu Sans");
    text->m_extrusion = 0.456f;
    text->m_deviation = 0.125f;
    text->m_fontHeight = -20;
    text->m_weight = 700;
    text->m_italic = 1;
    text->m_created = 1;
    page = PageOf<C3DTextPage>(101);
    const TreeItemRecord record = RecordOf(1);
    // Comes last because the page shows the values it finds when it takes the record.
    ASSERT_EQ(page->SelectRecord(&record), 1);
  }
  void Click(int id) { QTest::mouseClick(Control<QPushButton>(page, id), Qt::LeftButton); }

  C3DTextObject* text = nullptr;
  C3DTextPage* page = nullptr;
};

TEST_F(TextPage, SelectShowsTheObjectsSettings) {
  EXPECT_EQ(Control(page, 1054)->text(), "Your 3D Text Here");
  // Two decimals are shown: 0.456 becomes 0.46. 0.125 is exact in binary and so a true tie, which
  // has to go up to 0.13; rounding ties to even would give 0.12.
  EXPECT_EQ(Control(page, 1049)->text(), "0.46");
  EXPECT_EQ(Control(page, 1050)->text(), "0.13");
  EXPECT_EQ(Control(page, 1120)->text(), "DejaVu Sans");
  EXPECT_TRUE(Control(page, 1120)->isReadOnly());
  EXPECT_EQ(page->Font().face, "DejaVu Sans");
  EXPECT_EQ(page->Font().height, -20);
  EXPECT_EQ(page->Font().weight, 700);
  EXPECT_EQ(page->Font().italic, 1);
}

// Types into the three edits, clicks "Apply" and reads the object. The font was not touched, so
// its face and height must come through unchanged.
TEST_F(TextPage, ApplyWritesTheFieldsAndHasTheTextRebuilt) {
  struct Case {
    const char* text;
    const char* extrude;
    const char* deviation;
    std::string wantText;
    float wantExtrusion;
    float wantDeviation;
  };
  // The last case shows that an empty text, a negative extrusion and a number with an exponent are
  // taken as typed.
  const Case cases[] = {
      {"Coral", "1.5", "0.02", "Coral", 1.5f, 0.02f},
      {"Deep Blue", "*", "abc", "Deep Blue", 0.0f, 0.0f},  // "*" resets, no number reads 0
      {"", "-2", "0.5e0", "", -2.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set again in each round, so the 0 checked below must come from this round's "Apply".
    text->m_created = 1;
    Type(Control(page, 1054), c.text);
    Type(Control(page, 1049), c.extrude);
    Type(Control(page, 1050), c.deviation);
    Click(1106);
    EXPECT_EQ(std::string(text->m_text), c.wantText);
    EXPECT_FLOAT_EQ(text->m_extrusion, c.wantExtrusion);
    EXPECT_FLOAT_EQ(text->m_deviation, c.wantDeviation);
    EXPECT_EQ(std::string(text->m_face), "DejaVu Sans");
    EXPECT_EQ(text->m_fontHeight, -20);
    EXPECT_EQ(text->m_created, 0);
  }
}

TEST_F(TextPage, TheTextIsCutTo255Characters) {
  // Each 'w' is one byte, so characters and bytes agree: of 300, 255 are kept, followed by the
  // terminating zero that strlen stops at.
  const QString longText(300, QLatin1Char('w'));
  Control(page, 1054)->setText(longText);
  Click(1106);
  EXPECT_EQ(std::strlen(text->m_text), 255u);
}

// The system font dialog, answered as a user does once it is up.
void AnswerFontDialog(bool accept, const QString& family) {
  // Must be called before the click that opens the dialog. That click does not return while the
  // modal dialog is up, and this timer fires inside the dialog's own event loop. The arguments are
  // captured by value because the function has returned by then.
  QTimer::singleShot(0, [accept, family] {
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()) != nullptr; }));
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!accept) return dialog->reject();
    QFont font(family);
    // The size is set in pixels so that it can be compared directly: 24 pixels come back as a font
    // height of -24, and QFont::Normal as weight 400.
    font.setPixelSize(24);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    dialog->setCurrentFont(font);
    dialog->accept();
  });
}

TEST_F(TextPage, TheFontChooserWritesTheFaceAndApplyTakesTheWholeFont) {
  // SetUp installed a chooser that answers "cancel", so the real one is put back here; TearDown
  // restores it in any case.
  C3DTextPage::Chooser() = SystemFontChooser();
  AnswerFontDialog(true, "Liberation Serif");
  Click(1119);
  EXPECT_EQ(Control(page, 1120)->text(), "Liberation Serif");
  // Cancelling leaves the face the page already had.
  AnswerFontDialog(false, "Liberation Mono");
  Click(1119);
  EXPECT_EQ(Control(page, 1120)->text(), "Liberation Serif");
  EXPECT_EQ(std::string(text->m_face), "DejaVu Sans");  // nothing written before "Apply"
  Click(1106);
  // The whole font arrives at once: SetUp's height -20, weight 700 and italic are all replaced,
  // not just the face.
  EXPECT_EQ(std::string(text->m_face), "Liberation Serif");
  EXPECT_EQ(text->m_fontHeight, -24);
  EXPECT_EQ(text->m_weight, 400);
  EXPECT_EQ(text->m_italic, 0);
}

// Unlike the text page's fixture, this one leaves the page unbound, so a test can set the object's
// fields first and then call Select.
class FlarePage : public ObjectPagesTest {
 protected:
  void SetUp() override {
    ObjectPagesTest::SetUp();
    flare = AddObject<CLensFlareObject>(5);
    page = PageOf<CLensFlarePage>(104);
  }
  // May be called again for the same object; the page then has to read the fields afresh.
  void Select() {
    const TreeItemRecord record = RecordOf(5);
    ASSERT_EQ(page->SelectRecord(&record), 1);
  }
  QSlider* Bar(int id) { return Control<QSlider>(page, id); }
  // Presses and lets go of the trackbar's handle where it stands.
  static void ReleaseHandle(QSlider* slider) {
    // The option is filled by hand because QSlider's own initStyleOption is protected. The style
    // needs range, position and orientation to work out where the handle is drawn.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    const int before = slider->value();
    QTest::mouseClick(slider, Qt::LeftButton, {}, handle.center());
    // A click beside the handle could move the bar, which would make the values expected by the
    // caller wrong.
    ASSERT_EQ(slider->value(), before);
  }

  CLensFlareObject* flare = nullptr;
  CLensFlarePage* page = nullptr;
};

TEST_F(FlarePage, SelectSetsTheTrackbarsFromTheObject) {
  struct Case {
    int burnout;
    float strength, fadeIn, fadeOut;
    int wantStrength, wantIn, wantOut;
  };
  // The strength is multiplied by 100 and the fades by 500, then cut, not rounded: 0.05 gives 25,
  // 0.999 gives 99, and 0.0019 gives 0.95 and so 0. 0.29f lies slightly below 0.29 and must still
  // give 29. The last case holds values no int can represent; they must end as 100, 0 and 0.
  const Case cases[] = {
      {0, 0.5f, 0.05f, 0.1f, 50, 25, 50},  // the kind's defaults
      {1, 0.999f, 0.2f, 0.0019f, 99, 100, 0},
      {0, 0.0f, 0.0f, 0.0f, 0, 0, 0},
      {1, 3.0f, 1.0f, -1.0f, 100, 100, 0},  // kept to the trackbars' range
      {0, 0.29f, 0.066f, 0.0f, 29, 33, 0},
      {0, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    flare->m_burnout = c.burnout;
    flare->m_burnoutStrength = c.strength;
    flare->m_fadeIn = c.fadeIn;
    flare->m_fadeOut = c.fadeOut;
    Select();
    EXPECT_EQ(Control<QCheckBox>(page, 1146)->isChecked(), c.burnout != 0);
    EXPECT_EQ(Bar(1145)->value(), c.wantStrength);
    EXPECT_EQ(Bar(1147)->value(), c.wantIn);
    EXPECT_EQ(Bar(1149)->value(), c.wantOut);
    EXPECT_EQ(Bar(1145)->minimum(), 0);
    EXPECT_EQ(Bar(1145)->maximum(), 100);
  }
}

TEST_F(FlarePage, LettingGoOfATrackbarOrClickingTheCheckBoxWritesAllFour) {
  // Binds the page, without which the controls would have no object to write to.
  Select();
  struct Case {
    int released;  // the trackbar let go of, or 1146 for a click on the check box
    int strength, fadeIn, fadeOut;
    bool burnout;
    float wantStrength, wantIn, wantOut;
  };
  // The reverse of the reading: strength / 100 and fade / 500, so 99 gives 0.198. The check box
  // case comes last because its click leaves the box ticked, while the cases before it expect it
  // clear.
  const Case cases[] = {
      {1147, 50, 25, 50, false, 0.5f, 0.05f, 0.1f},
      {1149, 10, 100, 0, false, 0.1f, 0.2f, 0.0f},
      {1145, 0, 1, 99, false, 0.0f, 0.002f, 0.198f},
      {1146, 75, 5, 5, true, 0.75f, 0.01f, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.released);
    // No trackbar position gives -7, so any write to these fields can be seen.
    flare->m_burnoutStrength = flare->m_fadeIn = flare->m_fadeOut = -7.0f;
    Bar(1145)->setValue(c.strength);
    Bar(1147)->setValue(c.fadeIn);
    Bar(1149)->setValue(c.fadeOut);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(flare->m_fadeIn, -7.0f);  // moving alone writes nothing
    if (c.released == 1146) {
      // A point near the left edge is used because a check box need not react across the full
      // width of its widget.
      QTest::mouseClick(Control<QCheckBox>(page, 1146), Qt::LeftButton, {}, QPoint(8, 8));
    } else {
      ReleaseHandle(Bar(c.released));
      // The write may follow the release with a delay, so it is polled. The fade-in can stand for
      // all fields because every release writes all of them.
      ASSERT_TRUE(QTest::qWaitFor([&] { return flare->m_fadeIn != -7.0f; }));
    }
    EXPECT_EQ(flare->m_burnout != 0, c.burnout);
    EXPECT_FLOAT_EQ(flare->m_burnoutStrength, c.wantStrength);
    EXPECT_FLOAT_EQ(flare->m_fadeIn, c.wantIn);
    EXPECT_FLOAT_EQ(flare->m_fadeOut, c.wantOut);
  }
}

}  // namespace
