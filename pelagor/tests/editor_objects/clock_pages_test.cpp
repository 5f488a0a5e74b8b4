// The skinned mesh page and the scene-object page: the refresh from their object's clock
// while shown, the edits and what they key while recording, the mode radios, "Play", and the
// scene-object page's scene list and "Apply".
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "engine/storage/animation_recording.h"
#include "editor/number_edit.h"
#include "editor/scene_object_page.h"
#include "editor/skinned_mesh_page.h"
#include "engine/storage/key_list.h"
#include "tests/editor_objects/object_pages_fixture.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/kinds/skinned_mesh_object.h"

namespace {

int KeyCount(CKeyTrack& track) { return track.Keys() ? track.Keys()->Count() : 0; }

class ClockPages : public ObjectPagesTest {
 protected:
  void SetUp() override {
    ObjectPagesTest::SetUp();
    mesh = AddObject<CSkinnedMeshObject>(0);
    ref = AddObject<CSceneRefObject>(1);
    meshPage = PageOf<CSkinnedMeshPage>(105);
    refPage = PageOf<CSceneObjectPage>(106);
    scene->m_time = 1.0f;
    scene->m_keyRate = 10.0f;  // key frame 10
  }
  void TearDown() override {
    SetAnimationRecording(false);
    ObjectPagesTest::TearDown();
  }
  void SelectMesh() {
    const TreeItemRecord record = RecordOf(0);
    ASSERT_EQ(meshPage->SelectRecord(&record), 1);
  }
  void SelectRef() {
    const TreeItemRecord record = RecordOf(1);
    ASSERT_EQ(refPage->SelectRecord(&record), 1);
  }
  static void Click(QWidget* page, int id) {
    auto* button = Control<QAbstractButton>(page, id);
    if (button->isVisible())
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
      button->click();  // the skinned mesh page's hidden "How to play" radios
  }

  CSkinnedMeshObject* mesh = nullptr;
  CSceneRefObject* ref = nullptr;
  CSkinnedMeshPage* meshPage = nullptr;
  CSceneObjectPage* refPage = nullptr;
};

TEST_F(ClockPages, BothPagesShowTheirClockAndRefreshOnlyWhileShown) {
  mesh->m_clock.m_time = 2.5f;
  mesh->m_clock.m_speed = 1.5f;
  SelectMesh();
  EXPECT_EQ(Control(meshPage, 1168)->text(), "2.5000");
  EXPECT_EQ(Control(meshPage, 1126)->text(), "1.5000");
  mesh->m_clock.m_time = 3.0f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Control(meshPage, 1168)->text() == "3.0000"; }));

  ref->m_clock.m_time = 0.5f;
  ref->m_clock.m_speed = 2.0f;
  ref->SetOnline(0);
  SelectRef();  // the skinned mesh page is hidden now
  EXPECT_FALSE(meshPage->isVisible());
  EXPECT_EQ(Control(refPage, 1168)->text(), "0.5000");
  EXPECT_EQ(Control(refPage, 1126)->text(), "2.0000");
  EXPECT_FALSE(Control<QCheckBox>(refPage, 1191)->isChecked());
  // Two refreshes of the shown page while the hidden one's object changes.
  mesh->m_clock.m_time = 7.0f;
  for (float t : {0.75f, 1.0f}) {
    ref->m_clock.m_time = t;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Control(refPage, 1168)->text() == QString::asprintf("%.4f", t); }));
  }
  ref->SetOnline(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Control<QCheckBox>(refPage, 1191)->isChecked(); }));
  EXPECT_EQ(Control(meshPage, 1168)->text(), "3.0000");
}

