// The four object pages in the properties window: which record each one takes, what taking
// it does to the scene's selection, what happens when the bound object is destroyed while
// the page shows, and a picture of each page bound to an object.
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTreeWidget>

#include "editor/lens_flare_page.h"
#include "editor/scene_object_page.h"
#include "editor/scene_tree.h"
#include "editor/tree_items.h"
#include "editor/tree_items_fill.h"
#include "editor/skinned_mesh_page.h"
#include "editor/text3d_page.h"
#include "editor/transform_panel.h"
#include "engine/kinds/lens_flare_object.h"
#include "tests/editor_objects/object_pages_fixture.h"
#include "tests/support/qt_test_application.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "engine/kinds/text3d_object.h"

namespace {

// Initialised before main runs the tests, because a QApplication must exist before the first
// widget is made.
const auto* const kApp = AddQtTestApplication<QApplication>();

// Pairs an object's type code with its page's object name, which read as a number is also the
// page's template id.
struct PageCase {
  int code;
  const char* templateName;
};
constexpr PageCase kPages[] = {{101, "161"}, {104, "163"}, {105, "14401"}, {106, "14402"}};

// Fills the current scene with one object of each kind plus a frame without a kind. The slots
// differ from each other and from the fixture's scene slot, so a mixed-up index shows.
class ObjectPages : public ObjectPagesTest {
 protected:
  void SetUp() override {
    // Has to run first: it makes the scene that AddObject writes into.
    ObjectPagesTest::SetUp();
    text = AddObject<C3DTextObject>(0);
    flare = AddObject<CLensFlareObject>(3);
    mesh = AddObject<CSkinnedMeshObject>(4);
    ref = AddObject<CSceneRefObject>(7);
    // With no kind on the frame, RecordOf gives this slot the code 2, which none of the four pages
    // takes.
    scene->m_objects[9] = std::make_unique<CObj>();  // a loaded model: no kind
  }
  // Must agree with the slots filled in SetUp; code 106 comes through the default branch.
  static int SlotOfCode(int code) {
    switch (code) {
      case 101:
        return 0;
      case 104:
        return 3;
      case 105:
        return 4;
      default:
        return 7;
    }
  }
  CObjectPage* Page(int code) { return PageOf<CObjectPage>(code); }

  // These point into objects owned by the scene and dangle once a slot is emptied or filled again.
  C3DTextObject* text = nullptr;
  CLensFlareObject* flare = nullptr;
  CSkinnedMeshObject* mesh = nullptr;
  CSceneRefObject* ref = nullptr;
};

TEST_F(ObjectPages, EachCodeHasItsPageInPlaceOfThePlaceholder) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.code);
    CObjectPage* page = Page(c.code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), c.templateName);
    EXPECT_EQ(page->Kind(), c.code);
    EXPECT_EQ(properties->PageByTemplate(QString(c.templateName).toInt()), page);
    EXPECT_FALSE(page->isVisible());
  }
  EXPECT_NE(dynamic_cast<C3DTextPage*>(Page(101)), nullptr);
  EXPECT_NE(dynamic_cast<CLensFlarePage*>(Page(104)), nullptr);
  EXPECT_NE(dynamic_cast<CSkinnedMeshPage*>(Page(105)), nullptr);
  EXPECT_NE(dynamic_cast<CSceneObjectPage*>(Page(106)), nullptr);
}

