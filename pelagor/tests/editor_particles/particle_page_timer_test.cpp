// The particle page's timer on Qt's own window system (focus there does not depend on the
// other windows of a shared display): the live count, the refreshes while the scene plays
// and the slider that has the focus.
#include "tests/editor_particles/particle_page_fixture.h"
#include "tests/support/qt_test_application.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

TEST_F(ParticlePageTest, TheLiveCountAndRefreshesRunWhileShownAndSpareTheFocusedSlider) {
  for (int i = 0; i < 50; ++i) system_->Step(0.02f);
  ASSERT_GT(system_->m_liveCount, 0);
  auto* live = Child<QLabel>(page_, 1153);
  const QString count = QString::number(system_->m_liveCount);
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->text() == count; }, 2000));
  SaveShot(page_, "particle_page_running");
  QTest::mouseClick(Child<QPushButton>(page_, 1134), Qt::LeftButton);  // "Reset"
  system_->Step(0.0f);
  EXPECT_EQ(system_->m_liveCount, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->text() == "0"; }, 2000));

  // The scene plays: the page follows the emitter, but not into the focused slider.
  properties_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(properties_.get()));
  Slider(1126)->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Slider(1126)->hasFocus(); }, 2000));
  system_->m_speed = 250.0f;
  system_->m_lifetime = 10.0f;
  scene_.m_time = 1.5f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Slider(1136)->value() == 100; }, 2000));
  EXPECT_EQ(Slider(1126)->value(), 8);

  // A hidden page neither counts nor refreshes.
  properties_->ShowPage(nullptr);
  ASSERT_FALSE(page_->isVisible());
  system_->m_lifetime = 0.01f;
  scene_.m_time = 2.5f;
  EXPECT_FALSE(
      QTest::qWaitFor([&] { return Slider(1136)->value() != 100; }, 3 * CParticlePage::kRefreshMs));
}

}  // namespace
