// The frame material panel driven through its controls: what a fill shows, what each row,
// radio, spin and edit writes into the frame, the grid of subset rows and stages, and the
// panel's life beside its frame (refreshing only while shown, dropping a destroyed frame).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "editor/color_picker.h"
#include "editor/color_picker_hsl.h"
#include "editor/color_picker_swatch.h"
#include "editor/frame_material_panel.h"
#include "editor/number_edit.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/transform_panel.h"
#include "editor/tree_items.h"
#include "editor/tree_items_fill.h"
#include "engine/scene/frame.h"
#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "tests/support/qt_test_application.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_mapping.h"
#include "engine/textures/texture_mapping_table.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

class TestKind : public CSceneObject {
 public:
  int GetType() override { return 104; }
};

class FramePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScene_ = TheSceneHooks();
    savedHooks_ = TheFrameMaterialHooks();
    TheSceneHooks().create_kind = [](int) -> std::unique_ptr<CSceneObject> {
      return std::make_unique<TestKind>();
    };
    scene = std::make_unique<CScene>();
    TheCurrentScene() = scene.get();
    scene->NewScene();
    CMaterialList& list = MaterialListOf(*scene);
    for (int slot : {2, 5}) {
      CMaterial* m = list.PutMaterial(slot);
      m->SetName(slot == 2 ? "Wood" : "Glass");
    }
    auto model = std::make_unique<CObj>();
    model->SetCaption("Boat");
    model->AddChild(std::make_unique<CFrame>("Mast"));
    model->Binding().m_materialId = 5;
    scene->m_objects[0] = std::move(model);
    flareSlot = scene->CreateObject(104, 0);
    ASSERT_GE(flareSlot, 0);
    properties = std::make_unique<CPropertiesWnd>();
    properties->resize(300, 900);
    CPropertiesWnd::SetPageMaker(CFrameMaterialPanel::kTemplate, [](QWidget* parent) -> QWidget* {
      return new CFrameMaterialPanel(parent);
    });
    ASSERT_TRUE(properties->OnCreate());
    panel = dynamic_cast<CFrameMaterialPanel*>(properties->PageByTemplate(154));
    ASSERT_NE(panel, nullptr);
    properties->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
  }
  void TearDown() override {
    properties.reset();
    CPropertiesWnd::SetPageMaker(CFrameMaterialPanel::kTemplate, nullptr);
    TheCurrentScene() = nullptr;
    scene.reset();
    TheSceneHooks() = savedScene_;
    TheFrameMaterialHooks() = savedHooks_;
  }

  CObj* Boat() { return scene->m_objects[0].get(); }
  CFrame* Mast() { return Boat()->m_child.get(); }
  CObj* Flare() { return scene->m_objects[static_cast<std::size_t>(flareSlot)].get(); }
  template <class W>
  W* Control(int id) {
    W* w = panel->findChild<W*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  // Clicks a button; check boxes and radios on their mark.
  void Click(int id) {
    QAbstractButton* b = Control<QAbstractButton>(id);
    const bool mark = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, mark ? QPoint(7, b->height() / 2) : QPoint());
  }
  void Type(int id, const char* text) {
    QLineEdit* e = Control<QLineEdit>(id);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // Shows the panel on a frame as selecting its tree item does.
  void Show(CFrame* frame) {
    TreeItemRecord record;
    record.pageCode = 2;
    record.object = frame;
    panel->Select(&record);
    ASSERT_EQ(panel->Frame(), frame);
  }
  bool Checked(int id) { return Control<QAbstractButton>(id)->isChecked(); }

  std::unique_ptr<CScene> scene;
  std::unique_ptr<CPropertiesWnd> properties;
  CFrameMaterialPanel* panel = nullptr;
  int flareSlot = -1;

 private:
  SceneEngineHooks savedScene_;
  FrameMaterialHooks savedHooks_;
};

