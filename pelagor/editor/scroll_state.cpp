/*
 * Keeps a scroll bar and the contents of a window in step, through two positions: wanted and
 * current. Line and page steps move only wanted, thumb codes move both at once, and the remaining
 * codes bring current to wanted. Downward steps are limited by the bar's maximum, so a setup has
 * to run before them and again after the window or content size changes. The free functions work
 * on positions the caller owns, while CScrollState holds its own pair for each direction.
 */
#include "editor/scroll_state.h"

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace {

// Moves the window's contents by the amount along the bar's direction.
void ScrollContents(QWidget* window, int amount, ScrollBarKind kind) {
  if (!window || amount == 0) return;
  if (kind == kSbVert)
    window->scroll(0, amount);
  else
    window->scroll(amount, 0);
}

// The bar for content of the given size in a window of the given height; the current
// position clamped to the content, the window scrolled by what the clamping removed.
void Setup(QWidget* window, int content, int& current, int& wanted, QScrollBar* bar,
           ScrollBarKind kind) {
  const int height = window ? window->height() : 0;
  // Range and page are at least 1, so empty content or a missing window still gives the bar valid
  // numbers.
  const int range = std::max(content, 1);
  const int page = std::max(height, 1);
  if (bar) {
    bar->setVisible(height < content);
    bar->setEnabled(range > page);
    bar->setPageStep(page);
    // Content of 500 in a window 200 high gives a page of 200 and positions 0 to 300. The range is
    // set before the value because QScrollBar clamps a value to the range it has at that moment.
    bar->setRange(0, std::max(0, range - page));
    bar->setValue(wanted);
  }
  const int old = current;
  // When the window grows, the old position can lie past the new end. With content 500 and current
  // 300, a growth to height 350 leaves a maximum of 150, so current becomes 150 and the contents
  // move down by 300 - 150 = 150.
  current = std::clamp(current, 0, std::max(0, content - page));
  ScrollContents(window, old - current, kind);
  wanted = current;
}

// Reads what the last setup stored in the bar. Without a bar the limit is 0, so there is no room
// to step down.
int Limit(const QScrollBar* bar) { return bar ? bar->maximum() : 0; }  // range - page

}  // namespace

void SetupScrollBar(QWidget* window, int& current, int& wanted, const QRect& content,
                    QScrollBar* bar, ScrollBarKind kind) {
  Setup(window, content.height(), current, wanted, bar, kind);
}

void ScrollToPosition(QWidget* window, int position, int& current, QScrollBar* bar,
                      ScrollBarKind kind) {
  // Going from 40 to 100 scrolls the contents by -60, which is upwards. The position is stored in
  // current as given, while the bar clamps its own value, so callers must pass one within the
  // range.
  if (bar) bar->setValue(position);
  ScrollContents(window, current - position, kind);
  current = position;
}

int HandleScrollMessage(QWidget* window, unsigned message, int code, int& current, int& wanted,
                        QScrollBar* bar, int thumb) {
  const int limit = Limit(bar);
  if (message == kWmVScroll) {
    switch (code) {
      case kSbLineUp:
      case kSbPageUp:
        // Below 20 the step goes straight to the top instead of leaving a small rest: 20 becomes
        // 8, but 19 becomes 0.
        wanted = wanted >= 20 ? wanted - 12 : 0;
        break;
      case kSbLineDown:
      case kSbPageDown:
        // A step never goes past the end of the content.
        wanted = std::min(wanted + 12, limit);
        break;
      case kSbThumbPosition:
      case kSbThumbTrack:
        ScrollToPosition(window, thumb, current, bar, kSbVert);
        wanted = thumb;
        break;
      // Codes such as kSbEndScroll land here, and the steps gathered in wanted become visible in
      // one move.
      default:
        ScrollToPosition(window, wanted, current, bar, kSbVert);
        break;
    }
    return 1;
  }
  if (message == kWmHScroll) {
    switch (code) {
      case kSbLineUp:
      case kSbPageUp:
        if (wanted >= 20) wanted -= 2;
        break;
      case kSbLineDown:
      case kSbPageDown:
        if (wanted < limit) wanted = std::min(wanted + 2, limit);
        break;
      case kSbThumbPosition:
      case kSbThumbTrack:
        ScrollToPosition(window, thumb, current, bar, kSbHorz);
        wanted = thumb;
        break;
      default:
        ScrollToPosition(window, wanted, current, bar, kSbHorz);
        break;
    }
    return 123;
  }
  return 1;
}

int CScrollState::OnScroll(unsigned message, int code, int thumb) {
  if (message != kWmVScroll && message != kWmHScroll) return 0;
  const bool vertical = message == kWmVScroll;
  const ScrollBarKind kind = vertical ? kSbVert : kSbHorz;
  QScrollBar* bar = vertical ? vertical_ : horizontal_;
  // References to the chosen direction's members let one switch serve both directions and write
  // straight into the object.
  int& wanted = vertical ? m_wantedY : m_wantedX;
  int& current = vertical ? m_currentY : m_currentX;
  const int step = vertical ? m_lineStepY : m_lineStepX;
  const int limit = Limit(bar);
  switch (code) {
    case kSbLineUp:
    case kSbPageUp:
      // Stops at 0: with a step of 10, 25 becomes 15, while 10 or less becomes 0.
      wanted = step < wanted ? wanted - step : 0;
      break;
    case kSbLineDown:
    case kSbPageDown:
      wanted = std::min(wanted + step, limit);
      break;
    case kSbThumbPosition:
    case kSbThumbTrack:
      ScrollToPosition(m_window, thumb, current, bar, kind);
      wanted = thumb;
      break;
    default:
      ScrollToPosition(m_window, wanted, current, bar, kind);
      break;
  }
  return 1;
}

// The owner must set m_contentHeight before calling this, since it is the content size the range
// and the clamping are worked out from.
void CScrollState::OnSize(ScrollBarKind kind) {
  QScrollBar* bar = kind == kSbVert ? vertical_ : horizontal_;
  int& wanted = kind == kSbVert ? m_wantedY : m_wantedX;
  int& current = kind == kSbVert ? m_currentY : m_currentX;
  Setup(m_window, m_contentHeight, current, wanted, bar, kind);
}
