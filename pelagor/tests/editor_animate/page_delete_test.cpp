// Every page of the editor bound to an object while the object goes away: deleted with
// Ctrl+Delete, dropped with a new scene, or deleted after its keys were copied in the track
// view and then inserted elsewhere. The suite runs under the address and undefined-behaviour
// checkers, so a page, picker or clipboard that still reaches a freed object ends the run.
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "tests/editor_particles/slider_drag.h"
#include "editor/color_picker_swatch.h"
#include "editor/command_table.h"
#include "tests/editor_animate/editor_fixture.h"
#include "engine/textures/render_target.h"
#include "engine/textures/texture_library.h"

namespace {

using namespace editor_cmd;

// What a creation command makes and which page shows it.
struct MadeThing {
  const char* name;
  unsigned command;
  int page;  // the template of the page its item shows
  enum Item { kKindItem, kFrameItem, kLightItem, kCameraItem } item;
};

const MadeThing kThings[] = {
    {"particle system", kParticleSystem, 162, MadeThing::kKindItem},
    {"particle system's frame", kParticleSystem, 154, MadeThing::kFrameItem},
    {"3D text", kText3D, 161, MadeThing::kKindItem},
    {"lens flare", kLensFlare, 163, MadeThing::kKindItem},
    {"skinned mesh", kLoadSkinnedMesh, 14401, MadeThing::kKindItem},
    {"scene object", kLoadSceneAsObject, 14402, MadeThing::kKindItem},
    {"aquarium", kAquarium, 14411, MadeThing::kKindItem},
    {"point light", kPointLight, 145, MadeThing::kLightItem},
    {"camera", kNewCamera, 14400, MadeThing::kCameraItem},
};

class PageDelete : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    if (HasFatalFailure()) return;
    // The skinned mesh asks for its model: a generated fish.
    answer = PELAGOR_ASSETS_DIR "/fish/Copperband.X";
  }

  // Lets every page timer (100 ms) tick at least twice.
  void LetPageTimersRun() {
    QTimer ticks;
    int n = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ++n; });
    ticks.start(CParticlePage::kRefreshMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return n >= 3; }, 5000));
    ASSERT_TRUE(WaitForFrames());
  }

  // Makes the thing and shows its page through its tree item; the page's template.
  QWidget* MakeAndShow(const MadeThing& thing) {
    const int lights = Count(Scene().m_lights);
    const int cameras = Count(Scene().m_cameras);
    int slot = -1;
    if (thing.item == MadeThing::kKindItem || thing.item == MadeThing::kFrameItem) {
      slot = NewObject(thing.command);
      if (slot < 0) {
        ADD_FAILURE() << "nothing made";
        return nullptr;
      }
    } else {
      Command(thing.command);
    }
    QTreeWidgetItem* item = nullptr;
    CScene& scene = Scene();
    switch (thing.item) {
      case MadeThing::kKindItem:
        item = KindItem(scene.m_objects[static_cast<std::size_t>(slot)].get());
        break;
      case MadeThing::kFrameItem:
        item = FindItem(tree->Tree(),
                        scene.m_objects[static_cast<std::size_t>(slot)]->m_transform.m_treeItem);
        break;
      case MadeThing::kLightItem:
        if (Count(scene.m_lights) != lights + 1) return nullptr;
        item = LastChild(tree->m_lights);
        break;
      case MadeThing::kCameraItem:
        if (Count(scene.m_cameras) != cameras + 1) return nullptr;
        item = LastChild(tree->m_cameras);
        break;
    }
    if (!item) {
      ADD_FAILURE() << "no item";
      return nullptr;
    }
    ClickItem(item);
    return properties->ShownPage();
  }

  template <class Table>
  static int Count(const Table& table) {
    int n = 0;
    for (const auto& entry : table) n += entry ? 1 : 0;
    return n;
  }

  // Ctrl+Delete on the frame. The key goes to the active window only, and the tests'
  // windows share one display: the frame is made active again until the key is taken.
  void CtrlDelete() {
    const auto things = [this] {
      return Count(Scene().m_objects) + Count(Scene().m_lights) + Count(Scene().m_cameras);
    };
    const int before = things();
    for (int attempt = 0; attempt < 5 && things() == before; ++attempt) {
      frame->activateWindow();
      if (!QTest::qWaitForWindowActive(frame.get(), 1000)) continue;
      QTest::keyClick(frame.get(), Qt::Key_Delete, Qt::ControlModifier);
      QApplication::processEvents();
    }
    EXPECT_EQ(things(), before - 1) << "Ctrl+Delete deleted nothing";
  }
};

TEST_F(PageDelete, EachPageOutlivesItsObjectDeletedWithCtrlDelete) {
  for (const MadeThing& thing : kThings) {
    SCOPED_TRACE(thing.name);
    QWidget* page = MakeAndShow(thing);
    ASSERT_NE(page, nullptr) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(page->objectName().toInt(), thing.page);
    EXPECT_TRUE(page->isVisible());
    LetPageTimersRun();
    CtrlDelete();
    LetPageTimersRun();
    // The page, shown again or not, has let go of it.
    page->show();
    LetPageTimersRun();
  }
}