TEST_F(FramePanel, SelectShowsThePanelMakesTheSelectionAndShowsTheTransform) {
  CTransformPanel transform;
  Show(Mast());
  EXPECT_EQ(properties->ShownPage(), panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(transform.Object(), &Mast()->m_transform);
  EXPECT_EQ(scene->m_pickedFrame, Mast());
  EXPECT_EQ(scene->m_selectedTransform, &Mast()->m_transform);
  EXPECT_EQ(Control<QLabel>(1065)->text(), "Mast");
  // A frame the scene does not hold (a stale record) leaves everything as it was.
  CFrame stray("Stray");
  TreeItemRecord record;
  record.pageCode = 2;
  record.object = &stray;
  panel->Select(&record);
  EXPECT_EQ(panel->Frame(), Mast());
  EXPECT_EQ(scene->m_pickedFrame, Mast());
}

TEST_F(FramePanel, FillShowsTheMaterialListAndTheFramesMaterial) {
  Show(Boat());
  QComboBox* list = Control<QComboBox>(1093);
  ASSERT_EQ(list->count(), 3);
  const char* names[] = {"None", "Wood", "Glass"};
  const int slotIds[] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list->itemText(i), names[i]);
    EXPECT_EQ(list->itemData(i).toInt(), slotIds[i]);
  }
  EXPECT_EQ(list->currentText(), "Glass");
  // Choosing a material and the flag write the binding; a refill after a change of the
  // scene's materials shows the new list with the frame's choice kept.
  list->setCurrentIndex(1);
  EXPECT_EQ(Boat()->m_binding->m_materialId, 2);
  Click(1089);
  EXPECT_EQ(Boat()->m_binding->m_materialFlag, 1);
  MaterialListOf(*scene).AddMaterial();
  panel->RefreshMaterialList();
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(list->currentText(), "Wood");
  // A frame without a binding shows "None" and gets its table when a material is chosen.
  Show(Mast());
  EXPECT_EQ(list->currentText(), "None");
  EXPECT_EQ(Mast()->m_binding, nullptr);
  list->setCurrentIndex(list->findData(5));
  ASSERT_NE(Mast()->m_binding, nullptr);
  EXPECT_EQ(Mast()->m_binding->m_materialId, 5);
}

TEST_F(FramePanel, DrawOrderRadiosShowAndStoreTheObjectsPass) {
  // Fill: the radio of the pass; none for a scene object's frame or a nested frame.
  struct Fill {
    CFrame* frame;
    int pass;
    int checked;  // 0: none
  };
  const int radios[] = {1121, 1123, 1122};
  Boat()->m_renderPass = 0;
  const Fill fills[] = {
      {Boat(), 1, 1121}, {Boat(), 0, 1123}, {Boat(), 2, 1122}, {Flare(), 2, 0}, {Mast(), -1, 0}};
  for (const Fill& f : fills) {
    SCOPED_TRACE(f.pass);
    if (auto* object = dynamic_cast<CObj*>(f.frame); object && f.pass >= 0)
      object->m_renderPass = f.pass;
    Show(f.frame);
    for (int id : radios) EXPECT_EQ(Checked(id), id == f.checked) << id;
  }
  // Clicks: First 1, Last 2, Middle 0.
  Show(Boat());
  const struct { int radio, pass; } clicks[] = {{1121, 1}, {1122, 2}, {1123, 0}};
  for (const auto& c : clicks) {
    Click(c.radio);
    EXPECT_EQ(Boat()->m_renderPass, c.pass) << c.radio;
  }
}

TEST_F(FramePanel, CameraOptionsAndAnimateStoreTheirBytes) {
  Show(Boat());
  struct Case {
    int id;
    std::uint8_t CAnimTransform::*byte;
  };
  const Case cases[] = {{1183, &CAnimTransform::m_cameraAttach},
                        {1184, &CAnimTransform::m_orientationMode}};
  for (const Case& c : cases) {
    EXPECT_EQ(Boat()->m_transform.*c.byte, 100) << c.id;
    Click(c.id);
    EXPECT_EQ(Boat()->m_transform.*c.byte, 101) << c.id;
    Click(c.id);
    EXPECT_EQ(Boat()->m_transform.*c.byte, 100) << c.id;
  }
  // The frame's values come back on a fill; "Animate" is hidden and follows the keyed flag.
  Mast()->m_transform.m_cameraAttach = 101;
  Mast()->m_transform.m_keyed = 0;
  Show(Mast());
  EXPECT_TRUE(Checked(1183));
  EXPECT_FALSE(Checked(1184));
  EXPECT_FALSE(Control<QCheckBox>(1182)->isVisible());
  EXPECT_FALSE(Checked(1182));
  Control<QCheckBox>(1182)->setChecked(true);
  EXPECT_EQ(Mast()->m_transform.m_keyed, 1);
}

