// The material editor window: the listing, the material and layer commands through buttons,
// keys and menus, a deleted material's frames, "Wrap 2 Object", the name and "Enable" edits
// and the library files through the menus.
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "editor/bump_settings_page.h"
#include "editor/command_table.h"
#include "editor/editor_commands.h"
#include "editor/frame_material_connect.h"
#include "editor/frame_material_panel.h"
#include "editor/material_editor_ops.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "engine/scene/frame.h"
#include "tests/editor_materials/material_editor_fixture.h"
#include "platform/file_dialog.h"
#include "tests/support/qt_test_application.h"
#include "tests/platform/temp_env.h"

namespace {

// Checks the material editor through its own buttons, keys, context menus and edits, then compares
// three things: the rows shown, the selected slot and the engine's material list. Most tests run
// on the fixture's lone editor window. The last two build a whole main frame, to check that the
// editor follows the scene, the menu command and the frame material panel. Material slots count
// from 1 and layer indices from 0. Within a test the steps build on each other, so their order
// matters. The constant here registers the Qt application that the widgets need.
const auto* const kApp = AddQtTestApplication<QApplication>();

using namespace material_editor_ids;

class MaterialEditorTest : public MaterialEditorFixture {
 protected:
  // Opens the context menu of a tree at an item (or at empty space for null); the menu
  // answers with the command and reports which menu it was.
  int OpenMenu(QTreeWidget* tree, QTreeWidgetItem* item, int command) {
    // Stays 0 if no menu was asked for, so a comparison with a menu id also proves that the menu
    // opened.
    int shown = 0;
    dlg_->m_chooseCommand = [&shown, command](int menu, const QPoint&) {
      shown = menu;
      return command;
    };
    // Positions are in viewport coordinates. Empty space is taken 5 pixels in from the left and 5
    // above the bottom, which works as long as the rows don't fill the tree.
    const QPoint pos =
        item ? tree->visualItemRect(item).center() : QPoint(5, tree->viewport()->height() - 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    // sendEvent delivers at once, so the handler has run and shown is set when it returns.
    QApplication::sendEvent(tree->viewport(), &event);
    // The chooser refers to the local variable shown, so it is cleared before that variable goes
    // out of scope.
    dlg_->m_chooseCommand = {};
    return shown;
  }
};

TEST_F(MaterialEditorTest, TheWindowAndItsKindList) {
  EXPECT_EQ(dlg_->objectName(), "14403");
  EXPECT_EQ(dlg_->windowTitle(), "M A T E R I A L    E D I T O R       ");
  // The window is asked for a width of 400 and must still be 225 wide.
  dlg_->resize(400, 500);
  QApplication::processEvents();
  EXPECT_EQ(dlg_->width(), 225);
  auto* kinds = Child<QComboBox>(kKinds);
  ASSERT_NE(kinds, nullptr);
  const std::pair<const char*, int> expected[] = {{"Fur/Grass Shader", 104},
                                                  {"Toon Shader", 103},
                                                  {"Bump Shader", 102},
                                                  {"Texture Shader", 101},
                                                  {"Null", 199}};
  ASSERT_EQ(kinds->count(), 5);
  // Each entry carries its kind number as item data, and adding a layer depends on that number,
  // not on the position in the combo.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kinds->itemText(i).toStdString(), expected[i].first);
    EXPECT_EQ(kinds->itemData(i).toInt(), expected[i].second);
  }
  EXPECT_EQ(kinds->currentIndex(), 0);
  // "Enable" shows only while a material is selected.
  EXPECT_FALSE(Child<QWidget>(kEnable)->isVisible());
}

TEST_F(MaterialEditorTest, SetMaterialListListsEveryMaterialOnceWhateverItsOldMark) {
  list_->AddMaterial();
  list_->AddMaterial()->m_editorMark = 77;  // a mark from another listing
  list_->AddMaterial();
  // Slots 1 to 3 were filled and slot 1 is freed again, which leaves #2 with the foreign mark and
  // #3.
  list_->RemoveMaterial(1);
  dlg_->SetMaterialList(list_);
  EXPECT_EQ(MaterialItems(), (std::vector<std::string>{"Material #2", "Material #3"}));
  // A row stores its material's slot, which differs from the row index: row 0 holds slot 2 here.
  EXPECT_EQ(dlg_->Materials()->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 2);
  // Listing again adds only the new ones.
  list_->AddMaterial();
  dlg_->ListMaterials();
  dlg_->ListMaterials();
  EXPECT_EQ(MaterialItems(),
            (std::vector<std::string>{"Material #2", "Material #3", "Material #1"}));
  // A new scene hands its empty list over.
  scene_->NewScene();
  EXPECT_TRUE(MaterialItems().empty());
}

TEST_F(MaterialEditorTest, AddDeleteAndCopyThroughButtonsKeysAndMenus) {
  // Each step starts from the state the one before it left, and items is the full list of rows
  // expected after it. An empty selected_slot means that the selection is not checked.
  struct Step {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> items;
    std::optional<int> selected_slot;  // -1: none
  };
  QTreeWidget* tree = dlg_->Materials();
  const Step steps[] = {
      {"Add button", [&] { Click(kAdd); }, {"Material #1"}, 1},
      {"Insert key", [&] { Key(tree, Qt::Key_Insert); }, {"Material #1", "Material #2"}, 2},
      {"menu 152 Add New",
       [&] { EXPECT_EQ(OpenMenu(tree, nullptr, kCmdAddMaterial), kMaterialSpaceMenu); },
       {"Material #1", "Material #2", "Material #3"},
       3},
      {"Delete key on #2",
       [&] {
         // After slot 2 is deleted the selection is expected on slot 3, the row that followed it.
         dlg_->SelectMaterial(2);
         Key(tree, Qt::Key_Delete);
       },
       {"Material #1", "Material #3"},
       3},
      {"Add takes the free slot 2",
       [&] { Click(kAdd); },
       {"Material #1", "Material #3", "Material #2"},
       2},
      {"menu 142 Make Copy of #1",
       [&] {
         // The name is set on both the material and its row. The copy takes over the name but gets
         // its own slot: 1 to 3 are in use, so it lands in 4.
         list_->Material(1)->SetName("Glass");
         tree->topLevelItem(0)->setText(0, "Glass");
         EXPECT_EQ(OpenMenu(tree, tree->topLevelItem(0), kCmdCopyMaterial), kMaterialMenu);
       },
       {"Glass", "Material #3", "Material #2", "Glass"},
       4},
      {"Delete button on the copy",
       [&] { Click(kDelete); },
       {"Glass", "Material #3", "Material #2"},
       std::nullopt},
      {"menu 142 New All", [&] { OpenMenu(tree, tree->topLevelItem(0), kCmdNewAll); }, {}, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(MaterialItems(), step.items);
    if (step.selected_slot) {
      EXPECT_EQ(dlg_->SelectedSlot(), *step.selected_slot);
    }
  }
  EXPECT_EQ(list_->Count(), 0);
}

TEST_F(MaterialEditorTest, AddedMaterialHasOneTextureShaderAndACopyKeepsTheLayers) {
  Click(kAdd);
  CMaterial* added = list_->Material(1);
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(added->LayerCount(), 1);
  EXPECT_EQ(added->Layer(0)->GetKind(), 101);
  EXPECT_EQ(LayerItems(), std::vector<std::string>{"Texture Shader"});
  // A single visible page, 14404, belongs to the Texture Shader that the Add command puts into a
  // new material.
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"14404"});
  added->AddEffect(102, dlg_->PageArea());
  // A value set on the second layer shows whether the copy carries the layers' settings and not
  // just their kinds.
  static_cast<CShaderEffect*>(added->Layer(1))->m_lightIndex = 3;
  // The command works on the selected material, which is still slot 1 from the Add click.
  dlg_->RunCommand(kCmdCopyMaterial);
  CMaterial* copy = list_->Material(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Name(), "Material #1");
  ASSERT_EQ(copy->LayerCount(), 2);
  EXPECT_EQ(copy->Layer(1)->GetKind(), 102);
  EXPECT_EQ(static_cast<CShaderEffect*>(copy->Layer(1))->m_lightIndex, 3);
  EXPECT_EQ(dlg_->SelectedSlot(), 2);
}

