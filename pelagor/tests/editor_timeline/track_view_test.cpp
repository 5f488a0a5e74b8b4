// The track view: rows and cells of each mode, selections, the key menu and its clearing.
#include <QMouseEvent>
#include <QScrollBar>

#include "engine/objects/camera.h"
#include "editor/scene_tree.h"
#include "editor/tree_items.h"
#include "engine/scene/frame.h"
#include "tests/support/qt_test_application.h"
#include "tests/editor_timeline/timeline_fixture.h"
#include "engine/storage/value_tracks.h"

namespace {

using namespace track_view;

const auto* const kApp = AddQtTestApplication<QApplication>();

// An owner of any number of float tracks.
class FloatOwner : public CAnimatable {
 public:
  explicit FloatOwner(int n) {
    for (int i = 0; i < n; ++i) tracks.push_back(std::make_unique<CFloatTrack>());
  }
  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& out) override {
    names = {"Owner"};
    out = {nullptr};
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      names.push_back("t" + std::to_string(i + 1));
      out.push_back(tracks[i].get());
    }
    out.push_back(nullptr);
    return static_cast<int>(tracks.size());
  }
  std::vector<std::unique_ptr<CFloatTrack>> tracks;
};

void AddKeyAt(CKeyTrack& track, int frame) {
  std::uint8_t payload[64] = {};
  track.InsertKey(frame, payload);
}

int KeyCount(const CKeyTrack& t) { return t.Keys() ? t.Keys()->Count() : 0; }

void Press(QWidget* w, Qt::MouseButton b, QPoint p) { QTest::mousePress(w, b, {}, p); }
void Release(QWidget* w, Qt::MouseButton b, QPoint p) { QTest::mouseRelease(w, b, {}, p); }
void Move(QWidget* w, QPoint p, Qt::MouseButton held) {
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, {});
  QApplication::sendEvent(w, &e);
}