TEST_F(FramePanel, KeyedColoursAreMadeOnUseAndTakeThePower) {
  Show(Boat());
  ASSERT_EQ(Boat()->m_binding->m_materialColors, nullptr);
  Click(1090);
  CMaterialColors* colors = Boat()->m_binding->m_materialColors;
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors, Boat()->m_ownedMaterialColors.get());
  EXPECT_EQ(colors->m_state, 1);
  EXPECT_TRUE(Checked(1090));
  Type(1092, "25.5");
  EXPECT_FLOAT_EQ(colors->m_power, 25.5f);
  Click(1090);
  EXPECT_EQ(colors->m_state, 0);
  EXPECT_EQ(Boat()->m_binding->m_materialColors, colors);  // kept, only not used
}

TEST_F(FramePanel, SwatchesOpenThePickerOnTheirColourOfTheKeyedColours) {
  CColorPickerDlg picker;
  Show(Boat());
  // Without keyed colours a swatch opens nothing.
  QTest::mouseClick(Control<CColorSwatch>(1091), Qt::LeftButton);
  EXPECT_FALSE(picker.isVisible());
  Click(1090);
  CMaterialColors* colors = Boat()->m_binding->m_materialColors;
  ASSERT_NE(colors, nullptr);
  const struct {
    int swatch;
    D3DCOLORVALUE CMaterialColors::*colour;
  } cases[] = {{1091, &CMaterialColors::m_color},
               {1066, &CMaterialColors::m_emissive},
               {1067, &CMaterialColors::m_specular}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.swatch);
    QTest::mouseClick(Control<CColorSwatch>(c.swatch), Qt::LeftButton);
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.Target(), static_cast<CColorTarget*>(colors));
    // The picker's colour goes to that colour of the frame.
    CColorPickerDlg::OnColorChanged(MakeWinColor(255, 0, 0), &picker);
    EXPECT_FLOAT_EQ((colors->*c.colour).r, 1.0f);
    EXPECT_FLOAT_EQ((colors->*c.colour).g, 0.0f);
  }
}

TEST_F(FramePanel, GridCellsMakeAndDeleteTheEntriesOfTheirRowAndStage) {
  Show(Boat());
  CTextureMappingTable& table = *Boat()->m_binding;
  // Cells in order: rows of two stages.
  const struct {
    int cell, row, stage;
  } cells[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 2, 1}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.cell);
    EXPECT_FALSE(Control<QRadioButton>(1210 + c.cell)->isEnabled());
    Click(1200 + c.cell);
    CTextureMapping* entry = table.Peek(c.row, c.stage);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_owner, Boat());
    EXPECT_TRUE(Control<QRadioButton>(1210 + c.cell)->isEnabled());
  }
  // The stage spin shows stages 2 and 3 for a delta of 0 or more; the cells follow.
  QTest::keyClick(Control<CSpinButton>(1249), Qt::Key_Down);
  EXPECT_EQ(panel->FirstStage(), 2);
  EXPECT_EQ(Control<QLabel>(1073)->text(), "Tex 3");
  EXPECT_EQ(Control<QLabel>(1074)->text(), "Tex 4");
  EXPECT_FALSE(Checked(1200));
  Click(1201);
  EXPECT_NE(table.Peek(0, 3), nullptr);
  QTest::keyClick(Control<CSpinButton>(1249), Qt::Key_Up);
  EXPECT_EQ(panel->FirstStage(), 0);
  EXPECT_EQ(Control<QLabel>(1073)->text(), "Tex 1");
  // Unchecking the cell of the selected entry deletes it and leaves no entry selected;
  // later mapping edits do nothing.
  Click(1213);
  CTextureMapping* selected = table.Peek(1, 1);
  EXPECT_EQ(panel->SelectedEntry(), selected);
  Click(1203);
  EXPECT_EQ(table.Peek(1, 1), nullptr);
  EXPECT_EQ(panel->SelectedEntry(), nullptr);
  EXPECT_FALSE(Control<QRadioButton>(1213)->isEnabled());
  Type(1023, "3");
  EXPECT_EQ(table.Peek(1, 1), nullptr);
  for (const auto& c : cells) {
    if (c.cell != 3) {
      EXPECT_FLOAT_EQ(table.Peek(c.row, c.stage)->m_tiling.x, 1.0f) << c.cell;
    }
  }
}