// The frames bound to a deleted material lose the binding; a material added later into the
// same slot does not take them over.
TEST_F(MaterialEditorTest, DeletingAMaterialUnbindsItsFrames) {
  QTreeWidget* tree = dlg_->Materials();
  const struct {
    const char* route;
    std::function<void()> remove;
  } routes[] = {
      {"Delete button", [&] { Click(kDelete); }},
      {"Delete key", [&] { Key(tree, Qt::Key_Delete); }},
      {"menu 142", [&] { OpenMenu(tree, tree->currentItem(), kCmdDeleteMaterial); }},
      {"New All", [&] { dlg_->RunCommand(kCmdNewAll); }},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    // Clears what the previous route left, so the two Add clicks fill slots 1 and 2 in every
    // round.
    dlg_->RunCommand(kCmdNewAll);
    Click(kAdd);
    Click(kAdd);
    CFrame* root = PickedObject();
    auto first = std::make_unique<CFrame>("inner");
    // The plain pointer is taken before ownership moves to the root; it stays valid as long as the
    // root keeps the child.
    CFrame* inner = first.get();
    root->AddChild(std::move(first));
    auto second = std::make_unique<CFrame>("kept");
    CFrame* kept = second.get();
    root->AddChild(std::move(second));
    // The root and one child use material 1 and the other child uses material 2, so the test sees
    // both that nested frames are reached and that unrelated ones are spared.
    WrapFrame(*root, 1);
    WrapFrame(*inner, 1);
    WrapFrame(*kept, 2);
    // The second Add left slot 2 selected, so slot 1 has to be selected before the removal.
    ASSERT_TRUE(dlg_->SelectMaterial(1));
    r.remove();
    EXPECT_EQ(list_->Material(1), nullptr);
    for (CFrame* f : {root, inner}) {
      EXPECT_EQ(f->Binding().m_materialId, 0);
      EXPECT_EQ(f->Binding().m_materialFlag, 0);
    }
    // "New All" also removes material 2, so this frame must then read 0; the other three routes
    // leave it at 2.
    EXPECT_EQ(kept->Binding().m_materialId, list_->Material(2) ? 2 : 0);
    // Add takes the freed slot 1 again. A frame that had kept the number 1 would now silently
    // belong to the new material.
    Click(kAdd);
    ASSERT_NE(list_->Material(1), nullptr);
    EXPECT_EQ(root->Binding().m_materialId, 0);
  }
}