TEST_F(ObjectPages, SelectTakesOnlyAnObjectOfItsKindThatTheSceneHolds) {
  // The test hands this panel nothing, so the check on panel.Object() below shows that it follows
  // the selection by itself.
  CTransformPanel panel;
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.code);
    CObjectPage* page = Page(c.code);
    const int slot = SlotOfCode(c.code);
    // Its own kind: taken, made the selection, shown, handed to the transform panel.
    const TreeItemRecord own = RecordOf(slot);
    // SelectRecord answers 1 when the page takes the record; otherwise it answers 0 or the code of
    // the kind that the record names.
    EXPECT_EQ(page->SelectRecord(&own), 1);
    EXPECT_EQ(page->Frame(), Slot(slot));
    EXPECT_EQ(page->Object(), Slot(slot)->m_sceneObject);
    EXPECT_EQ(properties->ShownPage(), page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(scene->m_selectedTransform, &Slot(slot)->m_transform);
    EXPECT_EQ(scene->m_pickedFrame, Slot(slot));
    EXPECT_EQ(scene->m_selectedSlot, slot);
    EXPECT_EQ(scene->m_selectionKind, c.code);
    EXPECT_EQ(panel.Object(), &Slot(slot)->m_transform);

    // Another kind answers with its code, a model or nothing with 0; each drops the object.
    const int other = c.code == 101 ? 104 : 101;
    // The 101 page is offered the lens flare in slot 3 and answers 104; the other three are
    // offered the text in slot 0 and answer 101.
    const TreeItemRecord another = RecordOf(SlotOfCode(other));
    EXPECT_EQ(page->SelectRecord(&another), other);
    EXPECT_EQ(page->Frame(), nullptr);
    // Bound again first, so that the refusal of the model has an object to drop.
    EXPECT_EQ(page->SelectRecord(&own), 1);
    const TreeItemRecord model = RecordOf(9);
    EXPECT_EQ(page->SelectRecord(&model), 0);
    EXPECT_EQ(page->Object(), nullptr);
    EXPECT_EQ(page->SelectRecord(nullptr), 0);
    // A record of a camera or light names no frame.
    TreeItemRecord camera = own;
    // The record still points at the page's own object, so the 0 can only come from the changed
    // code.
    camera.pageCode = 6;
    EXPECT_EQ(page->SelectRecord(&camera), 0);
  }
}

TEST_F(ObjectPages, ClickingAKindItemInTheSceneTreeShowsItsPage) {
  // ConnectTreeHooks works on a table shared by the process, so a copy is kept and put back at the
  // end.
  const SceneTreeHooks saved = TheSceneTreeHooks();
  CSceneTreeDlg tree;
  tree.resize(240, 600);
  ConnectTreeHooks();
  ASSERT_EQ(tree.FillTree(true), 1);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.code);
    QTreeWidgetItem* item = nullptr;
    // The loop ends at the first item whose record has the wanted code; items without a record are
    // passed over.
    for (QTreeWidgetItemIterator it(tree.Tree()); *it && !item; ++it) {
      const auto record = FindTreeItemRecord(ItemData(*it));
      if (record && record->PageCode() == c.code) item = *it;
    }
    ASSERT_NE(item, nullptr);
    tree.Tree()->scrollToItem(item);
    QTest::mouseClick(tree.Tree()->viewport(), Qt::LeftButton, {},
                      tree.Tree()->visualItemRect(item).center());
    EXPECT_EQ(properties->ShownPage(), Page(c.code));
    EXPECT_EQ(Page(c.code)->Frame(), Slot(SlotOfCode(c.code)));
  }
  TheSceneTreeHooks() = saved;
}

TEST_F(ObjectPages, ARecordOfAnObjectNoLongerInTheSceneIsRefused) {
  // Both records are made while their objects are still in the scene, so they carry the frames'
  // addresses after the slots are emptied.
  const TreeItemRecord moved = RecordOf(4);
  // Held until the test ends, so this refusal rests on the slot being empty and not on the frame
  // being dead.
  auto taken = std::move(scene->m_objects[4]);  // out of the scene, still alive
  const TreeItemRecord deleted = RecordOf(7);
  scene->m_objects[7].reset();  // its frame is freed: the record must not be read through
  // Set to a value that is no slot, so a refused record that still changed the selection would be
  // noticed.
  scene->m_selectedSlot = -1;
  EXPECT_EQ(Page(105)->SelectRecord(&moved), 0);
  EXPECT_EQ(Page(105)->Frame(), nullptr);
  EXPECT_EQ(Page(106)->SelectRecord(&deleted), 0);
  EXPECT_EQ(scene->m_selectedSlot, -1);
  EXPECT_EQ(properties->ShownPage(), nullptr);
}

// How the bound object goes while its page shows.
enum class Deletion { kCtrlDelete, kNewScene, kSceneGone };