TEST_F(FramePanel, TheRowSpinStopsAtRowSeventeen) {
  Show(Boat());
  CSpinButton* spin = Control<CSpinButton>(1196);
  for (int i = 0; i < 20; ++i) QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(panel->FirstRow(), 16);
  EXPECT_EQ(Control<QLabel>(1250)->text(), "17");
  EXPECT_EQ(Control<QLabel>(1251)->text(), "18");
  EXPECT_EQ(Control<QLabel>(1115)->text(), "19");
  Click(1204);  // the last row shown
  EXPECT_NE(Boat()->m_binding->Peek(18, 0), nullptr);
  for (int i = 0; i < 20; ++i) QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(panel->FirstRow(), 0);
  EXPECT_EQ(Control<QLabel>(1250)->text(), "1");
}

TEST_F(FramePanel, MappingEditsAndKindRadiosWriteTheSelectedEntry) {
  Show(Boat());
  Click(1200);
  Click(1210);
  CTextureMapping* m = Boat()->m_binding->Peek(0, 0);
  ASSERT_EQ(panel->SelectedEntry(), m);
  EXPECT_EQ(Control<QLineEdit>(1023)->text(), "1.0000");
  EXPECT_EQ(Control<QLineEdit>(1026)->text(), "0.5000");
  EXPECT_TRUE(Checked(1102));  // a new entry is projected
  struct Edit {
    int id;
    const char* text;
    const float* field;
    float expected;
  };
  const Edit edits[] = {
      {1023, "2", &m->m_tiling.x, 2.0f},         {1025, "0", &m->m_tiling.y, 0.01f},
      {1026, "0.25", &m->m_offset.x, 0.25f},     {1027, "0.75", &m->m_offset.y, 0.75f},
      {1028, "0.5", &m->m_scroll.x, 0.5f},       {1029, "-1", &m->m_scroll.y, -1.0f},
      {1030, "0.1", &m->m_startAngles.x, 0.1f},  {1031, "0.2", &m->m_startAngles.y, 0.2f},
      {1032, "0.3", &m->m_startAngles.z, 0.3f},  {1015, "0.01", &m->m_stepAngles.x, 0.01f},
      {1016, "0.02", &m->m_stepAngles.y, 0.02f}, {1017, "*", &m->m_stepAngles.z, 0.0f},
  };
  for (const Edit& e : edits) {
    Type(e.id, e.text);
    EXPECT_FLOAT_EQ(*e.field, e.expected) << e.id;
  }
  EXPECT_EQ(m->m_rotationFlag, 1);
  EXPECT_EQ(m->m_scrollFlag, 1);
  // Kind radios store the kind (and the matrix that depends on it).
  const struct { int radio, kind; } kinds[] = {{1101, 0}, {1103, 1}, {1104, 2}, {1102, 3}};
  for (const auto& k : kinds) {
    Click(k.radio);
    EXPECT_EQ(m->m_kind, k.kind) << k.radio;
  }
  Click(1104);
  EXPECT_FLOAT_EQ(m->m_matrix._11, 2.0f);  // kind 2: tiling as scale
  // A fill shows kind 4 as "Cube mapping" and any other kind as "Projected".
  for (const auto& [kind, radio] : {std::pair{4, 1105}, std::pair{7, 1102}, std::pair{1, 1103}}) {
    m->m_kind = static_cast<std::uint16_t>(kind);
    Click(1210);
    EXPECT_TRUE(Checked(radio)) << kind;
  }
  const char* dir = std::getenv("TEST_BINARY_DIR");
  ASSERT_TRUE(panel->grab().save(QString(dir ? dir : ".") + "/editor_frame_material_panel.png"));
}

TEST_F(FramePanel, AnEntryReplacedElsewhereIsNoLongerEdited) {
  Show(Boat());
  Click(1200);
  Click(1210);
  ASSERT_NE(panel->SelectedEntry(), nullptr);
  // A stored frame read into the table (or any other owner) replaces the entry.
  Boat()->m_binding->SetStage(0, 0, std::make_unique<CTextureMapping>());
  Type(1023, "4");
  EXPECT_EQ(panel->SelectedEntry(), nullptr);
  EXPECT_FLOAT_EQ(Boat()->m_binding->Peek(0, 0)->m_tiling.x, 1.0f);
}

