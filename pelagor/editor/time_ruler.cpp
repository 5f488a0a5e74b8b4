// The track view's time: key rate, marker time, the horizontal scroll over the frames and
// the time ruler of the timeline bar.
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "editor/anim_setup.h"
#include "editor/track_view.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"

using namespace track_view;

namespace {
QFont RulerFont(int pixels) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

int Truncate(float v) { return static_cast<int>(v); }
}  // namespace

// Outside the scenes mode the clock is the current scene's and can be null, so callers test the
// result.
CTimelineClock* CTrackViewDlg::TransportClock() const {
  if (m_mode == kModeScenes) return &TheProject();
  return TheCurrentScene();
}

// The pointer is kept, so the owner's variable must outlive its use here; AnimSetup writes through
// it. The rest derives from a clamped copy: a rate of 29.97 gives 29 frames per second and a step
// of 1/29.
void CTrackViewDlg::SetKeyRate(float* keyRate) {
  m_keyRate = keyRate;
  if (!keyRate) return;
  // The owner's own rate is left as it is: keys stored at any rate keep their frames.
  m_shownKeyRate = std::clamp(*keyRate, 1.0f, 100.0f);
  // Only NaN differs from itself, and the clamp lets it through; with 1 in its place the division
  // for step cannot be by zero.
  if (!(m_shownKeyRate == m_shownKeyRate)) m_shownKeyRate = 1.0f;
  m_framesPerSecond = Truncate(m_shownKeyRate);
  m_pixelsPerSecond = m_framesPerSecond * kCellWidth;
  const float step = 1.0f / static_cast<float>(m_framesPerSecond);
  if (m_mode == kModeScenes) {
    TheProject().m_step = step;
  } else if (CScene* scene = TheCurrentScene()) {
    scene->m_stepLength = step;
  }
  if (const CTimelineClock* clock = TransportClock()) {
    m_timeLength = std::max(clock->m_length, 0.0f);
    // A part of a frame at the end is dropped: 25 frames per second over 4.5 seconds give 112
    // frames.
    m_frameCount = Truncate(static_cast<float>(m_framesPerSecond) * clock->m_length);
  }
  FitHorizontalScroll();
  if (m_bar) m_bar->update();
}

// Does nothing while t stays in the marker's frame: at 25 frames per second, 0.50 and 0.51 are
// both frame 12. With setScene false the marker moves but the scene's time does not.
void CTrackViewDlg::SetTime(float t, bool setScene) {
  const float fps = static_cast<float>(m_framesPerSecond);
  if (Truncate(fps * t) == Truncate(fps * m_time)) return;
  if (!(t >= 0.0f)) t = 0.0f;
  // The marker reaches the end of the clip.
  t = std::min(t, m_timeLength);
  m_time = t;
  if (setScene)
    if (CScene* scene = TheCurrentScene()) scene->m_time = t;
  const int f = Truncate(t * fps);
  const int barWidth = m_bar ? m_bar->width() : width();
  const int visible = (barWidth - kNamesWidth) / kCellWidth;
  // Scrolls only when the marker would leave the view, and keeps it a few cells from the right
  // edge: with 20 visible frames, first 0 and marker frame 30, 33 exceeds 20 and first becomes 13.
  int first = m_firstFrame;
  if (f < first)
    first = f;
  else if (f - first + 3 > visible)
    first = f - visible + 3;
  ScrollToFrame(std::max(first, 0));
}

void CTrackViewDlg::ScrollToFrame(int position) {
  m_appliedPosition = m_barPosition = m_firstFrame = position;
  if (m_host) {
    QScrollBar* bar = m_host->HorizontalBar();
    // Blocked so that setting the bar here emits no valueChanged.
    const QSignalBlocker block(bar);
    bar->setValue(position);
  }
  update();
  if (m_bar) m_bar->update();
}