TEST_F(MaterialEditorTest, LayersAddAndDeleteInChainOrder) {
  Click(kAdd);
  CMaterial* material = list_->Material(1);
  auto* kinds = Child<QComboBox>(kKinds);
  // "+" adds the kind of the combo; Insert in the shader list too; menu 153 on empty space.
  kinds->setCurrentIndex(kinds->findData(102));
  // The chain already holds the Texture Shader from Add, so the three additions bring it to four
  // layers, with the last one, index 3, selected.
  Click(kAddLayer);
  kinds->setCurrentIndex(kinds->findData(103));
  Key(dlg_->ShaderList(), Qt::Key_Insert);
  kinds->setCurrentIndex(kinds->findData(199));
  EXPECT_EQ(OpenMenu(dlg_->ShaderList(), nullptr, kCmdAddLayer), kLayerSpaceMenu);
  EXPECT_EQ(LayerItems(),
            (std::vector<std::string>{"Texture Shader", "Bump Shader", "Toon Shader", "Null"}));
  ASSERT_EQ(material->LayerCount(), 4);
  EXPECT_EQ(dlg_->SelectedLayerIndex(), 3);

  // Deleting the first layer makes the second the head; the chain stays linked.
  ASSERT_TRUE(dlg_->SelectLayer(0));
  EXPECT_EQ(OpenMenu(dlg_->ShaderList(), dlg_->ShaderList()->topLevelItem(0), kCmdDeleteLayer),
            kLayerMenu);
  ASSERT_EQ(material->LayerCount(), 3);
  // Bump Shader, kind 102, was at index 1 and has moved up to the head.
  EXPECT_EQ(material->FirstLayer()->GetKind(), 102);
  EXPECT_EQ(material->Layer(0)->m_next, material->Layer(1));
  EXPECT_EQ(material->Layer(1)->m_next, material->Layer(2));
  EXPECT_EQ(material->Layer(2)->m_next, nullptr);
  // A middle layer: its neighbours are linked.
  ASSERT_TRUE(dlg_->SelectLayer(1));
  Key(dlg_->ShaderList(), Qt::Key_Delete);
  EXPECT_EQ(LayerItems(), (std::vector<std::string>{"Bump Shader", "Null"}));
  EXPECT_EQ(material->Layer(0)->m_next, material->Layer(1));
  // The last ones: a material with no layers shows no page.
  Key(dlg_->ShaderList(), Qt::Key_Delete);
  Key(dlg_->ShaderList(), Qt::Key_Delete);
  EXPECT_EQ(material->LayerCount(), 0);
  EXPECT_TRUE(LayerItems().empty());
  EXPECT_TRUE(ShownPages().empty());
  // "Enable" depends on a selected material, not on a layer, so it stays visible with an empty
  // chain.
  EXPECT_TRUE(Child<QWidget>(kEnable)->isVisible());
  // Without a selected material the layer commands do nothing.
  dlg_->RunCommand(kCmdNewAll);
  dlg_->RunCommand(kCmdAddLayer);
  dlg_->RunCommand(kCmdDeleteLayer);
  EXPECT_EQ(list_->Count(), 0);
}

