// The scene tree over a scene with every kind of thing, and the properties window showing
// the page of each selected item through the page table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <functional>
#include <memory>
#include <vector>

#include "engine/objects/camera.h"
#include "editor/editor_overlays_connect.h"
#include "editor/page_table.h"
#include "tests/support/editor_placeholders.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/tree_items_fill.h"
#include "engine/scene/frame.h"
#include "engine/scenefile/scene_file.h"
#include "engine/objects/light.h"
#include "engine/materials/material.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "tests/support/qt_test_application.h"
#include "engine/textures/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

// A scene-object kind that only tells its code.
class TestKind : public CSceneObject {
 public:
  explicit TestKind(int code) : code_(code) {}
  int GetType() override { return code_; }

 private:
  int code_;
};

constexpr int kKinds[] = {101, 102, 103, 104, 105, 106, 110, 112};

class SceneTree : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScene_ = TheSceneHooks();
    savedProject_ = TheProjectHooks();
    savedTree_ = TheSceneTreeHooks();
    TheSceneHooks().create_kind = [](int code) -> std::unique_ptr<CSceneObject> {
      return std::make_unique<TestKind>(code);
    };
    properties = std::make_unique<CPropertiesWnd>();
    properties->resize(260, 400);
    ASSERT_TRUE(properties->OnCreate());
    dialog = std::make_unique<CSceneTreeDlg>();
    dialog->resize(240, 600);
    ConnectTreeHooks();
    TheSceneTreeHooks().popup_menu = [this](int menu) {
      menus.push_back(menu);
      return choice;
    };
    TheSceneTreeHooks().run_command = [this](int command) {
      commands.push_back(command);
      return true;
    };
  }
  void TearDown() override {
    TheCurrentScene() = nullptr;
    dialog.reset();
    properties.reset();
    scene.reset();
    TheTextureLibrary().SetCubeTarget(1, nullptr);
    TheSceneHooks() = savedScene_;
    TheProjectHooks() = savedProject_;
    TheSceneTreeHooks() = savedTree_;
  }

  // A scene with a loaded model (a root frame with a mesh and a child frame), one object of
  // each kind, a light of each type (one off), two cameras and a cube render target.
  void MakeScene() {
    scene = std::make_unique<CScene>();
    TheCurrentScene() = scene.get();
    scene->NewScene();
    auto model = std::make_unique<CObj>();
    model->SetCaption("Boat");
    model->m_mesh = std::make_unique<CMeshObject>("BoatMesh");
    model->AddChild(std::make_unique<CFrame>("Mast"));
    CMaterial* wood = MaterialListOf(*scene).PutMaterial(3);
    ASSERT_NE(wood, nullptr);
    std::snprintf(wood->m_name, sizeof wood->m_name, "Wood");
    model->Binding().m_materialId = 3;
    scene->m_objects[0] = std::move(model);
    for (int code : kKinds) ASSERT_GE(scene->CreateObject(code, 0), 0);
    ASSERT_EQ(scene->AddLight(D3DLIGHT_DIRECTIONAL, -1), 0);
    ASSERT_EQ(scene->AddLight(D3DLIGHT_POINT, -1), 1);
    ASSERT_EQ(scene->AddLight(D3DLIGHT_SPOT, -1), 2);
    scene->m_lights[2]->m_on = 0;
    scene->AddCamera(-1);
    auto target = std::make_unique<CRenderTarget>();
    std::snprintf(target->m_name, sizeof target->m_name, "Cube 1");
    TheTextureLibrary().SetCubeTarget(1, std::move(target));
    ASSERT_EQ(dialog->FillTree(true), 1);
  }

  QTreeWidgetItem* ItemOf(const void* thing) {
    for (QTreeWidgetItemIterator it(dialog->Tree()); *it; ++it) {
      const auto record = FindTreeItemRecord(ItemData(*it));
      if (record && record->object == thing) return *it;
    }
    return nullptr;
  }
  QTreeWidgetItem* KindItem(int code) {
    for (QTreeWidgetItemIterator it(dialog->Tree()); *it; ++it) {
      const auto record = FindTreeItemRecord(ItemData(*it));
      if (record && record->PageCode() == code) return *it;
    }
    return nullptr;
  }
  QString Shown() const {
    QWidget* page = properties->ShownPage();
    return page ? page->objectName() : QString();
  }
  CFrame* Slot(int i) { return scene->m_objects[static_cast<std::size_t>(i)].get(); }

  std::unique_ptr<CScene> scene;
  std::unique_ptr<CPropertiesWnd> properties;
  std::unique_ptr<CSceneTreeDlg> dialog;
  std::vector<int> menus;
  std::vector<int> commands;
  int choice = 0;

 private:
  SceneEngineHooks savedScene_;
  ProjectHooks savedProject_;
  SceneTreeHooks savedTree_;
};

