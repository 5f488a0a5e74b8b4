// The transform panel: what each row's edits write, the refresh, the spin on the focused
// edit, no transform ("-", typing changes nothing), keys while recording, and the
// transform destroyed while the panel shows it.
#include <cstring>

#include "engine/objects/anim_transform.h"
#include "editor/number_edit.h"
#include "engine/scene/frame.h"
#include "tests/editor_panels/panels_fixture.h"

namespace {

using Row = CTransformPanel::Row;

// Binds the panel to the transform of a frame that stands outside the scene and checks both
// directions: typed text and spin steps reach the fields, and changes made to the fields come back
// through the panel's periodic refresh. The frame owns the transform, so resetting the frame
// destroys what the panel shows. Focus decides much of the outcome, because a refresh leaves the
// focused edit alone and the spin acts on that edit only; the tests therefore set or clear it on
// purpose.
class TransformPanel : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    frame = std::make_unique<CFrame>("Buoy");
    t = &frame->m_transform;
    // Three different numbers, so that mixed-up axes would show in the row's text.
    t->m_position = {1.0f, 2.0f, 3.0f};
    t->m_scale = {2.0f, 2.0f, 2.0f};
    t->m_rotateAround = {0.0f, 5.0f, 0.0f};
    transform->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(transform.get()));
    // A shown window puts the focus on its first edit, which a refresh then spares.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    // Bound only after the focus is cleared, so that this first fill reaches every edit.
    transform->SetObject(t);
  }
  QStringList RowText(int row) const {
    QStringList texts;
    for (int axis = 0; axis < 3; ++axis) texts << transform->Edit(row, axis)->text();
    return texts;
  }

  std::unique_ptr<CFrame> frame;
  // Points into `frame` and is valid only until that is reset.
  CAnimTransform* t = nullptr;
};

TEST_F(TransformPanel, ShowsTheTransform) {
  EXPECT_EQ(transform->objectName(), "14406");
  EXPECT_EQ(RowText(Row::kPosition), QStringList({"1.0000", "2.0000", "3.0000"}));
  EXPECT_EQ(RowText(Row::kScale), QStringList({"2.0000", "2.0000", "2.0000"}));
  EXPECT_EQ(RowText(Row::kWorldRotation), QStringList({"0.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(RowText(Row::kSetDirection), QStringList({"0.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(RowText(Row::kPivot), QStringList({"0.0000", "5.0000", "0.0000"}));
  EXPECT_FLOAT_EQ(t->m_direction.z, 1.0f) << "filling the direction row is no edit";
  // Written straight into the field without telling the panel, so only its own refresh can bring
  // the new numbers into the row; hence the wait.
  t->m_position = {7.0f, 8.0f, 9.0f};
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return RowText(Row::kPosition) == QStringList({"7.0000", "8.0000", "9.0000"});
      },
      2000));
}

TEST_F(TransformPanel, EachRowWritesItsField) {
  // The cases share one transform, so each expected vector includes the edits before it: position
  // x becomes 4 in the first case and is still 4 when z is typed in the second.
  struct {
    int row;
    int axis;
    const char* typed;
    D3DXVECTOR3 CAnimTransform::*field;
    D3DXVECTOR3 stored;
  } const cases[] = {
      {Row::kPosition, 0, "4", &CAnimTransform::m_position, {4.0f, 2.0f, 3.0f}},
      {Row::kPosition, 2, "-1.5", &CAnimTransform::m_position, {4.0f, 2.0f, -1.5f}},
      {Row::kScale, 1, "3", &CAnimTransform::m_scale, {2.0f, 3.0f, 2.0f}},
      {Row::kScale, 0, "0", &CAnimTransform::m_scale, {1.0f, 3.0f, 2.0f}},  // 0 keeps 1
      {Row::kWorldRotation, 1, "0.5", &CAnimTransform::m_worldRotation, {0.0f, 0.5f, 0.0f}},
      {Row::kLocalRotation, 2, "0.25", &CAnimTransform::m_localRotation, {0.0f, 0.0f, 0.25f}},
      {Row::kPivot, 0, "9", &CAnimTransform::m_rotateAround, {9.0f, 5.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    TypeInto(transform->Edit(c.row, c.axis), c.typed);
    const D3DXVECTOR3& v = (*t).*(c.field);
    EXPECT_FLOAT_EQ(v.x, c.stored.x) << c.row << "/" << c.axis;
    EXPECT_FLOAT_EQ(v.y, c.stored.y) << c.row << "/" << c.axis;
    EXPECT_FLOAT_EQ(v.z, c.stored.z) << c.row << "/" << c.axis;
  }
  // The test never sets these flags itself; typing into the two rotation rows has to switch them
  // on.
  EXPECT_EQ(t->m_worldRotationOn, 1);
  EXPECT_EQ(t->m_localRotationOn, 1);
  // "Set Dir.": yaw a quarter turn faces the transform along +x.
  TypeInto(transform->Edit(Row::kSetDirection, 0), "1.5707964");
  // The sine of the typed angle is 1 and its cosine is almost 0, but not exactly in float, so the
  // check needs a tolerance.
  EXPECT_NEAR(t->m_direction.x, 1.0f, 1e-5f);
  EXPECT_NEAR(t->m_direction.z, 0.0f, 1e-5f);
  EXPECT_NEAR(t->m_up.y, 1.0f, 1e-5f);
}

TEST_F(TransformPanel, SpinStepsTheFocusedEditOnly) {
  CSpinButton* spin = transform->findChild<CSpinButton*>("1196");
  ASSERT_NE(spin, nullptr);
  // SetUp waited only until the window was exposed. The focus checks below need it active as well.
  transform->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(transform.get()));
  // One step up is 0.5 for position and pivot (2.0 to 2.5, 5.0 to 5.5) and 0.1 for the other rows
  // (scale 2.0 to 2.1).
  struct {
    int row;
    int axis;
    const char* shown;
  } const cases[] = {{Row::kPosition, 1, "2.5000"},      {Row::kPivot, 1, "5.5000"},
                     {Row::kScale, 2, "2.1000"},         {Row::kWorldRotation, 0, "0.1000"},
                     {Row::kLocalRotation, 0, "0.1000"}, {Row::kSetDirection, 0, "0.1000"}};
  for (const auto& c : cases) {
    QLineEdit* edit = transform->Edit(c.row, c.axis);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    spin->stepBy(1);  // up
    EXPECT_EQ(edit->text(), c.shown) << c.row;
  }
  EXPECT_FLOAT_EQ(t->m_position.y, 2.5f);
  EXPECT_FLOAT_EQ(t->m_scale.z, 2.1f);
  // With the focus elsewhere the spin changes nothing.
  QApplication::focusWidget()->clearFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == nullptr; }, 2000));
  const D3DXVECTOR3 before = t->m_position;
  spin->stepBy(1);
  EXPECT_FLOAT_EQ(t->m_position.y, before.y);
  // This edit had the focus last, so its unchanged text shows that the spin does not fall back on
  // the last edit used.
  EXPECT_EQ(RowText(Row::kSetDirection)[0], "0.1000");
}