TEST_F(MaterialEditorTest, AMaterialWithoutLayersShowsNoPage) {
  Click(kAdd);  // shows the stage panel of its Texture Shader
  ASSERT_EQ(ShownPages(), std::vector<std::string>{"14404"});
  // Adding through the list directly gives a bare material; the Texture Shader comes from the
  // editor's Add command. The listing has to be refreshed by hand for the same reason.
  list_->AddMaterial();  // slot 2, no layers
  dlg_->ListMaterials();
  ASSERT_TRUE(dlg_->SelectMaterial(2));
  EXPECT_TRUE(LayerItems().empty());
  // The page left over from material 1 must disappear when the selection moves.
  EXPECT_TRUE(ShownPages().empty());
  EXPECT_EQ(dlg_->SelectedLayer(), nullptr);
}

TEST_F(MaterialEditorTest, NameEditRenamesTheMaterialAndFallsBackToNoName) {
  int refills = 0;
  TheSceneHooks().editor.refill_tree = [&refills] { ++refills; };
  int list_refreshes = 0;
  TheMaterialEditorLinks().refresh_frame_materials = [&list_refreshes] { ++list_refreshes; };
  Click(kAdd);
  EXPECT_EQ(list_refreshes, 1);
  auto* name = Child<QLineEdit>(kName);
  EXPECT_EQ(name->text(), "Material #1");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Coral reef material with a long name");
  // The typed text has 36 characters and the name keeps the first 19, ending after "material". The
  // row must show the same shortened name, not the typed text.
  EXPECT_STREQ(list_->Material(1)->Name(), "Coral reef material");  // 19 characters
  EXPECT_EQ(MaterialItems(), std::vector<std::string>{"Coral reef material"});
  EXPECT_GT(refills, 0);
  // Deleting the whole text and confirming with Return leaves no usable name, which is where
  // "NoName" comes in.
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Backspace);
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_STREQ(list_->Material(1)->Name(), "NoName");
  EXPECT_EQ(MaterialItems(), std::vector<std::string>{"NoName"});
}