// Goes through three ways of deletion for each of the four pages. Each round puts a fresh object
// in the slot, binds the page to it, removes the object and then works the page's controls. The
// page must have let go of the frame by the time the deleting call returns.
TEST_F(ObjectPages, DeletingTheBoundObjectWhileThePageShowsUnbindsIt) {
  for (Deletion how : {Deletion::kCtrlDelete, Deletion::kNewScene, Deletion::kSceneGone}) {
    for (const PageCase& c : kPages) {
      SCOPED_TRACE(testing::Message() << c.code << " way " << static_cast<int>(how));
      // A round that ended with kSceneGone leaves the project slot empty, so the next round needs
      // a new scene and has to make it the current one again.
      if (!TheProject().m_scenes[kCurrentSlot]) {
        TheProject().m_scenes[kCurrentSlot] = std::make_unique<CScene>();
        scene = TheProject().m_scenes[kCurrentSlot].get();
        TheCurrentScene() = scene;
      }
      const int slot = SlotOfCode(c.code);
      // The round before may have removed the object, so one of the page's kind is added anew; it
      // replaces any that is still there.
      switch (c.code) {
        case 101:
          AddObject<C3DTextObject>(slot);
          break;
        case 104:
          AddObject<CLensFlareObject>(slot);
          break;
        case 105:
          AddObject<CSkinnedMeshObject>(slot);
          break;
        default:
          AddObject<CSceneRefObject>(slot);
          break;
      }
      CObjectPage* page = Page(c.code);
      const TreeItemRecord record = RecordOf(slot);
      ASSERT_EQ(page->SelectRecord(&record), 1);
      switch (how) {
        case Deletion::kCtrlDelete:
          // Deletes the right object only because SelectRecord has just made it the scene's
          // selection.
          scene->DeleteSelected();
          break;
        case Deletion::kNewScene:
          scene->NewScene();
          break;
        case Deletion::kSceneGone:
          // The current scene is cleared before its owner frees it, so nothing can reach the freed
          // scene through the shared pointer.
          TheCurrentScene() = nullptr;
          TheProject().m_scenes[kCurrentSlot].reset();
          scene = nullptr;
          break;
      }
      EXPECT_EQ(page->Frame(), nullptr);
      EXPECT_EQ(page->Object(), nullptr);
      // The refreshing pages go on ticking over nothing and show "-".
      if (c.code == 105 || c.code == 106) {
        QLineEdit* position = Control(page, 1168);
        // Type leaves the focus in the edit it wrote to, and an earlier round may have ended in
        // this one, so the focus is taken away before waiting for "-".
        position->clearFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return position->text() == "-"; }));
      }
      // Every control of the page can still be used: nothing is written anywhere.
      for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) button->click();
      // Setting the value moves the bar and the click adds a press and release, as the lens flare
      // page writes only when a trackbar is let go of.
      for (QSlider* slider : page->findChildren<QSlider*>()) {
        slider->setValue(40);
        QTest::mouseClick(slider, Qt::LeftButton);
      }
      for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (!edit->isReadOnly()) Type(edit, "2.5");
      // Lets queued events run, so that late work set off by the controls is done before the last
      // check.
      QApplication::processEvents();
      EXPECT_EQ(page->Frame(), nullptr);
    }
  }
}

TEST_F(ObjectPages, ScreenshotOfEachPageBoundToAnObject) {
  std::snprintf(text->m_text, sizeof text->m_text, "%s", "Coral Bay");
  std::snprintf(text->m_face, sizeof text->m_face, "%s", "Liberation Sans");
  flare->m_burnout = 1;
  mesh->m_clock.m_time = 1.25f;
  // The object refers to a scene by name, so a scene called "Wreck" is put into another project
  // slot. The fixture's TearDown empties all slots.
  auto wreck = std::make_unique<CScene>();
  wreck->SetName("Wreck");
  TheProject().m_scenes[0] = std::move(wreck);
  ref->SetSceneName("Wreck");
  const char* shots[] = {"object_page_161_text3d.png", "object_page_163_lens_flare.png",
                         "object_page_14401_skinned_mesh.png",
                         "object_page_14402_scene_object.png"};
  // Steps through shots beside kPages, so both lists must keep the same order.
  int i = 0;
  for (const PageCase& c : kPages) {
    const TreeItemRecord record = RecordOf(SlotOfCode(c.code));
    ASSERT_EQ(Page(c.code)->SelectRecord(&record), 1);
    QApplication::processEvents();
    SaveShot(properties.get(), shots[i++]);
  }
}

}  // namespace