TEST_F(SceneTree, RootsStayInOrderAndARebuildKeepsTheSingleProjectRoot) {
  TheCurrentScene() = nullptr;
  EXPECT_EQ(dialog->FillTree(false), 0);  // only the roots without a scene
  for (bool rebuild : {false, true, true}) {
    dialog->FillTree(rebuild);
    QTreeWidget* tree = dialog->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    const char* texts[] = {"Project", "Scene", "Lights", "Cameras", "Textures"};
    const int images[] = {4, 4, 2, 6, 8};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(tree->topLevelItem(i)->text(0), texts[i]);
      EXPECT_EQ(ItemImage(tree->topLevelItem(i)), images[i]);
      EXPECT_EQ(ItemData(tree->topLevelItem(i)), 0);
      EXPECT_FALSE(tree->topLevelItem(i)->font(0).bold());
    }
  }
}

TEST_F(SceneTree, EveryKindOfThingHasItsItemImageAndRecord) {
  MakeScene();
  struct Case {
    const void* thing;
    QTreeWidgetItem* root;
    int code, image, selected;
    const char* text;
  };
  const Case cases[] = {
      {Slot(0), dialog->m_scene, 2, 4, 4, "Boat - Wood"},
      {Slot(0)->m_mesh.get(), nullptr, 1, 5, 5, "BoatMesh"},
      {Slot(0)->m_child.get(), nullptr, 2, 4, 4, "Mast"},
      {scene->m_lights[0].get(), dialog->m_lights, 4, 2, 3, nullptr},
      {scene->m_lights[2].get(), dialog->m_lights, 4, 1, 1, nullptr},
      {scene->m_cameras[1].get(), dialog->m_cameras, 6, 6, 6, nullptr},
      {TheTextureLibrary().CubeTarget(1), dialog->m_textures, 9, 8, 8, "Cube 1 (Cube Texture)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QTreeWidgetItem* item = ItemOf(c.thing);
    ASSERT_NE(item, nullptr);
    if (c.root) {
      EXPECT_EQ(item->parent(), c.root);
    }
    EXPECT_EQ(FindTreeItemRecord(ItemData(item))->PageCode(), c.code);
    EXPECT_EQ(FindTreeItemRecord(ItemData(item))->item, ItemHandle(item));
    EXPECT_EQ(ItemImage(item), c.image);
    EXPECT_EQ(ItemSelectedImage(item), c.selected);
    if (c.text) {
      EXPECT_EQ(item->text(0), c.text);
    }
  }
  // The model's frame holds its mesh item, then its child frame.
  QTreeWidgetItem* boat = ItemOf(Slot(0));
  ASSERT_EQ(boat->childCount(), 2);
  EXPECT_EQ(boat->child(0), ItemOf(Slot(0)->m_mesh.get()));
  // Each scene object: a frame item in slot order with an item of its kind (image 9).
  for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i) {
    QTreeWidgetItem* item = dialog->m_scene->child(i + 1);
    EXPECT_EQ(item, ItemOf(Slot(i + 1)));
    ASSERT_EQ(item->childCount(), 1);
    EXPECT_EQ(FindTreeItemRecord(ItemData(item->child(0)))->PageCode(), kKinds[i]);
    EXPECT_EQ(ItemImage(item->child(0)), 9);
  }
  // A fill without rebuild adds nothing twice.
  const int count = TreeItemRecordCount();
  dialog->FillTree(false);
  EXPECT_EQ(TreeItemRecordCount(), count);
  EXPECT_EQ(dialog->m_scene->childCount(), 1 + static_cast<int>(std::size(kKinds)));
}

