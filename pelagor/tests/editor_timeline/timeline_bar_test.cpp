// The timeline bar: key rate, marker time and its limits, the ruler, the time edit, the
// up-down control and "Anim Setup"; and a scene animated through the bar.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "editor/anim_setup.h"
#include "editor/editor_commands.h"
#include "editor/number_edit.h"
#include "tests/editor_timeline/timeline_fixture.h"
#include "engine/scenefile/scene_file.h"

namespace {

using namespace track_view;

TEST_F(TimelineTest, KeyRateIsClampedForDisplayOnly) {
  struct Case {
    float rate;
    int fps;
  };
  for (const Case c : {Case{0.5f, 1}, Case{250.0f, 100}, Case{6.0f, 6}, Case{7.9f, 7}}) {
    SCOPED_TRACE(c.rate);
    scene->m_keyRate = c.rate;
    view->SetKeyRate(&scene->m_keyRate);
    EXPECT_EQ(scene->m_keyRate, c.rate);  // the scene's keys keep their meaning
    EXPECT_EQ(view->m_framesPerSecond, c.fps);
    EXPECT_EQ(view->m_pixelsPerSecond, c.fps * kCellWidth);
    EXPECT_FLOAT_EQ(scene->m_stepLength, 1.0f / static_cast<float>(c.fps));
  }
}

TEST_F(TimelineTest, MarkerMaximaReachTheEndOfTheClip) {
  struct Case {
    float rate, length;
    int frames;
    float max;
  };
  const Case cases[] = {
      {6, 30, 180, 30.0f}, {7, 30, 210, 30.0f}, {6, 10.5f, 63, 10.5f}, {4, 2.9f, 11, 2.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    scene->m_keyRate = c.rate;
    scene->m_length = c.length;
    view->SetKeyRate(&scene->m_keyRate);
    EXPECT_EQ(view->m_frameCount, c.frames);
    view->SetTime(0.0f, true);
    view->SetTime(1.0e6f, true);
    EXPECT_FLOAT_EQ(view->GetTime(), c.max);
    EXPECT_FLOAT_EQ(scene->m_time, c.max);
    view->SetTime(-4.0f, true);
    EXPECT_EQ(view->GetTime(), 0.0f);
  }
}

TEST_F(TimelineTest, SameKeyFrameChangesNothing) {
  scene->m_keyRate = 6;
  scene->m_length = 30;
  view->SetKeyRate(&scene->m_keyRate);
  view->SetTime(1.0f, true);
  scene->m_time = 9.0f;
  view->SetTime(1.1f, true);  // frame 6 as well
  EXPECT_FLOAT_EQ(view->GetTime(), 1.0f);
  EXPECT_FLOAT_EQ(scene->m_time, 9.0f);
}

TEST_F(TimelineTest, RulerPixelsAtKeyRateSix) {
  scene->m_keyRate = 6;
  scene->m_length = 30;
  view->ResetTracks(1);
  view->SetTime(2.5f, true);  // frame 15
  bar->repaint();
  const QImage img = BarImage();
  Shot(bar.get(), "timeline_bar_rate6");
  // Second lines every 36 pixels from x = 120; the marker at the centre of frame 15's cell.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(img.pixel(120 + 36 * i, 1), qRgb(0, 0, 0));
    EXPECT_NE(img.pixel(120 + 36 * i + 20, 1), qRgb(0, 0, 0));
  }
  const QRgb marker = img.pixel(120 + 6 * 15 + 3, 1);
  EXPECT_EQ(qRed(marker), 0xDD);
  EXPECT_EQ(qBlue(marker), 0);
  // Half-second ticks (raised: white, then 0x998899) only above 6 frames a second.
  const QRgb dark = qRgb(0x99, 0x88, 0x99);
  for (int x = 121; x < 400; ++x) EXPECT_NE(img.pixel(x, 12), dark) << x;
  scene->m_keyRate = 7;
  view->SetKeyRate(&scene->m_keyRate);
  bar->repaint();
  const QImage seven = BarImage();
  EXPECT_EQ(seven.pixel(120 + 42 - 21, 12), qRgb(255, 255, 255));
  EXPECT_EQ(seven.pixel(120 + 42 - 21 + 1, 12), dark);
  Shot(bar.get(), "timeline_bar_rate7");
}

TEST_F(TimelineTest, RulerPressDragUpDownAndEdit) {
  scene->m_keyRate = 6;
  scene->m_length = 30;
  view->ResetTracks(1);
  view->SetTime(0.0f, true);
  // Press at frame 12, drag to frame 18.
  QTest::mousePress(bar.get(), Qt::LeftButton, {}, {120 + 12 * 6 + 2, 10});
  EXPECT_FLOAT_EQ(scene->m_time, 2.0f);
  EXPECT_EQ(bar->TimeEdit()->text(), "2.00");
  QMouseEvent move(QEvent::MouseMove, QPointF(120 + 18 * 6 + 2, 10),
                   bar->mapToGlobal(QPointF(120 + 18 * 6 + 2, 10)), Qt::NoButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(bar.get(), &move);
  QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, {120 + 18 * 6 + 2, 10});
  EXPECT_FLOAT_EQ(scene->m_time, 3.0f);
  // The up arrow moves one key frame on.
  auto* spin = bar->findChild<CSpinButton*>("1167");
  ASSERT_NE(spin, nullptr);
  spin->stepBy(1);
  EXPECT_NEAR(view->GetTime(), 3.0f + 1.0f / 6.0f, 1e-5);
  // Typing a time sets the scene clock.
  bar->TimeEdit()->setText("4.5");
  EXPECT_FLOAT_EQ(scene->m_time, 4.5f);
  // The engine's clock moves the marker and rewrites the edit.
  scene->m_time = 6.0f;
  TheSceneHooks().editor.update_timeline_time(6.0f);
  EXPECT_FLOAT_EQ(view->GetTime(), 6.0f);
  EXPECT_EQ(bar->TimeEdit()->text(), "6.00");
}

// The clock steps between the user's keys: what is typed stays as typed, and the edit takes
// the clock's time again once the typing is done.
TEST_F(TimelineTest, TheClockLeavesTheTimeEditAloneWhileTheUserTypes) {
  scene->m_keyRate = 6;
  scene->m_length = 30;
  view->ResetTracks(1);
  view->SetTime(0.0f, true);
  bar->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
  QLineEdit* edit = bar->TimeEdit();
  edit->setFocus();
  edit->selectAll();
  const auto step = [this] { TheSceneHooks().editor.update_timeline_time(scene->m_time); };
  for (const char key : std::string("12")) {
    QTest::keyClick(edit, key);
    step();
  }
  EXPECT_EQ(edit->text(), "12");
  EXPECT_FLOAT_EQ(scene->m_time, 12.0f);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), "12.00");
  // Done typing, the edit follows the clock again, even with the focus still in it.
  scene->m_time = 13.0f;
  step();
  EXPECT_EQ(edit->text(), "13.00");
}

