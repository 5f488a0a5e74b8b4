/*
 * Puts the time controls and the ruler above the track view and keeps them in step with the
 * running clock. The marker time is held by the track view: typing, the spin button and the ruler
 * set it there through SetTime, and WriteTimeEdit turns it back into text. In project-sequence
 * mode, spin and ruler input also seeks the project. The constructor puts callbacks into shared
 * hook tables and the destructor takes them out again, so calls from the engine and the scene tree
 * reach this bar while it lives.
 */
#include "editor/timeline_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "engine/storage/animation_recording.h"
#include "editor/editor_commands.h"
#include "editor/main_frame.h"
#include "editor/number_edit.h"
#include "editor/scene_tree.h"
#include "editor/tree_items.h"
#include "editor/track_view.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"

using namespace track_view;

CTimelineBar::CTimelineBar(QWidget* parent) : QWidget(parent) {
  setObjectName("167");
  auto* label = new QLabel("Time :", this);
  label->setGeometry(2, 2, 32, 16);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName("1168");
  m_edit->setGeometry(34, 1, 40, 18);
  m_spin = new CSpinButton(this);
  m_spin->setObjectName("1167");
  m_spin->setGeometry(74, 1, 14, 18);
  m_setup = new QPushButton("Setup", this);
  m_setup->setObjectName("1174");
  m_setup->setGeometry(88, 1, 32, 18);
  QFont small = m_setup->font();
  small.setPixelSize(10);
  m_setup->setFont(small);
  label->setFont(small);
  m_edit->setFont(small);

  m_host = new CTrackViewHost(this);
  m_host->setGeometry(0, kRulerHeight, width(), std::max(0, height() - kRulerHeight));
  // The view gets a pointer back to this bar. View() goes through m_host, so the host must exist
  // before this line and before any callback below can run.
  View()->m_bar = this;

  connect(m_spin, &CSpinButton::deltaPos, this, &CTimelineBar::OnDeltaPos);
  connect(m_edit, &QLineEdit::textChanged, this, [this] { OnTimeEdited(); });
  // Once the user is done typing, the edit shows the time the marker took.
  connect(m_edit, &QLineEdit::editingFinished, this, [this] { WriteTimeEdit(); });
  connect(m_setup, &QPushButton::clicked, this, [this] { View()->AnimSetup(); });

  // The engine tells this bar of the clock, new rows and new keys.
  SceneEditorHooks& hooks = TheSceneHooks().editor;
  // The copy is taken before the callbacks are replaced, and the destructor puts its members back.
  // Each callback set in this constructor captures this, so none may stay installed once the bar
  // is gone.
  m_savedSceneHooks = hooks;
  hooks.update_timeline_time = [this](float) { UpdateTimelineTime(); };
  hooks.reset_track_view = [this] { View()->ResetTracks(1); };
  hooks.drop_track_rows = [this] { View()->ResetTracks(0); };
  m_savedProjectHooks = TheProjectHooks();
  TheProjectHooks().track_view_shows_project = [this] { return View()->m_mode == kModeScenes; };
  SetKeyInsertObserver(
      [this](CKeyTrack& track, int frame) { View()->InvalidateKeyCell(track, frame); });
  // The scene tree tells the track view what to show.
  SceneTreeHooks& tree = TheSceneTreeHooks();
  m_savedTreeHooks = tree;
  tree.reset_tracks = [this](int rows) { View()->ResetTracks(rows); };
  tree.show_camera_rows = [this] { View()->ShowCameraRows(); };
  tree.show_project_rows = [this] { View()->ShowSceneRows(); };
  tree.show_item_tracks = [this](const TreeItemRecord& record) {
    const int code = record.PageCode();
    // The object is taken as a CFrame only for code 2 and codes from 100 up. For any other code a
    // null frame is passed, and ShowItemTracks finds lights (4) and cameras (6) by record.index.
    CFrame* frame = code == 2 || code >= 100 ? static_cast<CFrame*>(record.object) : nullptr;
    View()->ShowItemTracks({code, frame, record.index});
  };
  // The animation "Setup" command opens this bar's dialog.
  TheEditorCommands().anim_setup = [this] { View()->AnimSetup(); };
  WriteTimeEdit();
}

CTimelineBar::~CTimelineBar() {
  // The edit loses the focus while the bar goes: its signals no longer reach this bar.
  disconnect(m_edit, nullptr, this, nullptr);
  SetKeyInsertObserver({});
  TheEditorCommands().anim_setup = {};
  // Only the members that the constructor replaced go back, one at a time, so whatever others have
  // since set in the rest of these tables stays.
  SceneTreeHooks& tree = TheSceneTreeHooks();
  tree.reset_tracks = m_savedTreeHooks.reset_tracks;
  tree.show_camera_rows = m_savedTreeHooks.show_camera_rows;
  tree.show_project_rows = m_savedTreeHooks.show_project_rows;
  tree.show_item_tracks = m_savedTreeHooks.show_item_tracks;
  TheSceneHooks().editor.update_timeline_time = m_savedSceneHooks.update_timeline_time;
  TheSceneHooks().editor.reset_track_view = m_savedSceneHooks.reset_track_view;
  TheSceneHooks().editor.drop_track_rows = m_savedSceneHooks.drop_track_rows;
  TheProjectHooks().track_view_shows_project = m_savedProjectHooks.track_view_shows_project;
}