TEST_F(SceneTree, SelectingAnItemShowsItsPageThroughThePageTable) {
  MakeScene();
  struct Case {
    QTreeWidgetItem* item;
    const char* page;  // "" for none
  };
  const Case cases[] = {
      {ItemOf(Slot(0)), "154"},
      {ItemOf(Slot(0)->m_mesh.get()), ""},
      {ItemOf(scene->m_lights[1].get()), "145"},
      {KindItem(101), "161"},
      {ItemOf(scene->m_cameras[1].get()), "14400"},
      {KindItem(102), ""},
      {KindItem(103), "162"},
      {KindItem(104), "163"},
      {KindItem(105), "14401"},
      {KindItem(106), "14402"},
      {KindItem(110), "14411"},
      {KindItem(112), ""},
      {ItemOf(TheTextureLibrary().CubeTarget(1)), "159"},
      {dialog->m_scene, "152"},
      {dialog->m_project, "176"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.item, nullptr) << c.page;
    dialog->Tree()->setCurrentItem(c.item);
    EXPECT_EQ(Shown(), c.page) << c.item->text(0).toStdString();
    // At most one page shows.
    int visible = 0;
    for (QWidget* page : properties->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      visible += page->isVisibleTo(properties.get()) ? 1 : 0;
    EXPECT_EQ(visible, *c.page ? 1 : 0);
  }
  // The selected light is the scene's selection: deleting it takes its item away.
  dialog->Tree()->setCurrentItem(ItemOf(scene->m_lights[1].get()));
  EXPECT_EQ(scene->m_selectionKind, CScene::kSelectLight);
  EXPECT_EQ(scene->m_selectedSlot, 1);
  scene->DeleteSelected();
  EXPECT_EQ(dialog->m_lights->childCount(), 2);
}

TEST_F(SceneTree, RootMenusAddThingsAndOtherClicksDoNothing) {
  MakeScene();
  QTreeWidget* tree = dialog->Tree();
  auto at = [&](QTreeWidgetItem* item) { return tree->visualItemRect(item).center(); };
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  struct Case {
    QTreeWidgetItem* root;
    int choice;
    int menu;
  };
  const Case cases[] = {
      {dialog->m_cameras, 32799, 144},
      {dialog->m_lights, 32792, 145},
      {dialog->m_scene, 32858, 151},
      {dialog->m_lights, 0, 145},
  };
  for (const Case& c : cases) {
    choice = c.choice;
    menus.clear();
    dialog->OnRightClick(at(c.root));
    ASSERT_EQ(menus, std::vector<int>{c.menu});
  }
  EXPECT_NE(scene->m_cameras[2], nullptr);  // the new camera, with its item
  EXPECT_NE(ItemOf(scene->m_cameras[2].get()), nullptr);
  ASSERT_NE(scene->m_lights[3], nullptr);
  EXPECT_EQ(scene->m_lights[3]->m_light.Type, D3DLIGHT_POINT);
  EXPECT_EQ(dialog->m_lights->childCount(), 4);
  EXPECT_EQ(commands, std::vector<int>{32790});  // "Load Object"
  // An empty part of the tree, and an item whose code has no page: nothing.
  menus.clear();
  EXPECT_EQ(dialog->OnRightClick(QPoint(5, tree->viewport()->height() - 2)), 0);
  dialog->OnRightClick(at(KindItem(112)));
  EXPECT_TRUE(menus.empty());
  // A double click on a data word of 65000 or more is ignored.
  SetItemData(KindItem(112), 65000);
  tree->setCurrentItem(KindItem(112) ? KindItem(112) : dialog->m_scene);
  dialog->OnDblClick();
}

TEST_F(SceneTree, DoubleClickOnASceneItemMakesItsSlotCurrent) {
  MakeScene();
  CProject& project = TheProject();
  project.m_scenes[3] = std::make_unique<CScene>();
  project.m_scenes[3]->SetName("Cave");
  CScene* cave = project.m_scenes[3].get();
  dialog->FillTree(false);
  QTreeWidgetItem* item = nullptr;
  for (int i = 0; i < dialog->m_project->childCount(); ++i)
    if (ItemData(dialog->m_project->child(i)) == 10003) item = dialog->m_project->child(i);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(0), "Cave");
  dialog->Tree()->setCurrentItem(item);
  dialog->OnDblClick();
  EXPECT_EQ(TheCurrentScene(), cave);
  TheCurrentScene() = scene.get();
  project.m_scenes[3].reset();
}