void CTrackViewDlg::FitHorizontalScroll() {
  if (!m_host) return;
  const int client = m_host->ClientWidth();
  QScrollBar* bar = m_host->HorizontalBar();
  const int page = std::max(1, (client - kNamesWidth) / kCellWidth);
  const int range = std::max(1, m_frameCount);
  const bool show = client < kNamesWidth + m_frameCount * kCellWidth;
  // A shorter clip or a wider window lowers the limit and pulls the position back: 112 frames with
  // 40 on a page allow at most 72.
  m_appliedPosition = std::clamp(m_appliedPosition, 0, std::max(0, range - page));
  {
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, range - page));
    bar->setPageStep(page);
    bar->setSingleStep(2);
    bar->setValue(m_appliedPosition);
  }
  if (bar->isVisibleTo(m_host) != show) {
    bar->setVisible(show);
    m_host->Layout();
  }
  m_barPosition = m_firstFrame = m_appliedPosition;
  m_host->update();
  update();
}

void CTrackViewDlg::AnimSetup() {
  if (!m_keyRate) return;
  CTimelineClock* clock = TransportClock();
  if (!clock) return;
  int keys = Truncate(m_shownKeyRate);
  int mode = clock->m_playMode;
  float seconds = clock->m_length;
  // The dialog gets local copies, so cancelling leaves the rate, mode and length as they were.
  if (!RunAnimSetup(&keys, &mode, &seconds, window())) return;
  *m_keyRate = static_cast<float>(keys);
  clock->m_playMode = mode;
  clock->m_length = seconds;
  SetKeyRate(m_keyRate);
  m_frameCount = Truncate(static_cast<float>(m_framesPerSecond) * clock->m_length);
  m_timeLength = clock->m_length;
  FitHorizontalScroll();
  // The marker is placed again within the new length (SetTime skips the same key frame).
  const float t = std::min(m_time, m_timeLength);
  // At -1 second the frame number is negative, which no t from 0 up can match, so SetTime goes
  // through.
  m_time = -1.0f;
  SetTime(t, true);
  update();
}

void CTrackViewDlg::DrawRuler(QPainter& p, const QRect& painted) const {
  const int right = painted.right();
  p.fillRect(QRect(QPoint(kNamesWidth, 0), QPoint(right, kRulerHeight - 1)),
             palette().color(QPalette::Base));
  const int fps = std::max(1, m_framesPerSecond);
  const int pps = std::max(1, m_pixelsPerSecond);
  const int count = std::min(painted.width() / pps, m_frameCount);
  // The first second may begin left of the view. With 25 frames per second and first frame 30,
  // offset is 5 cells: second 1 falls at -5 and is skipped, second 2 at 20.
  const int offset = kCellWidth * (m_firstFrame % fps);
  int second = m_firstFrame / fps;
  p.setFont(RulerFont(17));
  for (int i = 0; i <= count; ++i, ++second) {
    const int x = i * pps - offset;
    if (x < 0) continue;
    p.setPen(Qt::black);
    p.drawLine(kNamesWidth + x, 0, kNamesWidth + x, kRulerHeight);
    if (m_framesPerSecond >= 5)
      p.drawText(QPoint(kNamesWidth + x + 2, 4 + p.fontMetrics().ascent()),
                 QString::number(second));
  }
  p.setFont(RulerFont(13));
  if (m_framesPerSecond > 6) {
    int n = m_firstFrame / fps;
    for (int j = 0; j <= count; ++j, ++n) {
      // Marks the half second before second n: in the same example, j of 1 gives about 7.5 cells
      // and the label 1.5.
      const int x = j * pps - pps / 2 - offset;
      if (x < 0) continue;
      p.setPen(Qt::white);
      p.drawLine(kNamesWidth + x, 5, kNamesWidth + x, kRulerHeight);
      p.setPen(QColor(0x99, 0x88, 0x99));
      p.drawLine(kNamesWidth + x + 1, 5, kNamesWidth + x + 1, kRulerHeight);
      p.setPen(Qt::black);
      p.drawText(QPoint(kNamesWidth + x + 2, 7 + p.fontMetrics().ascent()),
                 QString::asprintf("%.1f", static_cast<double>(n) - 0.5));
    }
  }
  const int mx =
      kNamesWidth + kCellWidth * Truncate(static_cast<float>(m_framesPerSecond) * m_time -
                                          static_cast<float>(m_firstFrame));
  if (mx >= kNamesWidth) {
    p.setPen(QColor(0xDD, 0, 0));
    p.drawLine(mx + kCellWidth / 2, 0, mx + kCellWidth / 2, kRulerHeight);
  }
}
