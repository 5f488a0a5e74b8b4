// The track view: key frames as a grid under the timeline bar's time ruler. One row per
// key-frame track (mode 101, in groups of one owner's tracks), per camera of the current
// scene (mode 102, the camera-switch keys) or per scene of the project (mode 103, the scene
// sequence); one column per key frame. It selects, copies, moves and clears keys, writes
// camera-switch and scene-sequence keys, and keeps the marker time and key rate that the
// timeline bar shows. CTrackViewHost scrolls it.
#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAnimatable;
class CCamera;
class CFrame;
class CKeyTrack;
class CScene;
class CSceneObject;
class CTimelineClock;
class CTrackViewHost;
class QPainter;
class QScrollBar;

namespace track_view {
inline constexpr int kModeTracks = 101;
inline constexpr int kModeCameras = 102;
inline constexpr int kModeScenes = 103;
inline constexpr int kRowHeight = 15;
inline constexpr int kCellWidth = 6;
inline constexpr int kNamesWidth = 120;
inline constexpr int kRulerHeight = 20;
inline constexpr int kMaxGroups = 10;
inline constexpr int kGroupSlots = 20;      // track pointers of a group, header included
inline constexpr int kMaxGroupTracks = 18;  // entry count + 1 stays null
inline constexpr int kMaxRows = kMaxGroups * (kMaxGroupTracks + 1);
inline constexpr int kKeyListLimit = 1000;  // key lists with this many slots are not drawn
// The commands of menu 146.
inline constexpr int kClearSelected = 32814;
inline constexpr int kDelete = 32854;
inline constexpr int kCopy = 32828;
inline constexpr int kInsert = 32829;
inline constexpr int kMoveHere = 32831;
inline constexpr int kClearRow = 32852;
inline constexpr int kClearAll = 32853;
// Drag modes.
inline constexpr int kDragNone = 0;
inline constexpr int kDragSelection = 102;
inline constexpr int kDragCameraKeys = 103;
inline constexpr int kDragSceneKeys = 104;
}  // namespace track_view

struct RowSelection {
  int selected = 0;
  int from = -1;
  int to = -1;
  int spare = 0;
};

// One owner's tracks: tracks[0] is the header row, tracks[1 ... count] the tracks.
struct RowGroup {
  std::array<CKeyTrack*, track_view::kGroupSlots> tracks{};
  std::vector<std::string> names;  // names[0] the group, names[1 ... count] the tracks
  int count = 0;
  std::array<RowSelection, track_view::kGroupSlots> selections{};
  const void* owner = nullptr;  // the owner's announced key
};

// What the scene tree hands over for its item: the item's page code, its frame (codes 2
// and 100 and up) and its index (lights and cameras).
struct TrackItem {
  int page_code = 0;
  CFrame* frame = nullptr;
  int index = -1;
};

class CTrackViewDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CTrackViewDlg(QWidget* parent = nullptr);
  ~CTrackViewDlg() override;

  // What is shown.
  void ResetTracks(int newRows);
  void ShowItemTracks(const TrackItem& item);
  void ShowAnimatable(CAnimatable* owner);
  void ShowCameraRows();
  void ShowSceneRows();
  void FreeGroups();

  // Time (time_ruler.cpp).
  void SetKeyRate(float* keyRate);
  void SetTime(float t, bool setScene);
  float GetTime() const { return m_time; }
  void AnimSetup();
  void FitHorizontalScroll();
  void ScrollToFrame(int position);
  void DrawRuler(QPainter& painter, const QRect& painted) const;
  // The frame of the ruler or key area at x (first visible frame + (x - 120) / cell width).
  int FrameAt(int x) const;
  // The clock the transport drives (the project in mode 103, else the current scene).
  CTimelineClock* TransportClock() const;

  // The cell of a new key is redrawn (CTimelineBar::InvalidateKeyCell).
  void InvalidateKeyCell(CKeyTrack& track, int frame);

  // The popup menu 146 at a screen point: the chosen command, 0 for none. Tests replace it.
  std::function<int(const QPoint& screen)> m_chooseCommand;
  // Runs a command of menu 146 on a row at the hit frame, then clears the selections.
  void RunRowCommand(int row, int hitFrame, int command);

  // The row tables of the last paint.
  int RowCount() const { return m_rowCount; }
  CKeyTrack* TrackOfRow(int row) const;
  RowSelection* SelectionOfRow(int row) const;
  const std::vector<RowGroup>& Groups() const { return m_groups; }

  int m_mode = track_view::kModeTracks;
  int m_firstFrame = 0;
  int m_barPosition = 0;
  int m_appliedPosition = 0;
  int m_firstRow = 0;
  int m_frameCount = 200;
  int m_framesPerSecond = 20;
  int m_pixelsPerSecond = 120;
  float m_timeLength = 10.0f;  // the real length of the shown clock: the marker's maximum
  float m_time = 3.0f;
  float* m_keyRate = nullptr;
  float m_shownKeyRate = 0.0f;  // the clamped copy of the owner's key rate
  int m_dragMode = track_view::kDragNone;
  RowSelection* m_activeSelection = nullptr;
  QPoint m_lastMarkedCell{-1, -1};
  CTrackViewHost* m_host = nullptr;
  QWidget* m_bar = nullptr;  // the timeline bar, redrawn with the marker

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AddGroup(CAnimatable* owner);
  void AddGroup(CSceneObject* object);
  void AddGroupFrom(
      const void* ownerKey,
      const std::function<int(std::vector<std::string>&, std::vector<CKeyTrack*>&)>& get);
  void AfterNewRows();
  void BuildRowTables();
  void BuildCameraRows();
  void BuildSceneRows();
  void LeftPress(QPoint p);
  void StoreSwitchKey(QPoint p);
  void ClearSelections();
  int RowAt(int y) const;

  std::vector<RowGroup> m_groups;
  int m_listener = 0;
  // Mode 101: track and selection by row; modes 102 and 103: the camera or scene index by
  // row and the row by index.
  std::array<CKeyTrack*, track_view::kMaxRows> m_trackByRow{};
  std::array<RowSelection*, track_view::kMaxRows> m_selectionByRow{};
  std::array<const void*, track_view::kMaxRows> m_ownerByRow{};
  std::vector<int> m_indexByRow;
  std::vector<int> m_rowByIndex;
  int m_rowCount = 0;
};

// The scrolled container of the track view: a horizontal bar over the key frames and a
// vertical bar over the rows.
class CTrackViewHost : public QWidget {
  Q_OBJECT
 public:
  explicit CTrackViewHost(QWidget* parent = nullptr);
  CTrackViewDlg* View() const { return m_view; }
  QScrollBar* HorizontalBar() const { return m_hbar; }
  QScrollBar* VerticalBar() const { return m_vbar; }
  // The width the key area can use (the host's client width).
  int ClientWidth() const;
  void Layout();

  static constexpr int kContentHeight = 350;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CTrackViewDlg* m_view = nullptr;
  QScrollBar* m_hbar = nullptr;
  QScrollBar* m_vbar = nullptr;
  QWidget* m_viewport = nullptr;
};

// The track view of the editor's timeline bar, or null while there is none.
CTrackViewDlg*& TheTrackView();