TEST_F(SceneTree, UpAndDownMoveTheObjectInTheSlotOrderAndKeepItSelected) {
  MakeScene();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QTreeWidget* tree = dialog->Tree();
  CFrame* boat = Slot(0);
  CFrame* text = Slot(1);
  CFrame* mirror = Slot(2);
  tree->setFocus();
  tree->setCurrentItem(ItemOf(text));
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_EQ(Slot(0), text);
  EXPECT_EQ(Slot(1), boat);
  EXPECT_EQ(tree->currentItem(), ItemOf(text));
  // Tree order is slot order again, the moved objects keep their children.
  EXPECT_EQ(dialog->m_scene->child(0), ItemOf(text));
  EXPECT_EQ(dialog->m_scene->child(1), ItemOf(boat));
  EXPECT_EQ(ItemOf(boat)->childCount(), 2);
  // Up on the first object changes nothing in the scene.
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_EQ(Slot(0), text);
  EXPECT_EQ(Slot(1), boat);
  // Down on the boat swaps it with the mirror.
  tree->setCurrentItem(ItemOf(boat));
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(Slot(1), mirror);
  EXPECT_EQ(Slot(2), boat);
  EXPECT_EQ(tree->currentItem(), ItemOf(boat));
}

TEST_F(SceneTree, ANewSceneRebuildsTheItemsFromTheEngine) {
  MakeScene();
  scene->NewScene();  // the engine refills the tree
  for (QTreeWidgetItem* root : {dialog->m_scene, dialog->m_lights})
    EXPECT_EQ(root->childCount(), 0);
  int cameras = 0;
  for (const auto& camera : scene->m_cameras) cameras += camera ? 1 : 0;
  EXPECT_EQ(dialog->m_cameras->childCount(), cameras);
  EXPECT_EQ(dialog->Tree()->topLevelItem(0), dialog->m_project);
}

// A scene read over another makes new cameras, and the allocator may make one where a freed
// camera of the old scene was: the old item's record then names a live camera. That moment
// as it is after a load: slot 1 holds the object that was in slot 0, with no item yet, and
// slot 0 a new camera. The branch has one entry per camera, each selecting its own.
TEST_F(SceneTree, ACameraMadeWhereAFreedOneWasGetsAnEntryOfItsOwn) {
  MakeScene();
  // The scene before: its one camera, as a new scene has.
  scene->m_cameras[1].reset();
  ASSERT_EQ(dialog->FillTree(true), 1);
  ASSERT_EQ(dialog->m_cameras->childCount(), 1);
  std::unique_ptr<CCamera> reused = std::move(scene->m_cameras[0]);
  reused->m_treeItem = 0;
  reused->SetName("Camera 0");
  scene->m_cameras[1] = std::move(reused);
  scene->m_cameras[0] = std::make_unique<CCamera>(0);
  scene->m_cameras[0]->SetName("Default Cam");
  TheSceneHooks().editor.refill_tree();

  ASSERT_EQ(dialog->m_cameras->childCount(), 2);
  for (int slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    CCamera* camera = scene->m_cameras[static_cast<std::size_t>(slot)].get();
    QTreeWidgetItem* item = dialog->m_cameras->child(slot);
    EXPECT_EQ(item->text(0).toStdString(), camera->Name());
    // After the model's page, the entry shows the camera page with its own camera selected.
    dialog->Tree()->setCurrentItem(ItemOf(Slot(0)));
    ASSERT_EQ(scene->m_selectedTransform, &Slot(0)->m_transform);
    dialog->Tree()->setCurrentItem(item);
    EXPECT_EQ(Shown(), "14400");
    EXPECT_EQ(scene->m_selectedTransform, camera);
  }
}

TEST_F(SceneTree, PagesScrollAndShowOneAtATime) {
  properties->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
  QWidget* tall = properties->PageByTemplate(145);
  QWidget* small = properties->PageByTemplate(14400);
  tall->setFixedHeight(1200);
  small->setFixedHeight(100);
  EXPECT_EQ(properties->ShowPage(tall), 1);
  EXPECT_TRUE(properties->VerticalBar()->isVisible());
  properties->OnVScroll(3);  // a page down, then the end of the scroll
  properties->OnVScroll(8);
  EXPECT_EQ(properties->m_currentPos, 12);
  // The same page again: it stays shown and its scroll range is refitted.
  EXPECT_EQ(properties->ShowPage(tall), 1);
  EXPECT_TRUE(tall->isVisible());
  EXPECT_EQ(properties->ShowPage(small), 1);
  EXPECT_FALSE(tall->isVisible());
  EXPECT_FALSE(properties->VerticalBar()->isVisible());
  EXPECT_EQ(properties->ShowPage(nullptr), 0);
  EXPECT_FALSE(small->isVisible());
  EXPECT_EQ(properties->ShownPage(), nullptr);
}