TEST_F(ClockPages, TheEditsSetTheClockAndKeyWhileRecording) {
  SelectMesh();
  SelectRef();
  struct Case {
    bool recording;
    const char* typed;
    float want;
    int wantKeys;
  };
  const Case cases[] = {{false, "1.75", 1.75f, 0}, {true, "2.5", 2.5f, 1}, {true, "*", 0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetAnimationRecording(c.recording);
    // Skinned mesh: position and speed set the clock and key the "Anima" and "Key" tracks.
    SelectMesh();
    Type(Control(meshPage, 1168), c.typed);
    EXPECT_FLOAT_EQ(mesh->m_clock.m_time, c.want);
    EXPECT_EQ(KeyCount(mesh->m_animaTrack), c.wantKeys);
    Type(Control(meshPage, 1126), c.typed);
    EXPECT_FLOAT_EQ(mesh->m_clock.m_speed, c.want);
    EXPECT_EQ(KeyCount(mesh->m_keyTrack), c.wantKeys);
    if (c.wantKeys) {
      EXPECT_FLOAT_EQ(mesh->m_keyTrack.Evaluate(10.0f).value, c.want);
    }
    // Scene object: the position keys the "Anima" track, the speed sets the clock and keys
    // the "Data" track.
    SelectRef();
    Type(Control(refPage, 1168), c.typed);
    EXPECT_EQ(KeyCount(ref->m_animaTrack), c.wantKeys);
    if (c.wantKeys) {
      EXPECT_FLOAT_EQ(ref->m_animaTrack.Evaluate(10.0f).value, c.want);
    }
    Type(Control(refPage, 1126), c.typed);
    EXPECT_FLOAT_EQ(ref->m_clock.m_speed, c.want);
    EXPECT_EQ(KeyCount(ref->m_dataTrack), c.wantKeys);
  }
  EXPECT_EQ(Control(refPage, 1126)->text(), "0.0000");  // "*" rewrites the edit
}

TEST_F(ClockPages, TheSkinnedMeshSpinStepsThePositionByHalfASecond) {
  mesh->m_clock.m_time = 1.0f;
  SelectMesh();
  auto* spin = Control<CSpinButton>(meshPage, 1152);
  spin->setFocus();
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_FLOAT_EQ(mesh->m_clock.m_time, 1.5f);
  QTest::keyClick(spin, Qt::Key_Down);
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_FLOAT_EQ(mesh->m_clock.m_time, 0.5f);
}

TEST_F(ClockPages, EveryModeRadioOfTheSkinnedMeshPagePlaysInALoop) {
  struct Case {
    int checkedBefore;  // 1192 or 1193
    int clicked;
    int wantContinuous;
    bool restarted;  // direction 1 and time 0
  };
  const Case cases[] = {
      {1193, 1192, 0, false}, {1192, 1193, 1, true},  {1192, 1220, 0, false},
      {1193, 1221, 1, true},  {1192, 1222, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    mesh->m_continuous = c.checkedBefore == 1193;
    SelectMesh();
    EXPECT_TRUE(Control<QRadioButton>(meshPage, c.checkedBefore)->isChecked());
    mesh->m_clock.m_playMode = CTimelineClock::kPlayPingPong;
    mesh->m_clock.m_time = 4.0f;
    mesh->m_clock.m_direction = -1;
    Click(meshPage, c.clicked);
    EXPECT_EQ(mesh->m_clock.m_playMode, CTimelineClock::kPlayLoop);
    EXPECT_EQ(mesh->m_continuous, c.wantContinuous);
    EXPECT_EQ(mesh->m_clock.m_direction, c.restarted ? 1 : -1);
    EXPECT_FLOAT_EQ(mesh->m_clock.m_time, c.restarted ? 0.0f : 4.0f);
  }
  EXPECT_FALSE(Control<QRadioButton>(meshPage, 1220)->isVisible());
  // "Play" does nothing here.
  mesh->m_clock.m_time = 4.0f;
  Click(meshPage, 1175);
  EXPECT_FLOAT_EQ(mesh->m_clock.m_time, 4.0f);
}

TEST_F(ClockPages, TheSceneObjectRadiosSetPlayModeAndContinuousPlay) {
  struct Case {
    int clicked;
    int wantMode;
    int wantContinuous;
  };
  // One after another: each click leaves the radios as the next case finds them.
  const Case cases[] = {{1220, 1, 0}, {1222, 3, 0}, {1193, 3, 1},
                        {1221, 2, 1}, {1192, 2, 0}, {1220, 1, 0}};
  ref->m_continuous = 0;
  ref->m_clock.m_playMode = CTimelineClock::kPlayLoop;
  SelectRef();
  EXPECT_TRUE(Control<QRadioButton>(refPage, 1221)->isChecked());  // the clock's mode shown
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    Click(refPage, c.clicked);
    EXPECT_EQ(ref->m_clock.m_playMode, c.wantMode);
    EXPECT_EQ(ref->m_continuous, c.wantContinuous);
  }
  ref->m_clock.m_time = 3.0f;
  ref->m_clock.m_direction = 0;
  Click(refPage, 1175);  // "Play" restarts the clock
  EXPECT_EQ(ref->m_clock.m_direction, 1);
  EXPECT_FLOAT_EQ(ref->m_clock.m_time, 0.0f);
}

TEST_F(ClockPages, OnlineSetsTheKeyInForceAndKeysItWhileRecording) {
  SelectRef();
  auto* online = Control<QCheckBox>(refPage, 1191);
  ASSERT_TRUE(online->isChecked());
  Click(refPage, 1191);
  EXPECT_EQ(ref->Online(), 0);
  EXPECT_EQ(KeyCount(ref->m_keyTrack), 0);
  SetAnimationRecording(true);
  Click(refPage, 1191);
  EXPECT_EQ(ref->Online(), 1);
  ASSERT_EQ(KeyCount(ref->m_keyTrack), 1);
  EXPECT_EQ(ref->m_keyTrack.Keys()->HighestKey(), 10);
}

class SceneList : public ClockPages {
 protected:
  void SetUp() override {
    ClockPages::SetUp();
    for (const auto& [slot, name] : std::vector<std::pair<int, const char*>>{
             {0, "Wreck"}, {3, "Cave"}, {5, "REEF"}, {49, "Kelp"}}) {
      TheProject().m_scenes[static_cast<std::size_t>(slot)] = std::make_unique<CScene>();
      TheProject().m_scenes[static_cast<std::size_t>(slot)]->SetName(name);
    }
  }
  QComboBox* List() { return Control<QComboBox>(refPage, 1190); }
  void Choose(const char* entry) {
    const int index = List()->findText(entry);
    ASSERT_GE(index, 0) << entry;
    List()->setCurrentIndex(index);
    Click(refPage, 1106);
  }
  // Links the object to the scene in the slot as its first draw would.
  void Link(int slot) {
    CScene* linked = TheProject().Scene(slot);
    ref->SetSceneName(linked->Name());
    ref->m_linked = linked;
    linked->m_embeddingClock = &ref->m_clock;
  }
};

TEST_F(SceneList, OffersNoneAndEveryOtherSceneWithItsSlot) {
  SelectRef();
  // Never the current scene, also not under another case.
  const std::vector<std::pair<QString, int>> want = {
      {"None", CSceneObjectPage::kNoScene}, {"Wreck", 0}, {"Cave", 3}, {"Kelp", 49}};
  ASSERT_EQ(List()->count(), static_cast<int>(want.size()));
  for (int i = 0; i < List()->count(); ++i) {
    EXPECT_EQ(List()->itemText(i), want[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(List()->itemData(i).toInt(), want[static_cast<std::size_t>(i)].second);
  }
  // Each entry carries its own value: "None" is not the scene in slot 0.
  EXPECT_NE(List()->itemData(0), List()->itemData(1));

  struct Case {
    const char* name;
    int wantIndex;
  };
  const Case cases[] = {{"", 0}, {"Cave", 2}, {"kelp", 3}, {"Lagoon", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ref->SetSceneName(c.name);
    SelectRef();
    EXPECT_EQ(List()->currentIndex(), c.wantIndex);
  }
}

TEST_F(SceneList, ApplyLinksTheChosenSceneAlsoTheOneInSlotZero) {
  SelectRef();
  struct Case {
    int linkedBefore;  // slot, or -1 for an object not linked
    const char* before;
    const char* chosen;
    const char* wantName;
    bool wantStillLinked;
  };
  const Case cases[] = {
      {-1, "", "Wreck", "Wreck", false},     // slot 0 can be chosen
      {-1, "", "Kelp", "Kelp", false},       // the last slot
      {0, "Wreck", "Wreck", "Wreck", true},  // the same scene stays linked
      {0, "Wreck", "Cave", "Cave", false},   // another scene: the old link goes
      {3, "Cave", "None", "", false},        // "None" unlinks
      {-1, "Lagoon", "None", "", false},     // also a scene not found yet is forgotten
      {-1, "", "None", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ref->Unlink();
    ref->SetSceneName(c.before);
    if (c.linkedBefore >= 0) Link(c.linkedBefore);
    CScene* before = ref->m_linked;
    Choose(c.chosen);
    EXPECT_STREQ(ref->SceneName(), c.wantName);
    EXPECT_EQ(ref->m_linked != nullptr, c.wantStillLinked);
    if (before && !c.wantStillLinked) {
      EXPECT_EQ(before->m_embeddingClock, nullptr);
    }
  }
}

TEST_F(SceneList, ApplyWithoutAChoiceChangesNothing) {
  ref->SetSceneName("Lagoon");
  SelectRef();
  ASSERT_EQ(List()->currentIndex(), -1);
  Click(refPage, 1106);
  EXPECT_STREQ(ref->SceneName(), "Lagoon");
}

}  // namespace
