// Scrolling of the editor's long windows (the property pages, the material editor, the
// track view): a wanted position that line and page steps move and a current position
// (how far the contents are scrolled), which follows the wanted one when a scroll ends.
// The window's contents move with QWidget::scroll; the bar is a QScrollBar whose
// maximum is the content size less the page.
#pragma once

#include <QRect>

class QScrollBar;
class QWidget;

// The system's scroll messages and codes, as numbered there.
inline constexpr unsigned kWmHScroll = 0x0114;
inline constexpr unsigned kWmVScroll = 0x0115;
enum ScrollCode : int {
  kSbLineUp = 0,  // line left
  kSbLineDown = 1,
  kSbPageUp = 2,
  kSbPageDown = 3,
  kSbThumbPosition = 4,
  kSbThumbTrack = 5,
  kSbTop = 6,
  kSbBottom = 7,
  kSbEndScroll = 8,
};
enum ScrollBarKind : int { kSbHorz = 0, kSbVert = 1 };

// Sets the bar up for a window showing content of the rectangle's height (see the
// .cpp); the bar shows only while the window is lower than the content.
void SetupScrollBar(QWidget* window, int& current, int& wanted, const QRect& content,
                    QScrollBar* bar, ScrollBarKind kind = kSbVert);

// Puts the bar at the new position and scrolls the contents there.
void ScrollToPosition(QWidget* window, int position, int& current, QScrollBar* bar,
                      ScrollBarKind kind);

// One scroll message; returns 1 (vertical, other messages) or 123 (horizontal).
int HandleScrollMessage(QWidget* window, unsigned message, int code, int& current, int& wanted,
                        QScrollBar* bar, int thumb = 0);

class CScrollState {
 public:
  CScrollState(QWidget* window, QScrollBar* vertical, QScrollBar* horizontal)
      : m_window(window), vertical_(vertical), horizontal_(horizontal) {}

  // WM_HSCROLL or WM_VSCROLL with its code (thumb: the thumb position); 1 when handled,
  // 0 for other messages.
  int OnScroll(unsigned message, int code, int thumb = 0);
  // The window's client size changed (or the content height did).
  void OnSize(ScrollBarKind kind = kSbVert);

  QWidget* m_window;
  int m_contentHeight = 0;
  int m_wantedX = 0, m_wantedY = 0;
  int m_currentY = 0, m_currentX = 0;
  int m_lineStepX = 1, m_lineStepY = 1;

 private:
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
};