// Deleting a selected light, particle object and frame while their pages show, then
// running 20 page timer ticks: under AddressSanitizer a stale read fails this test.
TEST_F(SceneTree, DeletingSelectedThingsWithTheirPagesOpenLeavesNoStalePointer) {
  MakeScene();
  properties->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
  struct Case {
    QTreeWidgetItem* item;
    int page;
  };
  const Case cases[] = {
      {ItemOf(scene->m_lights[0].get()), 145},
      {KindItem(103), 162},
      {ItemOf(Slot(0)), 154},
  };
  for (const Case& c : cases) {
    dialog->Tree()->setCurrentItem(c.item);
    auto* page = qobject_cast<CPlaceholderPage*>(properties->PageByTemplate(c.page));
    ASSERT_EQ(properties->ShownPage(), page);
    const void* deleted = page->Bound();
    ASSERT_NE(deleted, nullptr);
    // The tree then selects a neighbour, which may bind the page again, never to the
    // deleted thing.
    scene->DeleteSelected();
    EXPECT_NE(page->Bound(), deleted);
    properties->ShowPage(page);  // keep it shown: its timer refreshes
    const int until = page->Refreshes() + 20;
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Refreshes() >= until; }, 10000));
  }
  EXPECT_EQ(Slot(0), nullptr);
}

// The project branch holds one entry per scene of the table, whatever the user did, and
// "Delete" on an entry removes the scene that entry shows.
TEST_F(SceneTree, TheProjectBranchHasOneEntryPerSceneAndDeleteTakesTheClickedOne) {
  CProject& project = TheProject();
  project.DestroyScenes();
  CScene* reef = project.CreateInitialScene();
  reef->SetName("Reef");
  const auto add = [&](int slot, const char* name) {
    project.m_scenes[static_cast<std::size_t>(slot)] = std::make_unique<CScene>();
    CScene* added = project.m_scenes[static_cast<std::size_t>(slot)].get();
    added->NewScene();
    added->SetName(name);
    project.m_sceneCount = std::max(project.m_sceneCount, slot + 1);
    return added;
  };
  add(1, "Cave");
  dialog->FillTree(false);
  // The entries, and what the table says they must be: text and item data of each scene.
  const auto entries = [&] {
    std::vector<std::pair<QString, int>> shown;
    for (int i = 0; i < dialog->m_project->childCount(); ++i)
      shown.emplace_back(dialog->m_project->child(i)->text(0),
                         ItemData(dialog->m_project->child(i)));
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return shown;
  };
  const auto table = [&] {
    std::vector<std::pair<QString, int>> scenes;
    for (int slot = 0; slot < CProject::kMaxScenes; ++slot)
      if (const CScene* s = project.Scene(slot))
        scenes.emplace_back(QString::fromLatin1(s->Name()), CProject::kSceneItemBase + slot);
    return scenes;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"New Scene", [&] { TheCurrentScene()->NewScene(); }},
      {"New Scene again", [&] { TheCurrentScene()->NewScene(); }},
      {"Set Active on the second scene", [&] { project.SelectScene(1); }},
      {"New All from the second scene", [&] { project.NewProject(); }},
      {"another scene", [&] { add(1, "Wreck"); dialog->FillTree(false); }},
      {"New Scene of the kept one", [&] { TheCurrentScene()->NewScene(); }},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(entries(), table()) << "after " << step.what;
  }
  ASSERT_EQ(table().size(), 2u);

  // Delete through the scene menu, opened by a right click on the entry of the scene in
  // slot 1; the other scene stays.
  CScene* wreck = project.Scene(1);
  CScene* kept = project.Scene(0);
  ASSERT_STREQ(wreck->Name(), "Wreck");
  TheProjectHooks().scene_menu = [](int) { return kSceneMenuDelete; };
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  dialog->m_project->setExpanded(true);
  QTreeWidgetItem* clicked = nullptr;
  for (int i = 0; i < dialog->m_project->childCount(); ++i)
    if (dialog->m_project->child(i)->text(0) == "Wreck") clicked = dialog->m_project->child(i);
  ASSERT_NE(clicked, nullptr);
  QTreeWidget* tree = dialog->Tree();
  const QPoint at = tree->visualItemRect(clicked).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree->viewport(), &menu);
  QApplication::processEvents();
  EXPECT_EQ(project.Scene(1), nullptr);
  EXPECT_EQ(project.Scene(0), kept);
  EXPECT_EQ(entries(), table());
  project.DestroyScenes();
}