TEST_F(MaterialEditorTest, EnableStoresTheSelectedLayersValue) {
  Click(kAdd);
  auto* enable = Child<QCheckBox>(kEnable);
  ASSERT_TRUE(enable->isVisible());
  EXPECT_TRUE(enable->isChecked());
  // Clicks near the left edge, on the box itself, because the middle of a wide check box can lie
  // outside its clickable part.
  QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(5, enable->height() / 2));
  CMaterial* material = list_->Material(1);
  EXPECT_EQ(material->Layer(0)->enabled, 0);
  // Each layer shows its own value.
  Child<QComboBox>(kKinds)->setCurrentIndex(4);  // "Null"
  Click(kAddLayer);
  // The new layer is selected and starts enabled, so the box must switch back on although layer 0
  // was just disabled.
  EXPECT_TRUE(enable->isChecked());
  ASSERT_TRUE(dlg_->SelectLayer(0));
  EXPECT_FALSE(enable->isChecked());
  // Showing layer 0 unchecks the box from code; that must not be stored as an edit in the layer
  // shown before.
  EXPECT_EQ(material->Layer(1)->enabled, 1);
  dlg_->RunCommand(kCmdNewAll);
  EXPECT_FALSE(enable->isVisible());
}

TEST_F(MaterialEditorTest, WrapBindsThePickedObjectToTheSelectedMaterial) {
  const struct {
    int selection_kind;
    bool wraps;
  } cases[] = {{CScene::kSelectObject, true},
               {104, true},
               {100, true},
               {CScene::kSelectCamera, false},
               {CScene::kSelectLight, false},
               {CScene::kSelectNone, false}};
  CFrame* filled = nullptr;
  // Records which frame the editor hands over to the frame panel after a wrap.
  TheMaterialEditorLinks().fill_frame_panel = [&filled](CFrame& f) { filled = &f; };
  Click(kAdd);
  Click(kAdd);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection_kind);
    // A new object in each round makes sure that a binding comes from this round's click.
    // PickedObject also sets the selection kind, so the case's own kind has to be written after
    // it.
    CFrame* frame = PickedObject();
    scene_->m_selectionKind = c.selection_kind;
    filled = nullptr;
    Click(kWrap);
    EXPECT_EQ(frame->m_binding != nullptr, c.wraps);
    if (!c.wraps) continue;
    // Two materials were added and the second stayed selected, hence slot 2.
    EXPECT_EQ(frame->m_binding->m_materialId, 2);
    EXPECT_EQ(frame->m_binding->m_materialFlag, 1);
    EXPECT_NE(frame->m_binding->Peek(0, 0), nullptr);
    EXPECT_NE(frame->m_binding->Peek(0, 1), nullptr);
    EXPECT_EQ(frame->m_binding->Peek(0, 2), nullptr);
    EXPECT_EQ(filled, frame);
  }
  // Without a selected material nothing is bound.
  dlg_->Materials()->setCurrentItem(nullptr);
  CFrame* frame = PickedObject();
  Click(kWrap);
  EXPECT_EQ(frame->m_binding, nullptr);
}

