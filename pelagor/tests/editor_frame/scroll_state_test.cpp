/*
 * Sends scroll codes to the scroll helpers and compares the wanted position, the current position
 * and the place of the child widget. Line and page steps change the wanted position; the end of a
 * scroll brings the current one up to it and moves the contents by the difference, while a thumb
 * code does both at once. The bar's end is the content height less the window height, so a change
 * of either can force the positions back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include "editor/scroll_state.h"
#include "tests/support/qt_test_application.h"

namespace {

// The Qt application is made once, in number_edit_test.cpp.

// A window 100 high over 400 of content: the bar's end is 300.
class Scrolling : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 100);
    child = new QWidget(&window);
    child->setGeometry(0, 0, 200, 400);
    window.show();  // the contents of a hidden window do not move
    SetupScrollBar(&window, current, wanted, QRect(0, 0, 200, 400), &bar);
  }
  QWidget window;
  QWidget* child = nullptr;
  QScrollBar bar{Qt::Vertical};
  int current = 0;
  int wanted = 0;
};

TEST_F(Scrolling, SetupShowsTheBarOnlyForContentTallerThanTheWindow) {
  EXPECT_FALSE(bar.isHidden());
  EXPECT_EQ(bar.maximum(), 300);
  EXPECT_EQ(bar.pageStep(), 100);
  QScrollBar short_bar(Qt::Vertical);
  int c = 0, w = 0;
  // Content of 80 fits in the window's 100, so the range is empty and the bar goes away.
  SetupScrollBar(&window, c, w, QRect(0, 0, 200, 80), &short_bar);
  EXPECT_TRUE(short_bar.isHidden());
  EXPECT_EQ(short_bar.maximum(), 0);
}

TEST_F(Scrolling, VerticalStepsMoveTheWantedPositionAndScrollWhenTheScrollEnds) {
  struct Step {
    int code;
    int thumb;
    int wanted;   // after the message
    int current;  // after the message
  };
  // Each row starts from the state the row before left. A line and a page both move 12. After the
  // thumb at 295 a line would reach 307 and stops at 300. Top and bottom act like the end of a
  // scroll: top leaves 288, it does not go to 0.
  const Step steps[] = {
      {kSbLineDown, 0, 12, 0},      {kSbPageDown, 0, 24, 0},    {kSbEndScroll, 0, 24, 24},
      {kSbLineUp, 0, 12, 24},       {kSbLineUp, 0, 0, 24},      {kSbEndScroll, 0, 0, 0},
      {kSbThumbTrack, 0, 295, 295}, {kSbLineDown, 0, 300, 295}, {kSbLineDown, 0, 300, 295},
      {kSbBottom, 0, 300, 300},     {kSbLineUp, 0, 288, 300},   {kSbTop, 0, 288, 288},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i);
    const int thumb = s.code == kSbThumbTrack ? 295 : 0;
    EXPECT_EQ(HandleScrollMessage(&window, kWmVScroll, s.code, current, wanted, &bar, thumb), 1);
    EXPECT_EQ(wanted, s.wanted);
    EXPECT_EQ(current, s.current);
    EXPECT_EQ(child->y(), -current);  // the contents moved by what was scrolled
  }
}

TEST_F(Scrolling, HorizontalStepsAreTwoAndStopAtTheEnds) {
  QScrollBar hbar(Qt::Horizontal);
  hbar.setRange(0, 30);
  int c = 0, w = 10;
  EXPECT_EQ(HandleScrollMessage(&window, kWmHScroll, kSbLineUp, c, w, &hbar), 123);
  EXPECT_EQ(w, 10);  // below 20: unchanged
  w = 29;
  HandleScrollMessage(&window, kWmHScroll, kSbLineDown, c, w, &hbar);
  // 29 + 2 would be 31; the bar's maximum holds it at 30.
  EXPECT_EQ(w, 30);
  HandleScrollMessage(&window, kWmHScroll, kSbLineDown, c, w, &hbar);
  EXPECT_EQ(w, 30);
  HandleScrollMessage(&window, kWmHScroll, kSbLineUp, c, w, &hbar);
  EXPECT_EQ(w, 28);
  HandleScrollMessage(&window, kWmHScroll, kSbEndScroll, c, w, &hbar);
  EXPECT_EQ(c, 28);
  EXPECT_EQ(child->x(), -28);
  // A message that is neither scroll message returns 1 and changes nothing.
  EXPECT_EQ(HandleScrollMessage(&window, 0x0100, kSbLineUp, c, w, &hbar), 1);
  EXPECT_EQ(w, 28);
}

TEST_F(Scrolling, ShrinkingContentClampsTheCurrentPositionAndScrollsBack) {
  current = wanted = 250;
  // Placed by hand to match the preset position, because scrolling moves the contents by a
  // difference: 250 to 200 shifts them from -250 to -200.
  child->move(0, -250);
  SetupScrollBar(&window, current, wanted, QRect(0, 0, 200, 300), &bar);
  EXPECT_EQ(current, 200);
  EXPECT_EQ(wanted, 200);
  EXPECT_EQ(child->y(), -200);
}

TEST_F(Scrolling, ScrollStateUsesItsLineStepsAndIgnoresOtherMessages) {
  CScrollState state(&window, &bar, nullptr);
  state.m_contentHeight = 400;
  state.m_lineStepY = 20;
  // OnSize works out the range from the content height, so that is set first: 400 - 100 = 300.
  state.OnSize();
  EXPECT_EQ(bar.maximum(), 300);
  EXPECT_EQ(state.OnScroll(0x0100, kSbLineDown), 0);
  EXPECT_EQ(state.OnScroll(kWmVScroll, kSbLineDown), 1);
  EXPECT_EQ(state.m_wantedY, 20);
  state.OnScroll(kWmVScroll, kSbLineUp);
  EXPECT_EQ(state.m_wantedY, 0);  // the step is not below the wanted position: back to 0
  state.OnScroll(kWmVScroll, kSbThumbPosition, 290);
  EXPECT_EQ(state.m_currentY, 290);
  // From 290 a step of 20 would reach 310, so it stops at 300.
  state.OnScroll(kWmVScroll, kSbLineDown);
  EXPECT_EQ(state.m_wantedY, 300);
  state.OnScroll(kWmVScroll, kSbEndScroll);
  EXPECT_EQ(state.m_currentY, 300);
  EXPECT_EQ(child->y(), -300);
  window.resize(200, 250);  // a taller window: the end comes nearer
  // The new end is 400 - 250 = 150. Both positions drop to it, and the contents come back from
  // -300 without any scroll message.
  state.OnSize();
  EXPECT_EQ(state.m_currentY, 150);
  EXPECT_EQ(state.m_wantedY, 150);
  EXPECT_EQ(child->y(), -150);
}

}  // namespace