TEST_F(FramePanel, SpinsStepOnlyTheFocusedEditOfTheirGroup) {
  Show(Boat());
  Click(1200);
  Click(1210);
  CTextureMapping* m = Boat()->m_binding->Peek(0, 0);
  struct Case {
    int spin, edit, other;
    const float* field;
    float expected;
  };
  const Case cases[] = {
      {1152, 1026, 1023, &m->m_offset.x, 0.6f},         // tile and origin: 0.1
      {1153, 1029, 1028, &m->m_scroll.y, 0.01f},        // velocity: 0.01
      {1150, 1031, 1030, &m->m_startAngles.y, 0.1f},    // direction: 0.1
      {1149, 1017, 1015, &m->m_stepAngles.z, 0.0033f},  // rotation, written "%.4f"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin);
    Control<QLineEdit>(c.edit)->setFocus();
    const QString other = Control<QLineEdit>(c.other)->text();
    QTest::keyClick(Control<CSpinButton>(c.spin), Qt::Key_Up);  // delta -1: up one step
    EXPECT_NEAR(*c.field, c.expected, 1e-5);
    EXPECT_EQ(Control<QLineEdit>(c.other)->text(), other);
  }
}

TEST_F(FramePanel, TheRefreshRunsOnlyWhileShownAndNeverOverwritesTheFocusedEdit) {
  Show(Boat());
  Click(1090);
  ASSERT_TRUE(panel->RefreshTimerActive());
  CMaterialColors* colors = Boat()->m_binding->m_materialColors;
  colors->m_power = 40.0f;
  Boat()->m_transform.m_cameraAttach = 101;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Checked(1183); }));
  EXPECT_EQ(Control<QLineEdit>(1092)->text(), "40.0000");
  // The user's typing is left alone.
  Control<QLineEdit>(1092)->setFocus();
  Control<QLineEdit>(1092)->setText("12");
  const int before = panel->Refreshes();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Refreshes() > before + 1; }));
  EXPECT_EQ(Control<QLineEdit>(1092)->text(), "12");
  // Hidden (another page shown), the panel does not refresh from its frame.
  properties->ShowPage(properties->ScenePanel());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(panel->RefreshTimerActive());
  Show(Boat());
  EXPECT_TRUE(panel->RefreshTimerActive());
}

TEST_F(FramePanel, ADestroyedFrameIsDroppedAndTheControlsDoNothing) {
  Show(Mast());
  Click(1200);
  Click(1210);
  ASSERT_NE(panel->SelectedEntry(), nullptr);
  scene->m_objects[0].reset();  // the boat with its mast
  EXPECT_EQ(panel->Frame(), nullptr);
  EXPECT_EQ(panel->SelectedEntry(), nullptr);
  for (int id : {1200, 1201, 1210, 1121, 1183, 1184, 1089, 1090, 1104}) Click(id);
  Type(1023, "5");
  Control<QComboBox>(1093)->setCurrentIndex(1);
  panel->Refresh();
  EXPECT_EQ(panel->Frame(), nullptr);
  // The panel's own end drops its binding: a frame destroyed afterwards reaches no panel.
  Show(Flare());
  properties.reset();
  scene->m_objects[static_cast<std::size_t>(flareSlot)].reset();
}

TEST_F(FramePanel, TheSceneTreeShowsThePanelForAFrameItemAndAgainAfterColoursAreMade) {
  const SceneTreeHooks savedTree = TheSceneTreeHooks();
  int trackShows = 0;
  TheSceneTreeHooks().show_item_tracks = [&](const TreeItemRecord&) { ++trackShows; };
  CSceneTreeDlg tree;
  ASSERT_EQ(tree.FillTree(true), 1);
  QTreeWidgetItem* boat = FindItem(tree.Tree(), Boat()->m_transform.m_treeItem);
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(boat->text(0), "Boat - Glass");
  tree.Tree()->setCurrentItem(boat);
  EXPECT_EQ(properties->ShownPage(), panel);
  EXPECT_EQ(panel->Frame(), Boat());
  const int shows = trackShows;
  // New keyed colours select the item again, so that the track view shows their tracks.
  Click(1090);
  EXPECT_EQ(trackShows, shows + 1);
  EXPECT_EQ(panel->Frame(), Boat());
  EXPECT_EQ(Boat()->m_binding->m_materialColors->m_state, 1);
  // A nested frame's item shows the panel on that frame.
  QTreeWidgetItem* mast = FindItem(tree.Tree(), Mast()->m_transform.m_treeItem);
  ASSERT_NE(mast, nullptr);
  tree.Tree()->setCurrentItem(mast);
  EXPECT_EQ(panel->Frame(), Mast());
  TheSceneTreeHooks() = savedTree;
}

}  // namespace