TEST_F(MaterialEditorTest, LibraryRoundTripThroughTheMenus) {
  TempEnv env;
  const std::string path = env.Path("reef.qzm");
  std::vector<FileDialogRequest> asked;
  // Answers every file dialog with the same path, so save, load and merge share one file, and
  // keeps each request for the checks below.
  SetFileDialogHook([&](const FileDialogRequest& r) -> std::optional<std::string> {
    asked.push_back(r);
    return path;
  });
  QTreeWidget* tree = dlg_->Materials();
  Click(kAdd);
  Click(kAdd);
  list_->Material(2)->SetName("Sand");
  // The effect is appended behind the Texture Shader from Add, so it sits at index 1.
  list_->Material(2)->AddEffect(104, dlg_->PageArea());
  static_cast<CShaderEffect*>(list_->Material(2)->Layer(1))->m_lightIndex = 1;
  EXPECT_EQ(OpenMenu(tree, tree->topLevelItem(0), kCmdSaveMaterials), kMaterialMenu);
  // Emptying the list first means that whatever appears after the load must have come from the
  // file.
  dlg_->RunCommand(kCmdNewAll);
  ASSERT_TRUE(MaterialItems().empty());
  EXPECT_EQ(OpenMenu(tree, nullptr, kCmdLoadMaterials), kMaterialSpaceMenu);
  EXPECT_EQ(MaterialItems(), (std::vector<std::string>{"Material #1", "Sand"}));
  ASSERT_NE(list_->Material(2), nullptr);
  ASSERT_EQ(list_->Material(2)->LayerCount(), 2);
  EXPECT_EQ(list_->Material(2)->Layer(1)->GetKind(), 104);
  EXPECT_EQ(static_cast<CShaderEffect*>(list_->Material(2)->Layer(1))->m_lightIndex, 1);
  // Merging again appends the same materials into the next free slots.
  OpenMenu(tree, tree->topLevelItem(1), kCmdMergeMaterials);
  EXPECT_EQ(MaterialItems(),
            (std::vector<std::string>{"Material #1", "Sand", "Material #1", "Sand"}));
  // Two loaded materials plus the same two merged make four; equal names are not folded together.
  EXPECT_EQ(list_->Count(), 4);
  // One request each for save, load and merge.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].title, "Save");
  EXPECT_EQ(asked[1].title, "Open");
  // A cancelled open adds nothing.
  SetFileDialogHook([](const FileDialogRequest&) { return std::optional<std::string>{}; });
  dlg_->RunCommand(kCmdLoadMaterials);
  EXPECT_EQ(list_->Count(), 4);
  // The first hook refers to locals of this test, and no later test should get its dialogs
  // answered from here.
  SetFileDialogHook({});
}

TEST(MaterialEditorInFrame, TheFrameMakesTheEditorAndItsCommandTogglesIt) {
  TempEnv env;
  const SceneEngineHooks saved_scene = TheSceneHooks();
  const MaterialHooks saved_materials = TheMaterialHooks();
  ConnectSceneMaterials();
  auto scene = std::make_unique<CScene>();
  TheCurrentScene() = scene.get();
  scene->NewScene();
  // Added before the editor exists, so the single row seen below proves that the editor lists the
  // scene's materials when it is created.
  MaterialListOf(*scene).AddMaterial();
  {
    FrameWindowMakers makers;
    AddMaterialEditorMakers(makers);
    // The makers are moved into the frame, which uses them in OnCreate to build its windows.
    CMainFrame frame(std::move(makers));
    ASSERT_TRUE(frame.OnCreate());
    ConnectEditorCommands(frame);
    auto* editor = qobject_cast<CMaterialEditorDlg*>(frame.m_materialEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TheMaterialEditor(), editor);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(editor->Materials()->topLevelItemCount(), 1);
    // The same command is sent twice: the first shows the hidden editor, the second hides it
    // again.
    EXPECT_TRUE(frame.OnCmdMsg(static_cast<int>(editor_cmd::kMaterialEditor)));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(frame.OnCmdMsg(static_cast<int>(editor_cmd::kMaterialEditor)));
    EXPECT_TRUE(editor->isHidden());
    // A new scene reaches the editor with its empty list.
    scene->NewScene();
    EXPECT_EQ(editor->Materials()->topLevelItemCount(), 0);
    // Layers added now make their pages in the editor.
    CMaterial* material = MaterialListOf(*scene).AddMaterial();
    // The hook must name the editor's own page area, since new layers create their settings pages
    // under that parent.
    EXPECT_EQ(TheMaterialHooks().page_parent(), editor->PageArea());
    material->AddEffect(102, TheMaterialHooks().page_parent());
    EXPECT_EQ(editor->PageArea()->findChildren<CBumpSettingsDlg*>().size(), 1u);
    // The commands refer to this frame, so they are disconnected while it still exists.
    DisconnectEditorCommands(frame);
  }
  // The block above has destroyed the frame and its editor, and the global pointer must not
  // outlive them. The scene is released after that.
  EXPECT_EQ(TheMaterialEditor(), nullptr);
  TheCurrentScene() = nullptr;
  scene.reset();
  TheSceneHooks() = saved_scene;
  TheMaterialHooks() = saved_materials;
}

