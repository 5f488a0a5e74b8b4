/*
 * Shows key tracks as rows of frame cells and edits them with the mouse. In track mode the rows
 * come from m_groups, which the Show functions refill; in camera and scene mode they come from the
 * occupied slots of the scene or project, and the cells show which slot is switched to at each
 * frame. BuildRowTables turns either source into per-row tables for painting, hit testing and
 * commands. Those tables point into m_groups, so they must be rebuilt whenever the groups change.
 * A press sets m_dragMode, moves act on it, and a right-button release can open the command menu.
 */
#include "editor/track_view.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

#include "engine/objects/camera.h"
#include "editor/command_table.h"
#include "editor/key_clipboard.h"
#include "editor/main_frame.h"
#include "engine/storage/object_notice.h"
#include "engine/scene/frame.h"
#include "engine/storage/key_track.h"
#include "engine/objects/light.h"
#include "engine/materials/material_colors.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

using namespace track_view;

namespace {
// Windows byte order: 0xFF0000 is blue, 0x0000DD red.
const QColor kKeyColor(0, 0, 255);
const QColor kGridColor(0x88, 0x88, 0x88);
const QColor kRaisedDark(0x99, 0x88, 0x99);

QFont ArialPixels(int pixels) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Light top and left edges against dark bottom and right ones make the cell look raised. QRect's
// right() and bottom() are the last pixels inside, so the frame stays within r.
void RaisedRect(QPainter& p, const QRect& r) {
  p.setPen(Qt::white);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(kRaisedDark);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

// Integer division as the view's geometry uses it (truncating toward zero).
int Div(int a, int b) { return b ? a / b : 0; }
}  // namespace

// Returns a reference to the pointer itself, so that the constructor and destructor can set it.
// The first view made while it is null takes the place, and only that view clears it again.
CTrackViewDlg*& TheTrackView() {
  static CTrackViewDlg* view = nullptr;
  return view;
}

CTrackViewDlg::CTrackViewDlg(QWidget* parent) : QWidget(parent) {
  setObjectName("165");
  setFocusPolicy(Qt::ClickFocus);
  // Qt does not erase the background before painting, so paintEvent has to fill the whole clip
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Held as a callable, so the choice of command is separate from carrying it out. It returns the
  // id of the chosen entry, or 0 if the menu is dismissed, which RunRowCommand treats as no
  // command.
  m_chooseCommand = [this](const QPoint& screen) {
    QMenu menu(this);
    menu.setObjectName("146");
    const std::pair<int, const char*> items[] = {{kClearSelected, "Clear Selected"},
                                                 {kDelete, "Delete"},
                                                 {kCopy, "Copy"},
                                                 {kInsert, "Insert"},
                                                 {kMoveHere, "Move Here"},
                                                 {kClearRow, "Clear Row"},
                                                 {kClearAll, "Clear ALL"}};
    for (const auto& [id, text] : items) menu.addAction(text)->setData(id);
    QAction* chosen = menu.exec(screen - QPoint(10, 10));
    return chosen ? chosen->data().toInt() : 0;
  };
  // Rows of an owner that is destroyed go at once, before any paint reads its tracks.
  m_listener = AddObjectNoticeListener([this](const void* gone) {
    // One match drops the rows of all groups, not just those of the destroyed owner. The return is
    // needed because FreeGroups has emptied the container this loop walks.
    for (const RowGroup& g : m_groups)
      if (g.owner && g.owner == gone) {
        FreeGroups();
        update();
        return;
      }
  });
  if (!TheTrackView()) TheTrackView() = this;
}

CTrackViewDlg::~CTrackViewDlg() {
  RemoveObjectNoticeListener(m_listener);
  if (TheTrackView() == this) TheTrackView() = nullptr;
}

// ---- rows ----

void CTrackViewDlg::FreeGroups() {
  // The active selection and the row tables point into m_groups, so they are reset together with
  // it. Ending the drag keeps a later mouse move from extending a selection that no longer exists.
  m_groups.clear();
  m_activeSelection = nullptr;
  m_dragMode = kDragNone;
  BuildRowTables();
}

void CTrackViewDlg::AddGroupFrom(
    const void* ownerKey,
    const std::function<int(std::vector<std::string>&, std::vector<CKeyTrack*>&)>& get) {
  // Further groups are silently ignored once kMaxGroups is reached, which keeps the fixed-size row
  // tables large enough.
  if (static_cast<int>(m_groups.size()) >= kMaxGroups) return;
  RowGroup group;
  group.owner = ownerKey;
  std::vector<CKeyTrack*> tracks;
  int count = get ? get(group.names, tracks) : 0;
  count = std::clamp(count, 0, kMaxGroupTracks);
  // Names and tracks count from 1, because entry 0 is the group's heading. A getter that reports 5
  // but supplies 4 track entries is cut to min(5, 4 - 1) = 3 rows, so the loop below stays within
  // the vector.
  count = std::min(count, std::max(0, static_cast<int>(tracks.size()) - 1));
  for (int i = 1; i <= count; ++i)
    group.tracks[static_cast<std::size_t>(i)] = tracks[static_cast<std::size_t>(i)];
  group.count = count;
  // Painting reads names 0 to count, so the list is brought to exactly count + 1 entries; any that
  // the getter left out become empty strings.
  group.names.resize(static_cast<std::size_t>(count) + 1);
  m_groups.push_back(std::move(group));
}

void CTrackViewDlg::AddGroup(CAnimatable* owner) {
  // A null owner still adds a group. Its count is 0, and it takes up one blank row.
  if (!owner) return AddGroupFrom(nullptr, {});
  // The key is the owner's address as a CAnimatable. The destruction listener compares plain
  // addresses, so a notice has to carry this same base address to match.
  AddGroupFrom(static_cast<const CAnimatable*>(owner),
               [owner](auto& names, auto& tracks) { return owner->GetParams(names, tracks); });
}

void CTrackViewDlg::AddGroup(CSceneObject* object) {
  AddGroupFrom(static_cast<const CSceneObject*>(object),
               [object](auto& names, auto& tracks) { return object->GetParams(names, tracks); });
}

// Last step of each function that changes what is shown. The vertical position goes back to the
// top, since the old one may lie beyond the new rows, and the tables are built before the repaint
// and the scroll fitting.
void CTrackViewDlg::AfterNewRows() {
  m_firstRow = 0;
  BuildRowTables();
  update();
  FitHorizontalScroll();
}

// With newRows 1 and a current scene, the scene's own tracks are shown; with any other value, or
// without a scene, the view is left without rows.
void CTrackViewDlg::ResetTracks(int newRows) {
  m_mode = kModeTracks;
  FreeGroups();
  CScene* scene = TheCurrentScene();
  if (newRows == 1 && scene) {
    AddGroup(static_cast<CAnimatable*>(scene));
    SetKeyRate(&scene->m_keyRate);
  }
  AfterNewRows();
}

void CTrackViewDlg::ShowItemTracks(const TrackItem& item) {
  m_mode = kModeTracks;
  FreeGroups();
  CScene* scene = TheCurrentScene();
  const int code = item.page_code;
  // The page code selects the source: 2 or at least 100 is a frame, 4 a light slot and 6 a camera
  // slot. Slot numbers are range-checked before the array is read. Another code, a null frame or
  // an empty slot leaves the view without rows.
  if ((code == 2 || code >= 100) && item.frame) {
    CFrame& frame = *item.frame;
    AddGroup(static_cast<CAnimatable*>(&frame.m_transform));
    // Only colours that the frame owns itself get a group.
    if (frame.m_ownedMaterialColors)
      AddGroup(static_cast<CAnimatable*>(frame.m_ownedMaterialColors.get()));
    if (frame.m_sceneObject) AddGroup(frame.m_sceneObject);
  } else if (code == 4 && scene && item.index >= 0 && item.index < CScene::kLightSlots &&
             scene->m_lights[static_cast<std::size_t>(item.index)]) {
    CLight& light = *scene->m_lights[static_cast<std::size_t>(item.index)];
    AddGroup(&light.TransformParams());
    AddGroup(&light.LightParams());
  } else if (code == 6 && scene && item.index >= 0 && item.index < CScene::kMaxCameras &&
             scene->m_cameras[static_cast<std::size_t>(item.index)]) {
    CCamera& camera = *scene->m_cameras[static_cast<std::size_t>(item.index)];
    AddGroup(&camera.TransformParams());
    AddGroup(&camera.CameraParams());
  }
  if (!m_groups.empty() && scene) SetKeyRate(&scene->m_keyRate);
  AfterNewRows();
}

void CTrackViewDlg::ShowAnimatable(CAnimatable* owner) {
  FreeGroups();
  AddGroup(owner);
  if (CScene* scene = TheCurrentScene()) SetKeyRate(&scene->m_keyRate);
  AfterNewRows();
}

void CTrackViewDlg::ShowCameraRows() {
  FreeGroups();
  if (CScene* scene = TheCurrentScene()) SetKeyRate(&scene->m_keyRate);
  m_mode = kModeCameras;
  AfterNewRows();
}

void CTrackViewDlg::ShowSceneRows() {
  FreeGroups();
  m_mode = kModeScenes;
  CProject& project = TheProject();
  SetKeyRate(&project.m_keyRate);
  // The fraction is cut off: 25 frames per second and a length of 12.5 s give 312 frames.
  m_frameCount = static_cast<int>(static_cast<float>(m_framesPerSecond) * project.m_length);
  m_timeLength = project.m_length;
  AfterNewRows();
}

// Builds two tables that undo each other. With cameras in slots 0, 2 and 5, m_indexByRow is {0, 2,
// 5}, and m_rowByIndex gives 1 for slot 2 and -1 for the empty slot 1. Without a scene there are
// no rows.
void CTrackViewDlg::BuildCameraRows() {
  m_indexByRow.clear();
  m_rowByIndex.assign(CScene::kMaxCameras, -1);
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  for (int c = 0; c < CScene::kMaxCameras; ++c)
    if (scene->m_cameras[static_cast<std::size_t>(c)]) {
      m_rowByIndex[static_cast<std::size_t>(c)] = static_cast<int>(m_indexByRow.size());
      m_indexByRow.push_back(c);
    }
}

// Works like BuildCameraRows, with the project's scene slots.
void CTrackViewDlg::BuildSceneRows() {
  m_indexByRow.clear();
  m_rowByIndex.assign(CProject::kMaxScenes, -1);
  CProject& project = TheProject();
  for (int s = 0; s < CProject::kMaxScenes; ++s)
    if (project.Scene(s)) {
      m_rowByIndex[static_cast<std::size_t>(s)] = static_cast<int>(m_indexByRow.size());
      m_indexByRow.push_back(s);
    }
}

void CTrackViewDlg::BuildRowTables() {
  // The track tables are cleared in every mode, so in camera and scene mode no pointer to an
  // earlier group is left in them.
  m_trackByRow.fill(nullptr);
  m_selectionByRow.fill(nullptr);
  m_ownerByRow.fill(nullptr);
  m_rowCount = 0;
  if (m_mode == kModeCameras) {
    BuildCameraRows();
    m_rowCount = static_cast<int>(m_indexByRow.size());
    return;
  }
  if (m_mode == kModeScenes) {
    BuildSceneRows();
    m_rowCount = static_cast<int>(m_indexByRow.size());
    return;
  }
  // At most 10 groups of at most 19 rows: the tables hold every row.
  for (RowGroup& g : m_groups)
    for (int i = 0; i <= g.count && m_rowCount < kMaxRows; ++i, ++m_rowCount) {
      m_trackByRow[static_cast<std::size_t>(m_rowCount)] = g.tracks[static_cast<std::size_t>(i)];
      m_selectionByRow[static_cast<std::size_t>(m_rowCount)] =
          &g.selections[static_cast<std::size_t>(i)];
      m_ownerByRow[static_cast<std::size_t>(m_rowCount)] = g.owner;
    }
}

// Gives null outside track mode and for rows out of range, so callers can pass the result of RowAt
// without checking it first.
CKeyTrack* CTrackViewDlg::TrackOfRow(int row) const {
  if (m_mode != kModeTracks || row < 0 || row >= m_rowCount) return nullptr;
  return m_trackByRow[static_cast<std::size_t>(row)];
}

RowSelection* CTrackViewDlg::SelectionOfRow(int row) const {
  if (m_mode != kModeTracks || row < 0 || row >= m_rowCount) return nullptr;
  return m_selectionByRow[static_cast<std::size_t>(row)];
}

// Truncation makes each pixel of a cell give the same frame: with cells 8 pixels wide, 20 pixels
// into the key area is m_firstFrame + 2. Because it truncates toward zero, pixels just left of the
// key area also give m_firstFrame, which is why the press handlers test x first.
int CTrackViewDlg::FrameAt(int x) const { return m_firstFrame + Div(x - kNamesWidth, kCellWidth); }

int CTrackViewDlg::RowAt(int y) const { return m_firstRow + Div(y, kRowHeight); }

// ---- painting ----

void CTrackViewDlg::paintEvent(QPaintEvent* event) {
  // Cameras and scenes can come and go without a call to this view, so the rows are worked out
  // afresh for each paint.
  BuildRowTables();
  const QRect clip = event->rect();
  QPixmap off(clip.size());
  QPainter p(&off);
  // The buffer is only as large as the clip. The shift lets everything below draw in widget
  // coordinates.
  p.translate(-clip.topLeft());
  p.fillRect(clip, palette().color(QPalette::Button));
  p.fillRect(QRect(QPoint(kNamesWidth, clip.top()), clip.bottomRight()).intersected(clip),
             Qt::white);
  p.setFont(ArialPixels(15));
  const int h = height();
  const int firstCol = std::max(0, FrameAt(std::max(clip.left(), kNamesWidth + 1) - 0));
  // One past the last frame to draw. Cells stop before it, while the grid includes it, since that
  // line closes the last cell.
  const int lastCol = std::min(m_frameCount, FrameAt(clip.right()) + 1);
  auto cellX = [this](int frame) { return kNamesWidth + (frame - m_firstFrame) * kCellWidth; };
  auto rowY = [this](int row) { return (row - m_firstRow) * kRowHeight; };

  // Names.
  if (clip.left() < kNamesWidth) {
    if (m_mode == kModeTracks) {
      int row = 0;
      for (const RowGroup& g : m_groups) {
        // An empty group draws nothing but still counts as a row, as it does in BuildRowTables.
        // Without this step the names after it would slip one row against their keys.
        if (g.count <= 0) {
          ++row;
          continue;
        }
        for (int i = 0; i <= g.count; ++i, ++row) {
          if (row < m_firstRow) continue;
          const int y = rowY(row);
          const QString name =
              QString(" %1").arg(QString::fromStdString(g.names[static_cast<std::size_t>(i)]));
          if (i == 0) {
            RaisedRect(p, QRect(0, y, kNamesWidth, kRowHeight));
            p.setPen(Qt::black);
            p.drawText(QRect(2, y, kNamesWidth - 2, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       name);
          } else {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(0, y, kNamesWidth - 1, kRowHeight);
            p.drawText(QRect(0, y, 110, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, name);
          }
        }
      }
    } else {
      for (int row = m_firstRow; row < m_rowCount; ++row) {
        const int y = rowY(row);
        const int index = m_indexByRow[static_cast<std::size_t>(row)];
        const char* name = "";
        if (m_mode == kModeCameras) {
          if (CScene* s = TheCurrentScene())
            if (const auto& c = s->m_cameras[static_cast<std::size_t>(index)]) name = c->Name();
        } else if (CScene* s = TheProject().Scene(index)) {
          name = s->Name();
        }
        RaisedRect(p, QRect(0, y, kNamesWidth, kRowHeight));
        p.setPen(Qt::black);
        p.drawText(QRect(2, y, kNamesWidth - 2, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString(" %1").arg(QString::fromLatin1(name)));
      }
    }
  }

  // Key area.
  auto drawRowGrid = [&](int y) {
    p.setPen(kGridColor);
    for (int f = firstCol; f <= lastCol; ++f) p.drawLine(cellX(f), y, cellX(f), y + kRowHeight);
    p.drawLine(kNamesWidth, y, clip.right(), y);
    p.drawLine(kNamesWidth, y + kRowHeight, clip.right(), y + kRowHeight);
  };
  auto fillCell = [&](int frame, int y) {
    if (frame < firstCol || frame >= lastCol) return;
    p.fillRect(cellX(frame), y, kCellWidth, kRowHeight, kKeyColor);
  };
  if (m_mode == kModeTracks) {
    for (int row = m_firstRow; row < m_rowCount; ++row) {
      const int y = rowY(row);
      if (y > clip.bottom()) break;
      CKeyTrack* track = m_trackByRow[static_cast<std::size_t>(row)];
      const CKeyList* keys = track ? track->Keys() : nullptr;
      // Lists with kKeyListLimit slots or more are not drawn. Slots without an element hold no key
      // and are skipped.
      if (keys && keys->SlotCount() < kKeyListLimit)
        for (int s = 0; s < keys->SlotCount(); ++s)
          if (keys->SlotElement(s)) fillCell(keys->SlotKey(s), y);
      const RowSelection* sel = m_selectionByRow[static_cast<std::size_t>(row)];
      if (sel && sel->selected) {
        // A drag to the left leaves from greater than to, so the ends are sorted here. Both end
        // frames are included: from 7 to 4 covers the four cells 4 to 7.
        const int a = std::min(sel->from, sel->to);
        const int b = std::max(sel->from, sel->to);
        QRect r(QPoint(std::max(cellX(a), kNamesWidth), y),
                QPoint(cellX(b + 1) - 1, y + kRowHeight - 1));
        // XOR with white inverts what is already there: white cells turn black and blue keys
        // yellow, so keys stay visible inside the selection. The normal mode must be back before
        // the grid is drawn.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(r.intersected(clip), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
      drawRowGrid(y);
    }
  } else {
    const bool cameras = m_mode == kModeCameras;
    CScene* scene = TheCurrentScene();
    CProject& project = TheProject();
    const CKeyList* keys =
        cameras ? (scene ? &scene->m_cameraKeys : nullptr) : project.m_sequence.get();
    const int slotCount = cameras ? CScene::kMaxCameras : CProject::kMaxScenes;
    auto exists = [&](int index) {
      return cameras ? (scene && scene->m_cameras[static_cast<std::size_t>(index)] != nullptr)
                     : project.Scene(index) != nullptr;
    };
    if (m_rowCount > 0) {
      // The slot in the top row stands in where a frame has no usable key. The row count is tested
      // first because this reads entry 0.
      const int first = m_indexByRow[0];
      for (int f = firstCol; f < lastCol; ++f) {
        const std::uint8_t* key = keys ? keys->GetKey(f) : nullptr;
        int index = key ? static_cast<int>(static_cast<std::int8_t>(*key)) : first;
        // The range is checked before exists() indexes the slots. A key byte of 0xFF reads as -1
        // and becomes slot 0; if slot 0 is empty, the next line falls back to the top row's slot.
        if (index < 0 || index >= slotCount) index = 0;
        if (!exists(index)) index = first;
        const int row = m_rowByIndex[static_cast<std::size_t>(index)];
        if (row >= m_firstRow) fillCell(f, rowY(row));
      }
    }
    for (int row = m_firstRow; row < m_rowCount; ++row) drawRowGrid(rowY(row));
  }

  // Marker.
  const int mx =
      kNamesWidth + kCellWidth * static_cast<int>(static_cast<float>(m_framesPerSecond) * m_time -
                                                  static_cast<float>(m_firstFrame));
  // A marker scrolled off to the left is not drawn over the names. At 25 frames per second, 1.5 s
  // and first frame 10, the value is 37.5 - 10 = 27.5, cut to 27 cells, and the line runs through
  // the middle of that cell.
  if (mx >= kNamesWidth) {
    p.setPen(QColor(0xDD, 0, 0));
    p.drawLine(mx + kCellWidth / 2, 0, mx + kCellWidth / 2, h);
  }
  // Second lines.
  const int fps = m_framesPerSecond ? m_framesPerSecond : 10;
  const int pps = m_framesPerSecond ? m_pixelsPerSecond : 10 * kCellWidth;
  p.setPen(Qt::black);
  for (int i = 0; i <= width() / pps; ++i) {
    // The remainder shifts the lines to whole seconds. With 25 frames per second and first frame
    // 30, the first line lies 5 cells left of the key area and is skipped; if a second spans 25
    // cells, the next is at cell 20, which is frame 50.
    const int x = pps * i - kCellWidth * (m_firstFrame % fps);
    if (x >= 0) p.drawLine(x + kNamesWidth, 0, x + kNamesWidth, h);
  }
  p.end();
  QPainter screen(this);
  screen.drawPixmap(clip.topLeft(), off);
}

// ---- mouse ----

void CTrackViewDlg::StoreSwitchKey(QPoint p) {
  if (p.x() <= kNamesWidth) return;
  const int row = RowAt(p.y());
  if (row < 0 || row >= static_cast<int>(m_indexByRow.size())) return;
  const int index = m_indexByRow[static_cast<std::size_t>(row)];
  const int frame = FrameAt(p.x());
  if (index < 0 || frame < 0) return;
  // The key is a single signed byte, the type paintEvent reads back, so slot numbers must stay
  // within 0 to 127.
  const std::int8_t value = static_cast<std::int8_t>(index);
  if (m_mode == kModeCameras) {
    if (CScene* scene = TheCurrentScene()) scene->m_cameraKeys.SetKey(frame, &value);
  } else {
    CProject& project = TheProject();
    // A project may have no sequence yet. Until one is made here, paintEvent finds no keys and
    // marks the first scene's row.
    if (!project.m_sequence) project.m_sequence = std::make_unique<CKeyList>(1);
    project.m_sequence->SetKey(frame, &value);
  }
  update();
}

void CTrackViewDlg::ClearSelections() {
  for (RowGroup& g : m_groups)
    for (RowSelection& s : g.selections) s.selected = s.from = s.to = 0;
  m_activeSelection = nullptr;
}

void CTrackViewDlg::LeftPress(QPoint p) {
  if (p.x() <= kNamesWidth) return;
  if (m_mode == kModeCameras || m_mode == kModeScenes) {
    StoreSwitchKey(p);
    m_dragMode = m_mode == kModeCameras ? kDragCameraKeys : kDragSceneKeys;
    return;
  }
  const int row = RowAt(p.y());
  // Rows without a track cannot be selected. This test comes before ClearSelections, so a press on
  // such a row leaves the present selection alone.
  if (p.y() <= 0 || !TrackOfRow(row) || !SelectionOfRow(row)) return;
  ClearSelections();
  RowSelection* sel = SelectionOfRow(row);
  const int frame = FrameAt(p.x());
  *sel = {1, frame, frame, 0};
  m_activeSelection = sel;
  m_dragMode = kDragSelection;
  update();
}

void CTrackViewDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    grabMouse();
    LeftPress(p);
    return;
  }
  if (event->button() != Qt::RightButton || m_mode != kModeTracks) return;
  const int row = RowAt(p.y());
  if (p.x() <= kNamesWidth || p.y() <= 0 || !TrackOfRow(row) || !SelectionOfRow(row)) return;
  const RowSelection& sel = *SelectionOfRow(row);
  const int frame = FrameAt(p.x());
  // A right press inside the selection changes nothing, so the release can open the menu for the
  // whole range. A press elsewhere goes on to start a new one-cell selection, which the release
  // then finds under the pointer.
  if (sel.selected && frame >= std::min(sel.from, sel.to) && frame <= std::max(sel.from, sel.to))
    return;
  releaseMouse();
  m_dragMode = kDragNone;
  LeftPress(p);
}

void CTrackViewDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  switch (m_dragMode) {
    case kDragSelection:
      if (m_activeSelection) {
        m_activeSelection->selected = 1;
        // Only the moving end changes; from stays at the pressed cell, so to may become the
        // smaller of the two.
        m_activeSelection->to = FrameAt(p.x());
        update();
      }
      break;
    case kDragCameraKeys:
    case kDragSceneKeys:
      StoreSwitchKey(p);
      break;
    default:
      break;
  }
}

void CTrackViewDlg::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Releasing the left button ends the drag but keeps the selection, ready for a right click.
  if (event->button() == Qt::LeftButton) {
    releaseMouse();
    m_dragMode = kDragNone;
    unsetCursor();
    return;
  }
  if (event->button() != Qt::RightButton || m_mode != kModeTracks) return;
  const int row = RowAt(p.y());
  if (p.x() <= kNamesWidth || p.y() <= 0 || !TrackOfRow(row) || !SelectionOfRow(row)) return;
  const RowSelection& sel = *SelectionOfRow(row);
  const int frame = FrameAt(p.x());
  if (frame < std::min(sel.from, sel.to) || frame > std::max(sel.from, sel.to)) return;
  // A selection drag begun by the right button ends with the menu.
  releaseMouse();
  m_dragMode = kDragNone;
  // The menu runs its own event loop, in which the rows may change. Only the row number is passed
  // on, and RunRowCommand looks up the track and selection again.
  const int command = m_chooseCommand ? m_chooseCommand(mapToGlobal(p)) : 0;
  RunRowCommand(row, frame, command);
}

void CTrackViewDlg::RunRowCommand(int row, int hitFrame, int command) {
  CKeyTrack* track = TrackOfRow(row);
  RowSelection* sel = SelectionOfRow(row);
  CKeyClipboard& clip = TheKeyClipboard();
  if (track && sel) {
    const float from = static_cast<float>(sel->from);
    const float to = static_cast<float>(sel->to);
    // Every key, wherever it lies (frames are never negative).
    constexpr float kAllFrames = 2147483647.0f;
    switch (command) {
      case kClearSelected:
        track->DeleteKeys(from, to);
        break;
      case kDelete:
        track->CutKeys(from, to);
        break;
      case kCopy:
        clip.Copy(*track, m_ownerByRow[static_cast<std::size_t>(row)], sel->from, sel->to);
        break;
      // Both commands paste at the clicked frame and not at the start of the selection; the last
      // argument tells them apart.
      case kInsert:
      case kMoveHere:
        clip.Paste(*track, m_ownerByRow[static_cast<std::size_t>(row)], hitFrame,
                   command == kMoveHere);
        break;
      case kClearRow:
        // As a float the upper bound rounds to 2147483648, so it lies above the largest int frame.
        track->DeleteKeys(0.0f, kAllFrames);
        break;
      case kClearAll:
        // Goes through the tracks of every group shown, not just the clicked row, and empties the
        // key clipboard as well.
        for (RowGroup& g : m_groups)
          for (int i = 1; i <= g.count; ++i)
            if (CKeyTrack* t = g.tracks[static_cast<std::size_t>(i)])
              t->DeleteKeys(0.0f, kAllFrames);
        clip.Clear();
        break;
      default:
        break;
    }
  }
  // The selection is dropped after any command, and also when the menu was dismissed.
  ClearSelections();
  update();
}

void CTrackViewDlg::keyPressEvent(QKeyEvent* event) {
  unsigned command = 0;
  switch (event->key()) {
    case Qt::Key_End:
      command = editor_cmd::kLastKey;
      break;
    case Qt::Key_Home:
      command = editor_cmd::kFirstKey;
      break;
    case Qt::Key_Left:
      command = editor_cmd::kPrevKey;
      break;
    case Qt::Key_Right:
      command = editor_cmd::kNextKey;
      break;
    default:
      return QWidget::keyPressEvent(event);
  }
  // With a main frame the command goes there and the function returns, so the scene does not move
  // twice. The direct calls below serve a view used without one.
  if (CMainFrame* frame = MainFrame()) {
    frame->OnCmdMsg(static_cast<int>(command));
    return;
  }
  CScene* scene = TheCurrentScene();
  if (!scene) return;
  if (command == editor_cmd::kLastKey) scene->GoToEnd();
  if (command == editor_cmd::kFirstKey) scene->Rewind();
  if (command == editor_cmd::kPrevKey) scene->StepBack();
  if (command == editor_cmd::kNextKey) scene->StepForward();
}

void CTrackViewDlg::InvalidateKeyCell(CKeyTrack& track, int frame) {
  int row = -1;
  // Only track mode has tracks in its rows, so in the other modes no row is found and nothing is
  // repainted.
  for (int r = 0; r < m_rowCount && row < 0; ++r)
    if (m_mode == kModeTracks && m_trackByRow[static_cast<std::size_t>(r)] == &track) row = r;
  if (row < 0) return;
  const QPoint cell(kNamesWidth + (frame - m_firstFrame) * kCellWidth,
                    (row - m_firstRow) * kRowHeight);
  // Repaints just the one cell. A repeat for the cell marked last asks for no further update. The
  // cell is in widget coordinates, so the same key counts as a new cell once the view has
  // scrolled.
  if (cell != m_lastMarkedCell) update(QRect(cell, QSize(kCellWidth, kRowHeight)));
  m_lastMarkedCell = cell;
}