TEST_F(PageDelete, EachPageOutlivesANewScene) {
  for (const MadeThing& thing : kThings) {
    SCOPED_TRACE(thing.name);
    QWidget* page = MakeAndShow(thing);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName().toInt(), thing.page);
    LetPageTimersRun();
    Command(kNewScene);
    EXPECT_EQ(Count(Scene().m_objects), 0);
    page->show();
    LetPageTimersRun();
  }
}

// Nothing in the editor's windows makes a cube render target yet: the test puts one into the
// texture library, shows its page through its tree item, and takes it out again.
TEST_F(PageDelete, TheRenderTargetPageOutlivesItsTarget) {
  CTextureLibrary& library = TheTextureLibrary();
  auto target = std::make_unique<CRenderTarget>();
  std::snprintf(target->m_name, sizeof target->m_name, "%s", "Mirror cube");
  library.SetCubeTarget(0, std::move(target));
  tree->Refill();
  QTreeWidgetItem* item = LastChild(tree->m_textures);
  ASSERT_NE(item, nullptr);
  ClickItem(item);
  QWidget* page = properties->ShownPage();
  ASSERT_TRUE(page && page->objectName() == "159");
  LetPageTimersRun();
  library.SetCubeTarget(0, nullptr);
  LetPageTimersRun();
  page->show();
  LetPageTimersRun();
}

TEST_F(PageDelete, ThePickerLetsGoOfTheColourOfADeletedEmitter) {
  QWidget* page = MakeAndShow(kThings[0]);
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->findChild<CColorSwatch*>("1128"), Qt::LeftButton);
  CColorPickerDlg* picker = TheColorPicker();
  ASSERT_TRUE(picker && QTest::qWaitFor([&] { return picker->isVisible(); }, 2000));
  CtrlDelete();
  auto* red = picker->findChild<QLineEdit*>("1060");
  red->selectAll();
  QTest::keyClicks(red, "90");
  QTest::keyClicks(picker->findChild<QLineEdit*>("1025"), "1");
  LetPageTimersRun();
}

TEST_F(PageDelete, KeysCopiedInTheTrackViewOutliveTheirOwnerAndAreInsertedElsewhere) {
  const MadeThing& particles = kThings[0];
  CParticlePage* page = dynamic_cast<CParticlePage*>(MakeAndShow(particles));
  ASSERT_NE(page, nullptr);
  CFrame* owner = page->Frame();
  // Speed keys at 0 and 1 s through the page with recording on.
  if (Scene().m_direction != 0) Command(kStopContinue);
  Command(kRecordAnimation);
  TypeTime("0");
  ASSERT_TRUE(WaitForFrames());
  DragSlider(page->findChild<QSlider*>("1126"), 30);
  TypeTime("1");
  ASSERT_TRUE(WaitForFrames());
  DragSlider(page->findChild<QSlider*>("1126"), 60);
  Command(kRecordAnimation);
  ASSERT_EQ(KeyCount(page->System()->m_speedTrack), 2);

  // The track view shows the emitter's tracks: select the speed row's keys and copy them.
  CTrackViewDlg* view = timeline->View();
  view->repaint();
  int row = -1;
  for (int r = 0; r < view->RowCount(); ++r)
    if (view->TrackOfRow(r) == &page->System()->m_speedTrack) row = r;
  ASSERT_GE(row, 0);
  const auto cell = [&](int frame_, int row_) {
    return QPoint(
        track_view::kNamesWidth + (frame_ - view->m_firstFrame) * track_view::kCellWidth + 1,
        (row_ - view->m_firstRow) * track_view::kRowHeight + 7);
  };
  const int last = static_cast<int>(owner->m_transform.m_rate);
  int command = track_view::kCopy;
  view->m_chooseCommand = [&](const QPoint&) { return command; };
  QTest::mousePress(view, Qt::LeftButton, {}, cell(0, row));
  QMouseEvent move(QEvent::MouseMove, QPointF(cell(last, row)),
                   view->mapToGlobal(QPointF(cell(last, row))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, {}, cell(last, row));
  QTest::mouseClick(view, Qt::RightButton, {}, cell(0, row));
  ASSERT_TRUE(TheKeyClipboard().Valid());

  // The owner goes; the keys stay on the clipboard and go into another emitter at 2 s.
  CtrlDelete();
  LetPageTimersRun();
  CParticlePage* other = dynamic_cast<CParticlePage*>(MakeAndShow(particles));
  ASSERT_NE(other, nullptr);
  view->repaint();
  row = -1;
  for (int r = 0; r < view->RowCount(); ++r)
    if (view->TrackOfRow(r) == &other->System()->m_speedTrack) row = r;
  ASSERT_GE(row, 0);
  command = track_view::kInsert;
  const int at = 2 * last;
  QTest::mouseClick(view, Qt::RightButton, {}, cell(at, row));
  const CKeyList* keys = other->System()->m_speedTrack.Keys();
  ASSERT_NE(keys, nullptr);
  EXPECT_NE(keys->GetKey(at), nullptr);
  EXPECT_NE(keys->GetKey(at + last), nullptr);
  LetPageTimersRun();
  // The speed row scrolled into sight for the picture.
  view->m_host->VerticalBar()->setValue((row - 2) * track_view::kRowHeight);
  SaveShot(timeline, "editor_inserted_keys");
}

}  // namespace
