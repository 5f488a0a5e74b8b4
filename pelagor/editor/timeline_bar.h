// CTimelineBar (template 167): the "Timeline Window" bar's contents. A 20-pixel strip with
// the time controls at the left ("Time :", time edit 1168, up-down 1167, "Setup" 1174) and
// the time ruler with the marker right of x = 120; below it the track view host. While it
// exists it is the timeline that the engine tells of the scene clock and of new keys.
#pragma once

#include <QWidget>

#include "engine/scene/scene_hooks.h"
#include "editor/scene_tree.h"
#include "engine/project/project_hooks.h"

class CSpinButton;
class CTrackViewDlg;
class CTrackViewHost;
class QLineEdit;
class QPushButton;

class CTimelineBar : public QWidget {
  Q_OBJECT
 public:
  explicit CTimelineBar(QWidget* parent = nullptr);
  ~CTimelineBar() override;

  CTrackViewHost* Host() const { return m_host; }
  CTrackViewDlg* View() const;
  QLineEdit* TimeEdit() const { return m_edit; }

  // The marker follows the scene clock (or the project's in project-sequence mode).
  void UpdateTimelineTime();
  // Writes "%.2f" of the marker time into the edit, not acted on as an edit.
  void WriteTimeEdit();
  void OnDeltaPos(int delta);
  void OnTimeEdited();

  bool m_dragging = false;
  bool m_actOnEdit = true;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CTrackViewHost* m_host = nullptr;
  QLineEdit* m_edit = nullptr;
  CSpinButton* m_spin = nullptr;
  QPushButton* m_setup = nullptr;
  SceneEditorHooks m_savedSceneHooks;
  ProjectHooks m_savedProjectHooks;
  SceneTreeHooks m_savedTreeHooks;
};

// Makes the timeline bar for the main frame's "Timeline Window", and puts that maker among
// the frame's makers.
QWidget* MakeTimelineBar(QWidget* parent);
struct FrameWindowMakers;
void AddTimelineMaker(FrameWindowMakers& makers);