TEST_F(TimelineTest, RowsOfEachShowing) {
  scene->AddCamera(3);
  FloatOwner empty(0);
  struct Case {
    const char* name;
    std::function<void()> show;
    int mode;
    int rows;
  };
  const Case cases[] = {
      {"scene tracks", [&] { view->ResetTracks(1); }, kModeTracks, 6},
      {"no rows", [&] { view->ResetTracks(0); }, kModeTracks, 0},
      {"camera item: transform and camera",
       [&] {
         view->ShowItemTracks({6, nullptr, 3});
       },
       kModeTracks, -1},
      {"light slot without a light",
       [&] {
         view->ShowItemTracks({4, nullptr, 2});
       },
       kModeTracks, 0},
      {"owner without tracks: one empty row", [&] { view->ShowAnimatable(&empty); }, kModeTracks,
       1},
      {"camera switch", [&] { view->ShowCameraRows(); }, kModeCameras, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    view->repaint();
    EXPECT_EQ(view->m_mode, c.mode);
    if (c.rows >= 0) {
      EXPECT_EQ(view->RowCount(), c.rows);
    }
  }
  // The camera item: the transform's group, then the camera's, each under its header.
  view->ShowItemTracks({6, nullptr, 3});
  view->repaint();
  ASSERT_EQ(view->Groups().size(), 2u);
  const int rows = view->Groups()[0].count + view->Groups()[1].count + 2;
  EXPECT_EQ(view->RowCount(), rows);
  EXPECT_EQ(view->TrackOfRow(0), nullptr);
  EXPECT_NE(view->TrackOfRow(1), nullptr);
  EXPECT_EQ(view->TrackOfRow(view->Groups()[0].count + 1), nullptr);
}

TEST_F(TimelineTest, KeyCellsInTrackMode) {
  view->ResetTracks(1);
  AddKeyAt(scene->m_fogStartTrack, 3);    // "Fog Begin": row 4
  AddKeyAt(scene->m_backgroundTrack, 0);  // "Scene Color": row 1
  FloatOwner big(1);
  for (int f = 0; f < kKeyListLimit; ++f) AddKeyAt(*big.tracks[0], f);
  view->repaint();
  QImage img = ViewImage();
  EXPECT_TRUE(IsKeyColour(img.pixel(Cell(3, 4))));
  EXPECT_FALSE(IsKeyColour(img.pixel(Cell(2, 4))));
  EXPECT_TRUE(IsKeyColour(img.pixel(Cell(0, 1))));
  EXPECT_FALSE(IsKeyColour(img.pixel(Cell(3, 5))));
  Shot(bar.get(), "track_view_tracks");
  // A key list of 1000 slots or more is not drawn.
  view->ShowAnimatable(&big);
  view->repaint();
  EXPECT_FALSE(IsKeyColour(ViewImage().pixel(Cell(0, 1))));
}

TEST_F(TimelineTest, RowsOfEveryTrackOfALongGroupAreKept) {
  FloatOwner owner(25);  // more tracks than a group holds: 18 are shown
  view->ShowAnimatable(&owner);
  view->repaint();
  ASSERT_EQ(view->RowCount(), kMaxGroupTracks + 1);
  EXPECT_EQ(view->TrackOfRow(kMaxGroupTracks), owner.tracks[kMaxGroupTracks - 1].get());
  // The last row answers the mouse like the first.
  bar->resize(900, 400);
  view->setFixedHeight(400);
  const QPoint p = Cell(2, kMaxGroupTracks);
  Press(view, Qt::LeftButton, p);
  Release(view, Qt::LeftButton, p);
  ASSERT_NE(view->SelectionOfRow(kMaxGroupTracks), nullptr);
  EXPECT_EQ(view->SelectionOfRow(kMaxGroupTracks)->selected, 1);
}

TEST_F(TimelineTest, CameraSwitchCells) {
  scene->AddCamera(1);
  scene->AddCamera(4);
  view->ShowCameraRows();  // rows: camera 0, 1, 4
  const std::int8_t one = 1, outside = 25, empty = 7;
  scene->m_cameraKeys.SetKey(5, &one);
  scene->m_cameraKeys.SetKey(6, &outside);  // outside the 20 slots: camera 0
  scene->m_cameraKeys.SetKey(8, &empty);    // no camera there: the first row's
  view->repaint();
  const QImage img = ViewImage();
  struct Case {
    int frame;
    int row;
  };
  for (const Case c : {Case{2, 0}, Case{5, 1}, Case{6, 0}, Case{8, 0}}) {
    SCOPED_TRACE(c.frame);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(IsKeyColour(img.pixel(Cell(c.frame, row))), row == c.row) << "row " << row;
  }
  Shot(bar.get(), "track_view_cameras");
  // Pressing and dragging writes keys of the row's camera; the names column writes none.
  Press(view, Qt::LeftButton, Cell(10, 2));
  Move(view, Cell(12, 2), Qt::LeftButton);
  Release(view, Qt::LeftButton, Cell(12, 2));
  Press(view, Qt::LeftButton, {50, 20});
  Release(view, Qt::LeftButton, {50, 20});
  ASSERT_NE(scene->m_cameraKeys.GetKey(10), nullptr);
  EXPECT_EQ(*scene->m_cameraKeys.GetKey(10), 4);
  EXPECT_EQ(*scene->m_cameraKeys.GetKey(12), 4);
  EXPECT_EQ(scene->m_cameraKeys.Count(), 5);
}

TEST_F(TimelineTest, SceneSequenceCells) {
  CProject& project = TheProject();
  std::array<std::unique_ptr<CScene>, 2> saved{std::move(project.m_scenes[0]),
                                               std::move(project.m_scenes[3])};
  project.m_scenes[0] = std::make_unique<CScene>();
  project.m_scenes[3] = std::make_unique<CScene>();
  project.m_scenes[3]->SetName("Second");
  project.m_sequence->Clear();
  view->ShowSceneRows();
  const std::int8_t three = 3;
  project.m_sequence->SetKey(4, &three);
  view->repaint();
  const QImage img = ViewImage();
  EXPECT_TRUE(IsKeyColour(img.pixel(Cell(1, 0))));
  EXPECT_TRUE(IsKeyColour(img.pixel(Cell(4, 1))));
  EXPECT_FALSE(IsKeyColour(img.pixel(Cell(4, 0))));
  Shot(bar.get(), "track_view_scenes");
  Press(view, Qt::LeftButton, Cell(9, 1));
  Release(view, Qt::LeftButton, Cell(9, 1));
  ASSERT_NE(project.m_sequence->GetKey(9), nullptr);
  EXPECT_EQ(*project.m_sequence->GetKey(9), 3);
  project.m_sequence->Clear();
  project.m_scenes[0] = std::move(saved[0]);
  project.m_scenes[3] = std::move(saved[1]);
}

TEST_F(TimelineTest, SelectionAndTheKeyMenu) {
  view->ResetTracks(1);
  CKeyTrack& fog = scene->m_fogStartTrack;   // row 4
  CKeyTrack& fogEnd = scene->m_fogEndTrack;  // row 5
  for (int f : {2, 3, 4, 9}) AddKeyAt(fog, f);
  view->repaint();
  std::vector<RowSelection> offered;
  int answer = 0;
  view->m_chooseCommand = [&](const QPoint&) {
    offered.push_back(*view->SelectionOfRow(4));
    return answer;
  };
  // Drag a selection from frame 2 to 4, then copy it through the menu.
  Press(view, Qt::LeftButton, Cell(2, 4));
  Move(view, Cell(4, 4), Qt::LeftButton);
  Release(view, Qt::LeftButton, Cell(4, 4));
  EXPECT_EQ(view->SelectionOfRow(4)->from, 2);
  EXPECT_EQ(view->SelectionOfRow(4)->to, 4);
  view->repaint();
  // The selected cells are inverted; the cells beside them are not.
  const QImage selected = ViewImage();
  EXPECT_FALSE(IsKeyColour(selected.pixel(Cell(3, 4))));
  EXPECT_NE(selected.pixel(Cell(3, 4)), qRgb(255, 255, 255));
  EXPECT_TRUE(IsKeyColour(selected.pixel(Cell(9, 4))));
  EXPECT_EQ(selected.pixel(Cell(5, 4)), qRgb(255, 255, 255));
  Shot(bar.get(), "track_view_selection");
  answer = kCopy;
  Press(view, Qt::RightButton, Cell(3, 4));
  Release(view, Qt::RightButton, Cell(3, 4));
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_TRUE(TheKeyClipboard().Valid());
  EXPECT_EQ(view->SelectionOfRow(4)->selected, 0);  // cleared after the menu
  // A right click outside the selection selects the clicked cell and offers the menu.
  answer = kInsert;
  Press(view, Qt::RightButton, Cell(20, 5));
  Release(view, Qt::RightButton, Cell(20, 5));
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(KeyCount(fogEnd), 3);  // inserted onto the fog end track at 20
  ASSERT_NE(fogEnd.Keys()->GetKey(20), nullptr);
  // Inserting a float range onto a colour track does nothing and keeps the clipboard.
  const int from = TheKeyClipboard().From();
  view->repaint();
  view->RunRowCommand(1, 5, kInsert);
  EXPECT_EQ(KeyCount(scene->m_backgroundTrack), 0);
  EXPECT_EQ(TheKeyClipboard().From(), from);
  // A click in the names column changes nothing.
  Press(view, Qt::LeftButton, {60, 4 * kRowHeight + 7});
  Release(view, Qt::LeftButton, {60, 4 * kRowHeight + 7});
  EXPECT_EQ(view->SelectionOfRow(4)->selected, 0);
}

TEST_F(TimelineTest, ClearRowAndClearAllTakeEveryKey) {
  view->ResetTracks(1);
  for (int f : {0, 10, 2000, 2500, 100000}) {
    AddKeyAt(scene->m_fogStartTrack, f);
    AddKeyAt(scene->m_ambientTrack, f);
  }
  view->repaint();
  view->RunRowCommand(4, 0, kClearRow);
  EXPECT_EQ(KeyCount(scene->m_fogStartTrack), 0);
  EXPECT_EQ(KeyCount(scene->m_ambientTrack), 5);
  TheKeyClipboard().Copy(scene->m_ambientTrack, nullptr, 0, 10);
  view->RunRowCommand(4, 0, kClearAll);
  EXPECT_EQ(KeyCount(scene->m_ambientTrack), 0);
  EXPECT_FALSE(TheKeyClipboard().Valid());
}

TEST_F(TimelineTest, OwnerDestroyedWhileShownAndAfterCopy) {
  auto owner = std::make_unique<FloatOwner>(2);
  AddKeyAt(*owner->tracks[0], 1);
  view->ShowAnimatable(owner.get());
  view->repaint();
  view->SelectionOfRow(1)->from = 0;
  view->SelectionOfRow(1)->to = 3;
  view->RunRowCommand(1, 0, kCopy);
  owner.reset();
  view->repaint();
  EXPECT_EQ(view->RowCount(), 0);
  // The copied keys are still there to insert.
  FloatOwner other(1);
  view->ShowAnimatable(&other);
  view->repaint();
  view->RunRowCommand(1, 6, kInsert);
  EXPECT_NE(other.tracks[0]->Keys()->GetKey(7), nullptr);
}

}  // namespace

