// The particle page on a display: its sliders dragged with the mouse, its edits typed into,
// its swatches and buttons clicked, bound to the emitter of a particle object in the scene.
#include "editor/transform_panel.h"
#include "tests/editor_particles/particle_page_fixture.h"
#include "tests/support/qt_test_application.h"

namespace {

// Works the particle page with mouse and keyboard and compares the emitter's parameters with what
// the controls should have written. A slider position from 0 to 100 maps onto the range of its
// parameter and is written on release; an edit is written as it is typed. Where recording is on,
// key counts tell a user's edit from the page's own refresh. Later tests take the emitter away, by
// selecting another kind of object or deleting this one, and use the same controls again. This
// constant is initialised before main, so the Qt application is arranged for before a test makes a
// widget.
const auto* const kApp = AddQtTestApplication<QApplication>();

TEST(ParticleSliders, PositionsAndValuesFollowEachRange) {
  // Each row tests two separate mappings: `value` to `position`, and `released` to `written`.
  struct Case {
    int id;
    float value;
    int position;
    int released;
    float written;
  };
  // The position is the value's share of the range in percent, cut to a whole number and held
  // within 0 and 100: 249.9 of 250 is 99.96, so 99, and 9.0 in 0 ... 4 gives 100. Back again it is
  // start plus share: 1 percent of 0.01 ... 10 is 0.01 + 0.0999 = 0.1099, and 70 percent of -5 ...
  // 5 is 2.0.
  const Case cases[] = {
      {1126, 125.0f, 50, 40, 100.0f},  // speed 0 ... 250
      {1136, 5.005f, 50, 100, 10.0f},  // lifetime 0.01 ... 10
      {1141, 850.5f, 50, 0, 1.0f},     // emission 1 ... 1700
      {1143, 0.01f, 0, 50, 90.005f},   // spread 0.01 ... 180
      {1145, 4.0f, 100, 25, 1.0f},     // sizes 0 ... 4
      {1150, 1.0f, 25, 75, 3.0f},      //
      {1149, 9.0f, 100, 10, 0.4f},     // above the range: the end
      {1144, -5.0f, 0, 50, 0.0f},      // gravity -5 ... 5
      {1146, -7.0f, 0, 70, 2.0f},      // below the range: the start
      {1166, 249.9f, 99, 20, 50.0f},   // speed variability: truncated position
      {1169, 0.01f, 0, 1, 0.1099f},    // lifetime variability
      {1163, 2.0f, 50, 50, 2.0f},      // size variability
      {1167, 0.333f, 33, 100, 1.0f},   // colour variability 0 ... 1
      {1165, 0.5f, 50, 10, 0.1f},      // alpha variability
      {1170, 5.0f, 100, 0, -5.0f},     // gravity variability -5 ... 5
  };
  for (const Case& c : cases) {
    const CParticlePage::SliderRange* range = CParticlePage::RangeOf(c.id);
    ASSERT_NE(range, nullptr) << c.id;
    EXPECT_EQ(CParticlePage::PositionOf(*range, c.value), c.position) << c.id;
    EXPECT_NEAR(CParticlePage::ValueAt(*range, c.released), c.written, 1e-4f) << c.id;
  }
  // The wobble sliders have no range: their position is the value.
  EXPECT_EQ(CParticlePage::RangeOf(1147), nullptr);
  EXPECT_EQ(CParticlePage::RangeOf(1154), nullptr);
}

TEST_F(ParticlePageTest, SelectingShowsThePageAndMakesTheFrameTheSelection) {
  // Made after the fixture's own selection, so the frame is selected once more to let this panel
  // receive the transform.
  CTransformPanel transform;
  SelectFrame(particles_);
  EXPECT_EQ(properties_->ShownPage(), page_);
  EXPECT_EQ(page_->Frame(), particles_);
  EXPECT_EQ(page_->System(), system_);
  EXPECT_EQ(transform.Object(), &particles_->m_transform);
  EXPECT_EQ(scene_.m_selectedTransform, &particles_->m_transform);
  EXPECT_EQ(scene_.m_pickedFrame, particles_);
  EXPECT_EQ(scene_.m_selectedSlot, 0);
  EXPECT_EQ(scene_.m_selectionKind, CParticleObject::kTypeCode);
  EXPECT_EQ(Slider(1126)->value(), 8) << "speed 20 of 250";
  EXPECT_EQ(Edit(1138)->text(), "1.0000") << "start gravity direction y";
  // In the frame's properties window at its first width.
  properties_->resize(192, 900);
  properties_->ShowPage(page_);
  // The new width arrives through the event loop, so the image has to wait for the page to be laid
  // out again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page_->width() <= 192; }, 2000));
  SaveShot(properties_.get(), "particle_page_narrow");
}

TEST_F(ParticlePageTest, EachSliderReleasedWritesItsParameter) {
  struct Case {
    int id;
    int position;
    // A plain function pointer; the lambdas capture nothing and convert to it, so each row can
    // name its own field.
    float (*read)(CParticleSystem&);
    float expected;
  };
  // Position 50 of the emission range is 850.5, but the rate is kept as a whole number, so 850 is
  // expected. The two wobble sliders have no range and write the position itself.
  const Case cases[] = {
      {1126, 40, [](CParticleSystem& s) { return s.m_speed; }, 100.0f},
      {1136, 50, [](CParticleSystem& s) { return s.m_lifetime; }, 5.005f},
      {1141, 50, [](CParticleSystem& s) { return static_cast<float>(s.m_rate); }, 850.0f},
      {1143, 50, [](CParticleSystem& s) { return s.m_spread; }, 90.005f},
      {1145, 25, [](CParticleSystem& s) { return s.m_startSize; }, 1.0f},
      {1150, 50, [](CParticleSystem& s) { return s.m_middleSize; }, 2.0f},
      {1149, 75, [](CParticleSystem& s) { return s.m_endSize; }, 3.0f},
      {1144, 70, [](CParticleSystem& s) { return s.m_startGravity; }, 2.0f},
      {1146, 20, [](CParticleSystem& s) { return s.m_endGravity; }, -3.0f},
      {1147, 37, [](CParticleSystem& s) { return s.m_wobbleFrequencySpread; }, 37.0f},
      {1154, 64, [](CParticleSystem& s) { return s.m_wobbleAmplitudeSpread; }, 64.0f},
  };
  for (const Case& c : cases) {
    DragSlider(Slider(c.id), c.position);
    // Checked after the write, so a refresh that maps the stored value back must land on the
    // position where the slider was dropped.
    EXPECT_EQ(Slider(c.id)->value(), c.position) << c.id;
    EXPECT_NEAR(c.read(*system_), c.expected, 1e-3f) << c.id;
  }
  // The gravity strengths reach the vectors along their directions (0, 1, 0).
  EXPECT_FLOAT_EQ(system_->m_startGravityVector.y, 2.0f);
  EXPECT_FLOAT_EQ(system_->m_endGravityVector.y, -3.0f);
}

TEST_F(ParticlePageTest, ReleasingOneVariabilitySliderWritesAllSix) {
  const struct {
    int id;
    int position;
  } set[] = {{1166, 20}, {1169, 50}, {1163, 25}, {1167, 40}, {1165, 60}, {1170, 80}};
  // Moved without a release (keys of the keyboard): nothing is written yet.
  for (const auto& s : set) Slider(s.id)->setValue(s.position);
  // A setValue without a release must leave the emitter alone; the slider already stands at 20
  // here.
  EXPECT_FLOAT_EQ(system_->m_speedVariability, 0.0f);
  // This slider is already at 60, so it is the release that counts. All six are then read: 20
  // percent of 250 is 50, 25 percent of 0 ... 4 is 1, and 80 percent of -5 ... 5 is 3. Slider 1167
  // fills the colour channels and 1165 the alpha.
  DragSlider(Slider(1165), 60);
  EXPECT_FLOAT_EQ(system_->m_speedVariability, 50.0f);
  EXPECT_NEAR(system_->m_lifetimeVariability, 5.005f, 1e-4f);
  EXPECT_FLOAT_EQ(system_->m_sizeVariability, 1.0f);
  EXPECT_FLOAT_EQ(system_->m_colorVariability.r, 0.4f);
  EXPECT_FLOAT_EQ(system_->m_colorVariability.b, 0.4f);
  EXPECT_FLOAT_EQ(system_->m_colorVariability.a, 0.6f);
  EXPECT_FLOAT_EQ(system_->m_gravityVariability, 3.0f);
}

TEST_F(ParticlePageTest, EditsWriteDirectionsAndBoxButRefreshesWriteNothing) {
  // With recording on, a refresh mistaken for an edit would leave a key, which the count below
  // would show.
  SetAnimationRecording(true);
  page_->Refresh();
  EXPECT_EQ(KeyCount(system_->m_startGravityTrack), 0) << "the page's own writes are no edits";
  // Set directly in the field so that the vector differs from the direction: 2 x 0.5 gives the 1.0
  // expected below.
  system_->m_startGravity = 2.0f;
  Edit(1137)->setFocus();
  QTest::keyClick(Edit(1137), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Edit(1137), "0.5");
  EXPECT_FLOAT_EQ(system_->m_startGravityDirection.x, 0.5f);
  EXPECT_FLOAT_EQ(system_->m_startGravityVector.x, 1.0f) << "strength 2 x direction";
  EXPECT_FLOAT_EQ(system_->m_endGravityDirection.y, 1.0f) << "both directions are read";
  // Only the start direction was typed, yet both tracks get keys, because one edit reads and
  // writes both gravities. The exact count is left open, since each typed character is an edit of
  // its own.
  EXPECT_GT(KeyCount(system_->m_startGravityTrack), 0);
  EXPECT_GT(KeyCount(system_->m_endGravityTrack), 0);

  const struct {
    int id;
    const char* typed;
    float D3DVECTOR::*axis;
  } box[] = {{1129, "3", &D3DVECTOR::x}, {1130, "-1.5", &D3DVECTOR::y}, {1131, "*", &D3DVECTOR::z}};
  // A start value of 9 tells a written 0 from an untouched field: "*" is no number, so z must go
  // from 9 to 0.
  system_->m_boxSize = {9.0f, 9.0f, 9.0f};
  for (const auto& b : box) {
    Edit(b.id)->setFocus();
    QTest::keyClick(Edit(b.id), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Edit(b.id), b.typed);
    EXPECT_FLOAT_EQ(system_->m_boxSize.*(b.axis), std::atof(b.typed)) << b.id;
  }
}

TEST_F(ParticlePageTest, DefaultZeroesTheDirectionsWithoutAKeyAndKeepsTheStrengths) {
  DragSlider(Slider(1144), 80);
  DragSlider(Slider(1146), 30);
  // Switched on after the two drags, so their writes add no keys and the counts taken next belong
  // to the button alone.
  SetAnimationRecording(true);
  const int start_keys = KeyCount(system_->m_startGravityTrack);
  const int end_keys = KeyCount(system_->m_endGravityTrack);
  QTest::mouseClick(Child<QPushButton>(page_, 1133), Qt::LeftButton);
  EXPECT_FLOAT_EQ(system_->m_startGravity, 3.0f);
  EXPECT_FLOAT_EQ(system_->m_endGravity, -2.0f);
  // The strengths stay at 3 and -2, but a vector is strength times direction, so zero directions
  // make both vectors zero.
  for (const D3DVECTOR* v : {&system_->m_startGravityDirection, &system_->m_endGravityDirection,
                             &system_->m_startGravityVector, &system_->m_endGravityVector}) {
    EXPECT_FLOAT_EQ(v->x, 0.0f);
    EXPECT_FLOAT_EQ(v->y, 0.0f);
    EXPECT_FLOAT_EQ(v->z, 0.0f);
  }
  EXPECT_EQ(KeyCount(system_->m_startGravityTrack), start_keys);
  EXPECT_EQ(KeyCount(system_->m_endGravityTrack), end_keys);
  EXPECT_EQ(Edit(1138)->text(), "0.0000");
  EXPECT_EQ(Edit(1151)->text(), "0.0000");
}

TEST_F(ParticlePageTest, SwatchesOpenThePickerOnTheirColourAndShowIt) {
  // Exists before the swatch is clicked, since the click is expected to show this very window.
  CColorPickerDlg picker;
  system_->m_middleColor = {0.0f, 1.0f, 0.0f, 0.5f};
  system_->m_endColor = {0.0f, 0.0f, 1.0f, 1.0f};
  page_->Refresh();
  SaveShot(page_, "particle_page_colours");
  // The start colour is not set by the test, so the first entry is what a new emitter begins with.
  const struct {
    int id;
    QRgb shown;
  } swatches[] = {{1128, qRgb(255, 128, 0)}, {1132, qRgb(0, 255, 0)}, {1065, qRgb(0, 0, 255)}};
  for (const auto& s : swatches) {
    auto* swatch = Child<CColorSwatch>(page_, s.id);
    const QImage image = swatch->grab().toImage();
    // The mask drops the alpha byte, because the middle colour is half transparent and only red,
    // green and blue are compared. The centre pixel keeps clear of the swatch's edge.
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xffffffu, s.shown & 0xffffffu)
        << s.id;
  }
  SetAnimationRecording(true);
  QTest::mouseClick(Child<CColorSwatch>(page_, 1132), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isVisible(); }, 2000));
  // An alpha of 0.5 is 127.5 of 255, which the picker shows rounded up to 128.
  EXPECT_EQ(Child<QLineEdit>(&picker, 1025)->text(), "128") << "alpha of the middle colour";
  // The picker writes into the middle colour (kind 2), which records a key.
  static_cast<CColorTarget*>(system_)->SetColor(CParticleSystem::kMiddleColor, 0xff102030u);
  // The packed colour has alpha in its top byte and red next: 0xff102030 holds red 0x10, which is
  // 16, so 16/255 is about 0.0627.
  EXPECT_NEAR(system_->m_middleColor.r, 16 / 255.0f, 1e-4f);
  EXPECT_GT(KeyCount(system_->m_middleColorTrack), 0);
}