TEST_F(TransformPanel, WithoutATransformEveryEditShowsADashAndTypingChangesNothing) {
  transform->SetObject(nullptr);
  for (int row = 0; row < CTransformPanel::kRows; ++row)
    EXPECT_EQ(RowText(row), QStringList({"-", "-", "-"})) << row;
  TypeInto(transform->Edit(Row::kPosition, 0), "42");
  // SetObject(nullptr) only unbinds the panel; the transform still exists and must keep the x from
  // SetUp.
  EXPECT_FLOAT_EQ(t->m_position.x, 1.0f);
  // Two refresh periods give the timer time to run while the edit still has the focus. The refresh
  // must skip "42" there and keep the dash in the edit beside it.
  QTest::qWait(2 * CTransformPanel::kRefreshMs);
  EXPECT_EQ(transform->Edit(Row::kPosition, 0)->text(), "42") << "the focused edit is spared";
  EXPECT_EQ(transform->Edit(Row::kPosition, 1)->text(), "-");
}

TEST_F(TransformPanel, EditsKeyTheTransformWhileRecording) {
  // The key's frame is time times key rate: 3.0 x 6 = 18, the frame each lookup below asks for.
  RecordAt(3.0f);  // frame 18
  TypeInto(transform->Edit(Row::kPosition, 0), "6");
  TypeInto(transform->Edit(Row::kScale, 0), "4");
  TypeInto(transform->Edit(Row::kSetDirection, 0), "0.5");
  const std::uint8_t* position = KeyAt(t->m_positionTrack, 18);
  ASSERT_NE(position, nullptr);
  D3DVECTOR v{};
  // The vector starts 8 bytes into the key. It is copied out because a byte pointer need not be
  // aligned for floats.
  std::memcpy(&v, position + 8, sizeof v);
  EXPECT_FLOAT_EQ(v.x, 6.0f);
  // Only x was typed, but the key holds the whole vector, so y is the 2 from SetUp.
  EXPECT_FLOAT_EQ(v.y, 2.0f);
  EXPECT_NE(KeyAt(t->m_scaleTrack, 18), nullptr);
  EXPECT_NE(KeyAt(t->m_directionTrack, 18), nullptr);
  // A typed direction sets both the direction and the up vector, so both tracks need a key at this
  // frame or playback would have only half of the orientation.
  EXPECT_NE(KeyAt(t->m_upTrack, 18), nullptr);
}

TEST_F(TransformPanel, TransformDestroyedWhileShown) {
  // No SetObject call follows: the panel has to drop its pointer through the transform's
  // destruction alone. `t` is dangling from here on.
  frame.reset();
  EXPECT_EQ(transform->Object(), nullptr);
  for (int row = 0; row < CTransformPanel::kRows; ++row)
    EXPECT_EQ(RowText(row), QStringList({"-", "-", "-"})) << row;
  TypeInto(transform->Edit(Row::kPivot, 2), "1");
  // Nothing is checked after this. The point is that typing and two refresh periods run without a
  // transform to write to or read from.
  QTest::qWait(2 * CTransformPanel::kRefreshMs);
}

TEST_F(TransformPanel, Screenshot) {
  t->m_worldRotation = {0.0f, 0.25f, 0.0f};
  // The grab must wait for the refresh, or the image would still show the old rotation.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return transform->Edit(Row::kWorldRotation, 1)->text() == "0.2500"; }, 2000));
  SaveShot(transform.get(), "editor_transform_panel.png");
}

}  // namespace