CTrackViewDlg* CTimelineBar::View() const { return m_host->View(); }

void CTimelineBar::WriteTimeEdit() {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(View()->GetTime()));
  // setText emits textChanged before it returns, and that runs OnTimeEdited. Without the flag the
  // rounded text would become the marker time: 1.234 would be written as "1.23" and read back as
  // 1.23.
  m_actOnEdit = false;
  m_edit->setText(text);
  m_actOnEdit = true;
}

void CTimelineBar::UpdateTimelineTime() {
  if (TheSceneHooks().player_mode()) return;
  CTrackViewDlg* view = View();
  float t = 0.0f;
  // The mode decides which clock is followed. Outside project-sequence mode and without a current
  // scene there is no clock, and marker and edit stay as they are.
  if (view->m_mode == kModeScenes) {
    t = TheProject().m_time;
  } else if (CScene* scene = TheCurrentScene()) {
    t = scene->m_time;
  } else {
    return;
  }
  // The marker moves even while the user is typing; only the text is held back.
  view->SetTime(t, false);
  // The clock leaves alone what the user is typing: "12" would become "1.00" and then "1.002".
  if (m_edit->hasFocus() && m_edit->isModified()) return;
  WriteTimeEdit();
}

void CTimelineBar::OnTimeEdited() {
  if (!m_actOnEdit) return;
  // At most 19 characters are read. This runs on each change of the text, so typing "12" sets the
  // marker to 1 and then to 12.
  const std::string text = m_edit->text().left(19).toStdString();
  View()->SetTime(static_cast<float>(CAtof(text)), true);
}

void CTimelineBar::OnDeltaPos(int delta) {
  CTrackViewDlg* view = View();
  // A positive delta goes back and a negative one forward, one frame per step: at 25 frames per
  // second, -1 adds 1/25 = 0.04 s. The max keeps a rate of 0 from dividing by zero.
  const float t = view->GetTime() - static_cast<float>(delta) /
                                        static_cast<float>(std::max(1, view->m_framesPerSecond));
  if (view->m_mode == kModeScenes) {
    view->SetTime(t, false);
    TheProject().Seek(t);
  } else {
    view->SetTime(t, true);
  }
  WriteTimeEdit();
}

void CTimelineBar::paintEvent(QPaintEvent* event) {
  // A QRect made from two points includes both corners, hence the - 1. If the area to repaint ends
  // left of the ruler, the width is not positive and nothing is drawn.
  const QRect strip =
      QRect(QPoint(kNamesWidth, 0), QPoint(event->rect().right(), kRulerHeight - 1));
  if (strip.width() <= 0) return;
  // The buffer starts at x = 0 and not at the strip, so the ruler is drawn in the bar's own
  // coordinates and one rectangle serves as both source and target of the copy.
  QPixmap off(width(), kRulerHeight);
  off.fill(palette().color(QPalette::Window));
  QPainter p(&off);
  View()->DrawRuler(p, QRect(0, 0, strip.right() + 1, kRulerHeight));
  p.end();
  QPainter screen(this);
  screen.drawPixmap(strip, off, strip);
}

void CTimelineBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_host->setGeometry(0, kRulerHeight, width(), std::max(0, height() - kRulerHeight));
}

void CTimelineBar::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() != Qt::LeftButton || pos.x() <= kNamesWidth || pos.y() >= kRulerHeight)
    return;
  CTrackViewDlg* view = View();
  const int frame = view->FrameAt(pos.x());
  const float t =
      static_cast<float>(frame) / static_cast<float>(std::max(1, view->m_framesPerSecond));
  if (view->m_mode == kModeScenes) {
    view->SetTime(t, false);
    TheProject().Seek(t);
  } else {
    view->SetTime(t, true);
  }
  WriteTimeEdit();
  // With the mouse grabbed, moves and the release still arrive here when the pointer has left the
  // bar, which lets mouseReleaseEvent end the drag.
  grabMouse();
  m_dragging = true;
}

void CTimelineBar::mouseMoveEvent(QMouseEvent* event) {
  CTrackViewDlg* view = View();
  // In project-sequence mode a press seeks, but dragging has no effect.
  if (!m_dragging || view->m_mode == kModeScenes) return;
  const QPoint pos = event->position().toPoint();
  const int frame = std::clamp(view->FrameAt(pos.x()), 0, view->m_frameCount);
  const float t =
      static_cast<float>(frame) / static_cast<float>(std::max(1, view->m_framesPerSecond));
  if (pos.x() > view->width()) {
    // Past the right edge the view scrolls so that the marker's frame takes the last whole column:
    // with 60 visible cells and frame 100, the first frame becomes 100 - 60 + 1 = 41.
    const int visible = (view->width() - kNamesWidth) / kCellWidth;
    view->m_firstFrame = std::max(0, frame - visible + 1);
  }
  view->SetTime(t, true);
  WriteTimeEdit();
}

void CTimelineBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  releaseMouse();
  unsetCursor();
  m_dragging = false;
}

QWidget* MakeTimelineBar(QWidget* parent) { return new CTimelineBar(parent); }

void AddTimelineMaker(FrameWindowMakers& makers) { makers.timeline = MakeTimelineBar; }