TEST_F(TimelineTest, ProjectSequenceModeTimes) {
  CProject& project = TheProject();
  view->ShowSceneRows();
  scene->m_length = 60;
  project.m_time = 0.0f;
  scene->m_time = 0.0f;
  // Typing sets the current scene's clock, not the project's.
  bar->TimeEdit()->setText("2.5");
  EXPECT_FLOAT_EQ(scene->m_time, 2.5f);
  EXPECT_FLOAT_EQ(project.m_time, 0.0f);
  // Dragging the ruler does nothing after the press.
  QTest::mousePress(bar.get(), Qt::LeftButton, {}, {120 + 10 * 6 + 2, 10});
  const float pressed = view->GetTime();
  QMouseEvent move(QEvent::MouseMove, QPointF(400, 10), bar->mapToGlobal(QPointF(400, 10)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(bar.get(), &move);
  QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, {400, 10});
  EXPECT_FLOAT_EQ(view->GetTime(), pressed);
  EXPECT_TRUE(TheProjectHooks().track_view_shows_project());
  view->ResetTracks(1);
}

// Answers the modal "Anim Setup" dialog: types the fields given (null: untouched), clicks OK.
void AnswerAnimSetup(const char* keys, const char* seconds) {
  QTimer::singleShot(0, [keys, seconds] {
    auto* dialog = qobject_cast<CAnimSetupDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (keys) dialog->findChild<QLineEdit*>("1171")->setText(keys);
    if (seconds) dialog->findChild<QLineEdit*>("1172")->setText(seconds);
    if (!keys) SaveShot(dialog, "anim_setup");
    QTest::mouseClick(dialog->findChild<QPushButton*>("1"), Qt::LeftButton);
  });
}

TEST_F(TimelineTest, AnimSetup) {
  struct Case {
    const char* keys;
    const char* seconds;
    float rate, length;
  };
  const Case cases[] = {
      {nullptr, nullptr, 6.0f, 30.0f},  // OK at once keeps every value
      {"0", "0", 1.0f, 0.1f},
      {"500", "40000", 100.0f, 32000.0f},
      {"12abc", "7.5x", 12.0f, 7.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys ? c.keys : "untouched");
    scene->m_keyRate = 6;
    scene->m_length = 30;
    scene->m_playMode = CTimelineClock::kPlayLoop;
    view->ResetTracks(1);
    AnswerAnimSetup(c.keys, c.seconds);
    bar->findChild<QPushButton*>("1174")->click();
    EXPECT_FLOAT_EQ(scene->m_keyRate, c.rate);
    EXPECT_FLOAT_EQ(scene->m_length, c.length);
    EXPECT_EQ(scene->m_playMode, CTimelineClock::kPlayLoop);
    EXPECT_EQ(view->m_frameCount, static_cast<int>(c.rate * c.length));
  }
  // The editor's animation "Setup" command opens the same dialog.
  AnswerAnimSetup("8", "12");
  TheEditorCommands().OnAnimSetup();
  EXPECT_FLOAT_EQ(scene->m_keyRate, 8.0f);
  EXPECT_FLOAT_EQ(scene->m_length, 12.0f);
}

TEST_F(TimelineTest, SceneAnimatedThroughTheBarKeepsItsKeysOverSaveAndLoad) {
  scene->m_keyRate = 6;
  scene->m_length = 30;
  view->ResetTracks(1);
  SetAnimationRecording(true);
  // Keys recorded at times chosen on the ruler: frames 6, 12 and 30.
  for (int frame : {6, 12, 30}) {
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, {120 + frame * 6 + 1, 10});
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, {120 + frame * 6 + 1, 10});
    scene->SetFogStart(static_cast<float>(frame));
  }
  SetAnimationRecording(false);
  view->repaint();
  const QImage img = ViewImage();
  ASSERT_NE(scene->m_fogStartTrack.Keys(), nullptr);
  for (int frame : {6, 12, 30}) {
    EXPECT_NE(scene->m_fogStartTrack.Keys()->GetKey(frame), nullptr) << frame;
    EXPECT_TRUE(IsKeyColour(img.pixel(Cell(frame, 4, view->m_firstFrame)))) << frame;
  }
  Shot(bar.get(), "timeline_recorded");
  // Played back through the transport: the end key's value.
  QTest::keyClick(view, Qt::Key_End);
  EXPECT_FLOAT_EQ(scene->m_time, 30.0f);
  std::string pattern = (std::filesystem::temp_directory_path() / "timeline_XXXXXX").string();
  char* dir = mkdtemp(pattern.data());
  ASSERT_NE(dir, nullptr);
  const std::string path = std::string(dir) + "/animated.scn";
  ASSERT_EQ(scene_file::SaveToFile(*scene, path.c_str()), 1);
  CScene loaded;
  loaded.NewScene();
  ASSERT_EQ(scene_file::LoadFromFile(loaded, path.c_str()), 1);
  for (int frame : {6, 12, 30}) EXPECT_NE(loaded.m_fogStartTrack.Keys()->GetKey(frame), nullptr);
  EXPECT_EQ(loaded.m_fogStartTrack.Keys()->Count(), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