namespace {

TEST_F(TimelineTest, HorizontalScrollFollowsTheMarkerAndTheBar) {
  scene->m_keyRate = 6;
  scene->m_length = 60;  // 360 frames
  view->ResetTracks(1);
  QScrollBar* hbar = view->m_host->HorizontalBar();
  ASSERT_TRUE(hbar->isVisible());
  const int page = (view->m_host->ClientWidth() - kNamesWidth) / kCellWidth;
  EXPECT_EQ(hbar->pageStep(), page);
  EXPECT_EQ(hbar->maximum(), 360 - page);
  // A marker beyond the right edge scrolls it back into view, 3 frames from the edge.
  view->SetTime(40.0f, true);
  const int visible = (bar->width() - kNamesWidth) / kCellWidth;
  EXPECT_EQ(view->m_firstFrame, 240 - visible + 3);
  EXPECT_EQ(hbar->value(), view->m_firstFrame);
  // Moving the bar moves the key area: a key at frame 100 is drawn from the new first frame.
  AddKeyAt(scene->m_fogEndTrack, 100);
  hbar->setValue(90);
  EXPECT_EQ(view->m_firstFrame, 90);
  view->repaint();
  EXPECT_TRUE(IsKeyColour(ViewImage().pixel(Cell(100, 5, 90))));
  // A marker left of the view scrolls to it.
  view->SetTime(5.0f, true);
  EXPECT_EQ(view->m_firstFrame, 30);
  // A shorter clip that fits hides the bar.
  scene->m_length = 5;
  view->SetKeyRate(&scene->m_keyRate);
  EXPECT_FALSE(hbar->isVisible());
  EXPECT_EQ(view->m_firstFrame, 0);
}

}  // namespace

namespace {

TEST_F(TimelineTest, TheSceneTreeChoosesTheRows) {
  SceneTreeHooks& tree = TheSceneTreeHooks();
  TreeItemRecord camera;
  camera.pageCode = 6;
  camera.index = 0;
  tree.show_item_tracks(camera);
  view->repaint();
  EXPECT_EQ(view->Groups().size(), 2u);
  TreeItemRecord frame;
  frame.pageCode = 2;
  CFrame node("node");
  frame.object = &node;
  tree.show_item_tracks(frame);
  ASSERT_EQ(view->Groups().size(), 1u);  // the transform only: no colours, no kind
  tree.show_camera_rows();
  EXPECT_EQ(view->m_mode, kModeCameras);
  tree.show_project_rows();
  EXPECT_EQ(view->m_mode, kModeScenes);
  tree.reset_tracks(1);
  view->repaint();
  EXPECT_EQ(view->m_mode, kModeTracks);
  EXPECT_EQ(view->RowCount(), 6);
}

}  // namespace