// The editor and the frame material panel as the program connects them: "Wrap 2 Object"
// fills the panel from the frame, new materials reach its list, its "Edit" shows the
// material in the editor.
TEST(MaterialEditorInFrame, WrapAddAndEditReachTheFrameMaterialPanel) {
  TempEnv env;
  const SceneEngineHooks saved_scene = TheSceneHooks();
  const MaterialHooks saved_materials = TheMaterialHooks();
  // This test also connects the frame material panel, so a third set of hooks is saved and
  // restored.
  const FrameMaterialHooks saved_frame = TheFrameMaterialHooks();
  ConnectSceneMaterials();
  auto scene = std::make_unique<CScene>();
  TheCurrentScene() = scene.get();
  scene->NewScene();
  {
    FrameWindowMakers makers;
    AddTreeMakers(makers);
    AddFrameMaterialMakers(makers);
    AddMaterialEditorMakers(makers);
    CMainFrame frame(std::move(makers));
    ASSERT_TRUE(frame.OnCreate());
    frame.resize(1000, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* editor = qobject_cast<CMaterialEditorDlg*>(frame.m_materialEditor);
    auto* properties = qobject_cast<CPropertiesWnd*>(frame.m_properties);
    ASSERT_TRUE(editor && properties);
    auto* panel = dynamic_cast<CFrameMaterialPanel*>(
        properties->PageByTemplate(CFrameMaterialPanel::kTemplate));
    ASSERT_NE(panel, nullptr);
    auto* panel_list = panel->findChild<QComboBox*>("1093");
    ASSERT_NE(panel_list, nullptr);

    editor->show();
    editor->RunCommand(kCmdAddMaterial);
    editor->RunCommand(kCmdAddMaterial);
    // "None" takes index 0, so here the combo index of a material equals its slot: index 2 is slot
    // 2.
    ASSERT_EQ(panel_list->count(), 3);  // "None" and the two
    EXPECT_EQ(panel_list->itemText(2).toStdString(), "Material #2");

    scene->m_objects[0] = std::make_unique<CObj>();
    CFrame* object = scene->m_objects[0].get();
    scene->m_pickedFrame = object;
    scene->m_selectedSlot = 0;
    scene->m_selectionKind = CScene::kSelectObject;
    ASSERT_TRUE(editor->SelectMaterial(2));
    // Button 1086 is "Wrap 2 Object"; the click must both bind the object and load it into the
    // panel.
    QTest::mouseClick(editor->findChild<QPushButton*>("1086"), Qt::LeftButton);
    EXPECT_EQ(panel->Frame(), object);
    EXPECT_EQ(panel_list->currentData().toInt(), 2);

    // Renaming reaches the panel's list.
    auto* name = editor->findChild<QLineEdit*>("1230");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Kelp");
    EXPECT_EQ(panel_list->itemText(2).toStdString(), "Kelp");

    // "Edit" in the panel selects the frame's material in the hidden editor and shows it.
    editor->hide();
    // Moves the editor away from slot 2, so that ending on slot 2 can only be the work of the
    // panel's "Edit".
    ASSERT_TRUE(editor->SelectMaterial(1));
    properties->ShowPage(panel);
    // The button can take a mouse click only once its page is really visible.
    ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->isVisible(); }));
    QTest::mouseClick(panel->findChild<QPushButton*>("1095"), Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->SelectedSlot(), 2);
  }
  TheCurrentScene() = nullptr;
  scene.reset();
  TheSceneHooks() = saved_scene;
  TheMaterialHooks() = saved_materials;
  TheFrameMaterialHooks() = saved_frame;
}

}  // namespace