// The tree and the properties window agree after every save, load and click: a saved scene's
// entry takes its file's name, a scene opened into a new slot shows its page with the Scene
// root selected, and a click on the selected root shows its page again after another page
// was shown.
TEST_F(SceneTree, TheTreeAndThePageFollowSavesLoadsAndClicks) {
  AddScenePanelMaker();
  properties = std::make_unique<CPropertiesWnd>();
  properties->resize(260, 400);
  ASSERT_TRUE(properties->OnCreate());
  CProject& project = TheProject();
  project.DestroyScenes();
  const auto dir = std::filesystem::path(::testing::TempDir()) / "pelagor_tree_follows";
  std::filesystem::create_directories(dir);
  const std::string reef = (dir / "reef.X2").string();
  {
    // A scene file written outside the editor's windows.
    const auto editor = TheSceneHooks().player_mode;
    TheSceneHooks().player_mode = [] { return true; };
    CScene other;
    other.NewScene();
    ASSERT_EQ(scene_file::SaveToFile(other, reef.c_str()), 1);
    TheSceneHooks().player_mode = editor;
  }
  CScene* first = project.CreateInitialScene();
  dialog->FillTree(true);
  dialog->show();
  properties->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QTreeWidget* tree = dialog->Tree();
  const auto click = [&](QTreeWidgetItem* item) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QApplication::processEvents();
  };
  const auto entry = [&](int slot) {
    for (int i = 0; i < dialog->m_project->childCount(); ++i)
      if (ItemData(dialog->m_project->child(i)) == CProject::kSceneItemBase + slot)
        return dialog->m_project->child(i)->text(0).toStdString();
    return std::string("(none)");
  };
  auto* name = properties->ScenePanel()->findChild<QLabel*>("1065");
  ASSERT_NE(name, nullptr);
  const auto shows_name = [&](const char* text) {
    return QTest::qWaitFor([&] { return name->text() == text; }, 2000);
  };

  click(dialog->m_scene);
  EXPECT_EQ(Shown(), "152");
  const std::string saved = (dir / "scene1.X2").string();
  ASSERT_EQ(scene_file::SaveToFile(*first, saved.c_str()), 1);
  EXPECT_EQ(entry(0), "scene1.X2") << "the entry of the saved scene";
  EXPECT_TRUE(shows_name("scene1.X2")) << name->text().toStdString();

  // The build panel is up when a scene is opened into a new slot, as F2 does.
  click(dialog->m_project);
  EXPECT_EQ(Shown(), "176");
  const int slot = project.LoadScene(reef.c_str(), -1);
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(Shown(), "152");
  EXPECT_EQ(tree->currentItem(), dialog->m_scene) << tree->currentItem()->text(0).toStdString();
  EXPECT_TRUE(shows_name("reef.X2")) << name->text().toStdString();
  EXPECT_EQ(entry(1), "reef.X2");
  // So a click on the Project root shows the build panel again.
  click(dialog->m_project);
  EXPECT_EQ(Shown(), "176");

  // Another page was shown from elsewhere while the root stays selected.
  TheSceneHooks().editor.show_no_page();
  EXPECT_EQ(Shown(), "");
  click(dialog->m_project);
  EXPECT_EQ(Shown(), "176");
  click(dialog->m_scene);
  TheSceneHooks().editor.show_no_page();
  click(dialog->m_scene);
  EXPECT_EQ(Shown(), "152");

  dialog->m_project->setExpanded(true);
  QApplication::processEvents();
  QImage shot(dialog->width() + properties->width(), std::max(dialog->height(), properties->height()),
              QImage::Format_RGB32);
  shot.fill(Qt::white);
  {
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, dialog->grab());
    painter.drawPixmap(dialog->width(), 0, properties->grab());
  }
  const char* out = std::getenv("TEST_BINARY_DIR");
  shot.save(QString::fromStdString(std::string(out ? out : ".") + "/scene_tree_follows.png"));
  project.DestroyScenes();
  std::filesystem::remove_all(dir);
}

}  // namespace