TEST_F(ParticlePageTest, AnotherKindOfObjectLeavesThePageWithoutAnEmitter) {
  // The page is taken off first, so the ShownPage check below shows that selecting a text object
  // does not bring it back.
  properties_->ShowPage(nullptr);
  SelectFrame(text_);
  EXPECT_EQ(page_->Frame(), nullptr);
  EXPECT_EQ(page_->System(), nullptr);
  EXPECT_NE(properties_->ShownPage(), page_);
  // Its handlers then do nothing.
  const float speed = system_->m_speed;
  // Shown by hand, so that the mouse can reach the controls although nothing is bound to them.
  page_->show();
  DragSlider(Slider(1126), 90);
  QTest::mouseClick(Child<QPushButton>(page_, 1133), Qt::LeftButton);
  EXPECT_FLOAT_EQ(system_->m_speed, speed);
  // The button would have set this to 0 if the page still held the emitter; 1 is the initial
  // direction.
  EXPECT_FLOAT_EQ(system_->m_startGravityDirection.y, 1.0f);
}

TEST_F(ParticlePageTest, DeletingTheObjectDropsTheBinding) {
  SaveShot(page_, "particle_page_bound");
  // Deletes the frame together with its emitter. particles_ and system_ dangle from here on, so
  // the rest of the test asks the page only.
  scene_.m_objects[0].reset();
  EXPECT_EQ(page_->Frame(), nullptr);
  EXPECT_EQ(page_->System(), nullptr);
  // The timer and the handlers go on without it.
  auto* live = Child<QLabel>(page_, 1153);
  const QString shown = live->text();
  // Moves the scene time on so that a page still bound could show a change. The wait below is
  // meant to run out: the label must keep its text through three refresh periods.
  scene_.m_time = 4.0f;
  EXPECT_FALSE(
      QTest::qWaitFor([&] { return live->text() != shown; }, 3 * CParticlePage::kRefreshMs));
  // No check follows. The release and the click only have to run through their handlers with no
  // emitter behind the page.
  DragSlider(Slider(1141), 10);
  QTest::mouseClick(Child<QPushButton>(page_, 1134), Qt::LeftButton);
}

}  // namespace
