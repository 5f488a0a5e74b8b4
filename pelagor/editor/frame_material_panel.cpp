/*
 * Shows one scene frame's material settings and writes the user's changes straight into its
 * transform, mapping table and keyed colours. Select takes a tree record, Bind ties the panel to
 * the frame through frame_, and the Refresh and Fill methods copy the frame's values into the
 * controls, while the On handlers carry edits back. ready_ keeps the two directions apart: filling
 * clears it, so signals raised by the panel's own writes change nothing in the frame. selected_
 * points at the mapping being edited and is looked up in the frame's table before it is read. A
 * timer repeats Refresh while the panel is visible.
 */
#include "editor/frame_material_panel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "editor/color_picker.h"
#include "editor/color_picker_hsl.h"
#include "editor/color_picker_swatch.h"
#include "editor/number_edit.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/transform_panel.h"
#include "editor/tree_items_fill.h"
#include "engine/scene/frame.h"
#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_mapping.h"
#include "engine/textures/texture_mapping_table.h"

namespace {

// Draw orders as the frame's object stores them.
constexpr int kOrderFirst = 1;
// These values double as the button ids in order_, so a clicked id is stored in the object
// unchanged. Middle is 0, so the numbers do not follow the drawing sequence.
constexpr int kOrderMiddle = 0;
constexpr int kOrderLast = 2;

// Mapping groups of the edits and spins.
enum MappingGroup { kTile, kOrigin, kVelocity, kDirection, kRotation };

// The control number in decimal becomes the object name, here and in the makers below, so
// findChild can reach a control by its number.
QLineEdit* MakeMaterialEdit(QWidget* parent, int id) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::number(id));
  e->setMaximumWidth(72);
  return e;
}

CSpinButton* MakeSpin(QWidget* parent, int id) {
  auto* s = new CSpinButton(parent);
  s->setObjectName(QString::number(id));
  return s;
}

QCheckBox* MakeCheck(QWidget* parent, int id, const char* caption) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::number(id));
  return c;
}

QRadioButton* MakeRadio(QWidget* parent, int id, const char* caption) {
  auto* r = new QRadioButton(QString::fromLatin1(caption), parent);
  r->setObjectName(QString::number(id));
  return r;
}

QLabel* MakeLabel(QWidget* parent, int id, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::number(id));
  return l;
}

// Checks the button of the id in an exclusive group, or none.
void CheckInGroup(QButtonGroup* group, int id) {
  // button() gives null for an id that is not in the group, so callers pass -1 to mean that
  // nothing is checked.
  QAbstractButton* button = group->button(id);
  if (button) {
    button->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while they
  // are all cleared and then put back.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

// The mask drops the top byte, which holds alpha: 0xff3366cc becomes 0x3366cc.
std::uint32_t PackRgb(const D3DCOLORVALUE& c) {
  return PackColorArgb(c.r, c.g, c.b, c.a) & 0xffffffu;
}

}  // namespace

// One shared instance, built on the first call; callers assign their hooks through the returned
// reference.
FrameMaterialHooks& TheFrameMaterialHooks() {
  static FrameMaterialHooks hooks;
  return hooks;
}

// The controls must exist before RefreshGrid, which writes to their labels and, with no frame
// bound, disables the cell radios. The timer is only set up here; showEvent starts it.
CFrameMaterialPanel::CFrameMaterialPanel(QWidget* parent)
    : QWidget(parent), frame_([this] { Unbound(); }) {
  setObjectName(QString::number(kTemplate));
  setAutoFillBackground(true);
  BuildControls();
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  RefreshGrid();
  resize(sizeHint());
}

// Unbinding here ends the tie to the frame while the controls that Unbound writes to still exist;
// QWidget's destructor deletes them afterwards.
CFrameMaterialPanel::~CFrameMaterialPanel() {
  refresh_.stop();
  frame_.Unbind();
}

// Builds the boxes from top to bottom, with row as the next free line of the outer grid, and
// connects most of the signals at the end.
void CFrameMaterialPanel::BuildControls() {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  int row = 0;
  name_ = MakeLabel(this, 1065, QStringLiteral("Frame 1"));
  QFont bold = name_->font();
  bold.setBold(true);
  name_->setFont(bold);
  grid->addWidget(name_, row++, 0, 1, 4);

  // The scene material.
  auto* materialBox = new QGroupBox(QStringLiteral("Material Name"), this);
  auto* mg = new QGridLayout(materialBox);
  useMaterial_ = MakeCheck(materialBox, 1089, "Use");
  materials_ = new QComboBox(materialBox);
  materials_->setObjectName(QStringLiteral("1093"));
  edit_ = new QPushButton(QStringLiteral("Edit"), materialBox);
  edit_->setObjectName(QStringLiteral("1095"));
  // The list on a line of its own, so that names show whole in the narrow window.
  mg->addWidget(useMaterial_, 0, 0);
  mg->addWidget(edit_, 0, 1);
  mg->addWidget(materials_, 1, 0, 1, 2);
  grid->addWidget(materialBox, row++, 0, 1, 4);

  // The keyed material colours.
  auto* colorBox = new QGroupBox(QStringLiteral("Material"), this);
  auto* cg = new QGridLayout(colorBox);
  useColors_ = MakeCheck(colorBox, 1090, "Use");
  // Makes a colour getter for one member of CMaterialColors. The getter looks the colours up on
  // each call, so a swatch follows the bound frame without being told, and it gives light grey
  // when the frame has no colours.
  const auto colour = [this](D3DCOLORVALUE CMaterialColors::*member) {
    return [this, member]() -> std::uint32_t {
      const CMaterialColors* c = Colors();
      return c ? PackRgb(c->*member) : 0xc0c0c0u;
    };
  };
  diffuse_ = new CColorSwatch(1091, colour(&CMaterialColors::m_color), colorBox);
  emissive_ = new CColorSwatch(1066, colour(&CMaterialColors::m_emissive), colorBox);
  specular_ = new CColorSwatch(1067, colour(&CMaterialColors::m_specular), colorBox);
  power_ = MakeMaterialEdit(colorBox, 1092);
  cg->addWidget(useColors_, 0, 0);
  cg->addWidget(new QLabel(QStringLiteral("Diffuse"), colorBox), 1, 0);
  cg->addWidget(diffuse_, 1, 1);
  cg->addWidget(new QLabel(QStringLiteral("Emissive"), colorBox), 2, 0);
  cg->addWidget(emissive_, 2, 1);
  cg->addWidget(new QLabel(QStringLiteral("Specular"), colorBox), 3, 0);
  cg->addWidget(specular_, 3, 1);
  cg->addWidget(new QLabel(QStringLiteral("Power"), colorBox), 4, 0);
  cg->addWidget(power_, 4, 1);
  grid->addWidget(colorBox, row++, 0, 1, 4);

  // Draw order and the camera options.
  auto* orderBox = new QGroupBox(QStringLiteral("Rend.Order"), this);
  auto* og = new QGridLayout(orderBox);
  order_ = new QButtonGroup(this);
  QRadioButton* first = MakeRadio(orderBox, 1121, "First");
  QRadioButton* middle = MakeRadio(orderBox, 1123, "Middle");
  QRadioButton* last = MakeRadio(orderBox, 1122, "Last");
  order_->addButton(first, kOrderFirst);
  order_->addButton(middle, kOrderMiddle);
  order_->addButton(last, kOrderLast);
  og->addWidget(first, 0, 0);
  og->addWidget(middle, 0, 1);
  og->addWidget(last, 1, 0);
  fixToCamera_ = MakeCheck(orderBox, 1183, "Fix 2 Cam");
  faceCamera_ = MakeCheck(orderBox, 1184, "Look at Cam");
  animate_ = MakeCheck(orderBox, 1182, "Animate");
  // Hidden, but still filled by Refresh and still connected, so it stays in step with the frame's
  // m_keyed.
  animate_->hide();
  og->addWidget(fixToCamera_, 2, 0, 1, 2);
  og->addWidget(faceCamera_, 3, 0, 1, 2);
  grid->addWidget(orderBox, row++, 0, 1, 4);

  // The grid of subset rows and stages.
  auto* wraps = new QGroupBox(QStringLiteral("Texture Wraps"), this);
  auto* wg = new QGridLayout(wraps);
  cellGroup_ = new QButtonGroup(this);
  const int rowLabelIds[] = {1250, 1251, 1115};
  const int stageLabelIds[] = {1073, 1074};
  for (int s = 0; s < kGridStages; ++s) {
    stageLabels_[static_cast<std::size_t>(s)] = MakeLabel(wraps, stageLabelIds[s], QString());
    wg->addWidget(stageLabels_[static_cast<std::size_t>(s)], 0, 1 + 2 * s, 1, 2);
  }
  for (int r = 0; r < kGridRows; ++r) {
    rowLabels_[static_cast<std::size_t>(r)] = MakeLabel(wraps, rowLabelIds[r], QString());
    wg->addWidget(rowLabels_[static_cast<std::size_t>(r)], 1 + r, 0);
    for (int s = 0; s < kGridStages; ++s) {
      // Cells are numbered row by row. With two stages across, row 2 and stage 1 give cell 2 * 2 +
      // 1 = 5, so the check box is 1205 and the radio 1215.
      const int cell = r * kGridStages + s;
      QCheckBox* check = MakeCheck(wraps, 1200 + cell, "");
      QRadioButton* radio = MakeRadio(wraps, 1210 + cell, "");
      cells_[static_cast<std::size_t>(cell)] = check;
      cellRadios_[static_cast<std::size_t>(cell)] = radio;
      cellGroup_->addButton(radio, cell);
      // Each stage takes two grid columns under its label, the check box first and the radio
      // beside it: stage 1 uses columns 3 and 4.
      wg->addWidget(check, 1 + r, 1 + 2 * s);
      wg->addWidget(radio, 1 + r, 2 + 2 * s);
      // clicked does not fire on setChecked, so RefreshGrid can set the boxes without coming back
      // here.
      connect(check, &QCheckBox::clicked, this, [this] { OnCellChecked(); });
      connect(radio, &QRadioButton::clicked, this, [this, cell] { OnCellRadio(cell); });
    }
  }
  CSpinButton* rowSpin = MakeSpin(wraps, 1196);
  CSpinButton* stageSpin = MakeSpin(wraps, 1249);
  wg->addWidget(rowSpin, 1, 5, 3, 1);
  wg->addWidget(stageSpin, 0, 5);
  connect(rowSpin, &CSpinButton::deltaPos, this, [this](int d) { OnRowSpin(d); });
  connect(stageSpin, &CSpinButton::deltaPos, this, [this](int d) { OnStageSpin(d); });
  grid->addWidget(wraps, row++, 0, 1, 4);

  // The selected mapping.
  auto* mapping = new QGroupBox(QStringLiteral("Wrap 1"), this);
  mapping->setObjectName(QStringLiteral("1097"));
  auto* mgrid = new QGridLayout(mapping);
  kinds_ = new QButtonGroup(this);
  const struct {
    int id;
    const char* caption;
    int kind;
  } kinds[] = {{1101, "Original", CTextureMapping::kOriginal},
               {1102, "Projected", CTextureMapping::kProjected},
               {1103, "Environment", CTextureMapping::kEnvironment},
               {1104, "Camera", CTextureMapping::kCamera},
               {1105, "Cube mapping", CTextureMapping::kCubeMapping}};
  int k = 0;
  for (const auto& kind : kinds) {
    QRadioButton* radio = MakeRadio(mapping, kind.id, kind.caption);
    kinds_->addButton(radio, kind.kind);
    mgrid->addWidget(radio, k, 0, 1, 4);
    // Hidden but kept in the group, so that FillMapping can still check it for a cube mapping;
    // none of the visible kinds then looks chosen.
    if (kind.kind == CTextureMapping::kCubeMapping) radio->hide();
    ++k;
  }
  connect(kinds_, &QButtonGroup::idClicked, this, [this](int kind) { OnKindRadio(kind); });
  // The five kind radios fill rows 0 to 4. Each pair below takes one row and each triple two, one
  // for its caption and one for its edits.
  int mrow = 5;
  const auto addPair = [&](const char* caption, std::array<QLineEdit*, 2>& edits, int idX, int idY,
                           int group) {
    edits[0] = MakeMaterialEdit(mapping, idX);
    edits[1] = MakeMaterialEdit(mapping, idY);
    mgrid->addWidget(new QLabel(QString::fromLatin1(caption), mapping), mrow, 0);
    mgrid->addWidget(edits[0], mrow, 1);
    mgrid->addWidget(edits[1], mrow, 2);
    // The connected lambda copies group, because it runs long after addPair's arguments are gone.
    for (QLineEdit* e : edits)
      connect(e, &QLineEdit::textChanged, this, [this, group] { OnMappingEdit(group); });
    ++mrow;
  };
  addPair("Tile", tile_, 1023, 1025, kTile);
  addPair("Origin", origin_, 1026, 1027, kOrigin);
  addPair("Velocity", velocity_, 1028, 1029, kVelocity);
  // The three edits have consecutive numbers: a firstId of 1030 gives 1030, 1031 and 1032.
  const auto addTriple = [&](const char* caption, std::array<QLineEdit*, 3>& edits, int firstId,
                             int group) {
    auto* label = new QLabel(QString::fromLatin1(caption), mapping);
    label->setWordWrap(true);
    mgrid->addWidget(label, mrow++, 0, 1, 4);
    for (int i = 0; i < 3; ++i) {
      edits[static_cast<std::size_t>(i)] = MakeMaterialEdit(mapping, firstId + i);
      mgrid->addWidget(edits[static_cast<std::size_t>(i)], mrow, i);
      connect(edits[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this,
              [this, group] { OnMappingEdit(group); });
    }
    ++mrow;
  };
  addTriple("Set Direction (x,y,z in Radians)", direction_, 1030, kDirection);
  addTriple("Rotation (x,y,z in Radians)", rotation_, 1015, kRotation);
  // The spins step the focused edit of their group; that edit's change applies it.
  const auto bindSpin = [this](CSpinButton* spin, std::vector<QLineEdit*> edits, double step) {
    // The lambda keeps its own copy of the edit pointers and the step, as both locals end with
    // this method. A delta of -1 steps down by one step.
    connect(spin, &CSpinButton::deltaPos, this, [edits, step](int delta) {
      const QWidget* focused = QApplication::focusWidget();
      for (QLineEdit* e : edits) StepFocusedEdit(focused, e, delta * step);
    });
  };
  CSpinButton* tileSpin = MakeSpin(mapping, 1152);
  CSpinButton* velocitySpin = MakeSpin(mapping, 1153);
  CSpinButton* directionSpin = MakeSpin(mapping, 1150);
  CSpinButton* rotationSpin = MakeSpin(mapping, 1149);
  // These rows follow from mrow: Tile and Origin sit in 5 and 6 and share one spin, Velocity is in
  // 7, and the edits of the two triples are in 9 and 11, below their captions in 8 and 10. A new
  // pair or triple above shifts them all.
  mgrid->addWidget(tileSpin, 5, 3, 2, 1);
  mgrid->addWidget(velocitySpin, 7, 3);
  mgrid->addWidget(directionSpin, 9, 3);
  mgrid->addWidget(rotationSpin, 11, 3);
  // bindSpin copies the pointers, so addPair and addTriple must have filled the arrays by now.
  bindSpin(tileSpin, {tile_[0], tile_[1], origin_[0], origin_[1]}, kTileStep);
  bindSpin(velocitySpin, {velocity_[0], velocity_[1]}, kVelocityStep);
  bindSpin(directionSpin, {direction_[0], direction_[1], direction_[2]}, kDirectionStep);
  bindSpin(rotationSpin, {rotation_[0], rotation_[1], rotation_[2]}, kRotationStep);
  grid->addWidget(mapping, row++, 0, 1, 4);
  grid->setRowStretch(row, 1);

  // currentIndexChanged, toggled and textChanged also fire when code changes the control, so their
  // handlers have to test ready_. clicked and idClicked do not fire on setChecked.
  connect(materials_, &QComboBox::currentIndexChanged, this,
          [this](int index) { OnMaterialChosen(index); });
  connect(useMaterial_, &QCheckBox::toggled, this, [this](bool on) { OnMaterialFlag(on); });
  connect(edit_, &QPushButton::clicked, this, [this] {
    CFrame* f = frame_.Get();
    // The hook may be empty, and the button then does nothing. A frame without a binding passes 0,
    // the number the list uses for "None".
    if (f && TheFrameMaterialHooks().edit_material)
      TheFrameMaterialHooks().edit_material(f->m_binding ? f->m_binding->m_materialId : 0);
  });
  connect(useColors_, &QCheckBox::clicked, this, [this](bool on) { OnColorsUse(on); });
  connect(diffuse_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CMaterialColors::kColorKind, diffuse_); });
  connect(emissive_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CMaterialColors::kEmissiveKind, emissive_); });
  connect(specular_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CMaterialColors::kSpecularKind, specular_); });
  connect(power_, &QLineEdit::textChanged, this, [this] { OnPower(); });
  connect(order_, &QButtonGroup::idClicked, this, [this](int order) { OnOrderRadio(order); });
  // Without the ready_ test, binding a frame that is not fixed to the camera after one that is
  // would uncheck the box and write kNotAttached over whatever the new frame holds.
  connect(fixToCamera_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && frame_)
      frame_->m_transform.m_cameraAttach =
          on ? CAnimTransform::kFixToCamera : CAnimTransform::kNotAttached;
  });
  connect(faceCamera_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && frame_)
      frame_->m_transform.m_orientationMode =
          on ? CAnimTransform::kFaceCamera : CAnimTransform::kOwnOrientation;
  });
  connect(animate_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && frame_) frame_->m_transform.m_keyed = on ? 1 : 0;
  });
}

// Only fills below a root item that already exists; without a scene or a root the tree stays as it
// is.
void CFrameMaterialPanel::FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) {
  CScene* scene = TheCurrentScene();
  if (scene && root && *root) FillFrameItems(tree, *root, *scene, rebuild);
}

// The record's object is cast to CFrame without a type check, so the caller must pass a frame's
// record. The panel is bound before its page is shown, so it appears with the new frame's values.
void CFrameMaterialPanel::Select(const TreeItemRecord* record) {
  CScene* scene = TheCurrentScene();
  if (!record || !record->object || !scene) return;
  auto* frame = static_cast<CFrame*>(record->object);
  // Only a frame the scene still holds (a stale record ends quietly).
  if (!SelectFrameInScene(*scene, frame)) return;
  Bind(frame);
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
  if (CTransformPanel* panel = TheTransformPanel()) panel->SetObject(&frame->m_transform);
}

void CFrameMaterialPanel::Bind(CFrame* frame) {
  // Binding the same frame again keeps the selected mapping; for another frame the pointer would
  // belong to the wrong table.
  if (frame != frame_.Get()) selected_ = nullptr;
  frame_.Bind(frame);
  ready_ = false;
  Refresh();
  ready_ = false;
  // The caption goes first; a frame whose caption is empty shows its transform's name instead.
  name_->setText(
      frame ? QString::fromLatin1(*frame->Caption() ? frame->Caption() : frame->m_transform.Name())
            : QString());
  RefreshMaterialList();
  auto* object = dynamic_cast<CObj*>(frame);
  // A plain frame is not a CObj, and the cast then gives null. For it, and for an object with
  // m_sceneObject set, -1 leaves the three order buttons unchecked.
  CheckInGroup(order_, object && !object->m_sceneObject ? object->m_renderPass : -1);
  RefreshGrid();
  // Without a selection the mapping edits keep their old numbers, but typing in them has no effect
  // because OnMappingEdit finds no entry.
  if (Selected()) FillMapping();
  // From here on the handlers may write to the frame. This comes last, after the controls have
  // been filled.
  ready_ = true;
}

// Each item carries its slot number as data, because empty slots are skipped and an index is
// therefore not a slot. With materials in slots 3 and 7 the items carry 0, 3 and 7, and choosing
// index 2 stores 7. Clearing and adding items changes the current index, hence the cleared ready_.
void CFrameMaterialPanel::RefreshMaterialList() {
  const bool wasReady = ready_;
  ready_ = false;
  materials_->clear();
  materials_->addItem(QStringLiteral("None"), 0);
  CScene* scene = TheCurrentScene();
  if (scene) {
    const CMaterialList& list = MaterialListOf(*scene);
    for (int slot = CMaterialList::kFirstSlot; slot <= CMaterialList::kLastSlot; ++slot)
      if (const CMaterial* m = list.Material(slot))
        materials_->addItem(QString::fromLatin1(m->Name()), slot);
  }
  CFrame* f = frame_.Get();
  const int id = f && f->m_binding ? f->m_binding->m_materialId : 0;
  // An id with no item gives -1, which leaves the list with nothing chosen; OnMaterialChosen
  // ignores negative indexes.
  materials_->setCurrentIndex(materials_->findData(id));
  ready_ = wasReady;
}

// Copies the values that may change while the frame stays bound. The name, the material list, the
// draw order and the grid are left to Bind and the grid's own handlers. The old ready_ is put back
// rather than set to true, so a call from inside Bind does not let the handlers in early.
void CFrameMaterialPanel::Refresh() {
  const bool wasReady = ready_;
  ready_ = false;
  ++refreshes_;
  if (CFrame* f = frame_.Get()) {
    const CMaterialColors* colors = Colors();
    useColors_->setChecked(colors && colors->m_state != 0);
    if (colors) SetEditNumber(QApplication::focusWidget(), power_, colors->m_power);
    useMaterial_->setChecked(f->m_binding && f->m_binding->m_materialFlag != 0);
    animate_->setChecked(f->m_transform.m_keyed != 0);
    fixToCamera_->setChecked(f->m_transform.m_cameraAttach == CAnimTransform::kFixToCamera);
    faceCamera_->setChecked(f->m_transform.m_orientationMode == CAnimTransform::kFaceCamera);
    // The swatches fetch their colours themselves, so a repaint is enough.
    for (CColorSwatch* s : {diffuse_, emissive_, specular_}) s->update();
  }
  ready_ = wasReady;
}

// Shows the part of the mapping table that starts at firstRow_ and firstStage_. Labels count from
// one, so a firstRow_ of 2 shows row 3 at the top. Entries are only looked up with Peek, and a
// place without one gets an unchecked box and a disabled radio.
void CFrameMaterialPanel::RefreshGrid() {
  const bool wasReady = ready_;
  ready_ = false;
  for (int r = 0; r < kGridRows; ++r)
    rowLabels_[static_cast<std::size_t>(r)]->setText(QString::number(firstRow_ + r + 1));
  for (int s = 0; s < kGridStages; ++s)
    stageLabels_[static_cast<std::size_t>(s)]->setText(
        QStringLiteral("Tex %1").arg(firstStage_ + s + 1));
  CFrame* f = frame_.Get();
  int selectedCell = -1;
  for (int cell = 0; cell < kGridRows * kGridStages; ++cell) {
    const CTextureMapping* entry =
        f && f->m_binding ? f->m_binding->Peek(CellRow(cell), CellStage(cell)) : nullptr;
    cells_[static_cast<std::size_t>(cell)]->setChecked(entry != nullptr);
    cellRadios_[static_cast<std::size_t>(cell)]->setEnabled(entry != nullptr);
    // A selected entry scrolled out of the grid matches no cell, so the radios are all cleared
    // while selected_ keeps the entry and its edits still work.
    if (entry && entry == selected_) selectedCell = cell;
  }
  CheckInGroup(cellGroup_, selectedCell);
  ready_ = wasReady;
}

// Compares each shown cell with the table instead of asking which box was clicked; cells that
// already agree are left alone. Checking a box makes the missing entry, unchecking it takes the
// entry out.
void CFrameMaterialPanel::OnCellChecked() {
  CFrame* f = frame_.Get();
  if (!ready_ || !f) return;
  CTextureMappingTable& table = f->Binding();
  for (int cell = 0; cell < kGridRows * kGridStages; ++cell) {
    const int row = CellRow(cell);
    const int stage = CellStage(cell);
    const bool checked = cells_[static_cast<std::size_t>(cell)]->isChecked();
    CTextureMapping* entry = table.Peek(row, stage);
    if (checked && !entry) {
      table.GetStage(row, stage, f, &f->m_transform.m_boundingSize);
    } else if (!checked && entry) {
      // Dropped before the entry leaves the table, so that no pointer to a removed entry stays
      // behind.
      if (entry == selected_) selected_ = nullptr;
      table.SetStage(row, stage, nullptr);
    }
    cellRadios_[static_cast<std::size_t>(cell)]->setEnabled(checked);
  }
  RefreshGrid();
}

void CFrameMaterialPanel::OnCellRadio(int cell) {
  CFrame* f = frame_.Get();
  if (!ready_ || !f) return;
  CTextureMapping* entry =
      f->Binding().GetStage(CellRow(cell), CellStage(cell), f, &f->m_transform.m_boundingSize);
  SelectEntry(entry);
}

// The edits are filled before the grid is refreshed, which then checks the radio of the new
// selection. FillMapping goes through Selected, so selected_ must be set first.
void CFrameMaterialPanel::SelectEntry(CTextureMapping* entry) {
  selected_ = entry;
  FillMapping();
  RefreshGrid();
}

// Writes the selected entry's numbers and kind into the controls. Setting an edit's text fires
// textChanged, and with ready_ cleared OnMappingEdit does not write the displayed numbers back.
void CFrameMaterialPanel::FillMapping() {
  const CTextureMapping* m = Selected();
  if (!m) return;
  const bool wasReady = ready_;
  ready_ = false;
  const QWidget* focused = QApplication::focusWidget();
  SetEditNumber(focused, tile_[0], m->m_tiling.x);
  SetEditNumber(focused, tile_[1], m->m_tiling.y);
  SetEditNumber(focused, origin_[0], m->m_offset.x);
  SetEditNumber(focused, origin_[1], m->m_offset.y);
  SetEditNumber(focused, velocity_[0], m->m_scroll.x);
  SetEditNumber(focused, velocity_[1], m->m_scroll.y);
  const float start[] = {m->m_startAngles.x, m->m_startAngles.y, m->m_startAngles.z};
  const float step[] = {m->m_stepAngles.x, m->m_stepAngles.y, m->m_stepAngles.z};
  for (int i = 0; i < 3; ++i) {
    SetEditNumber(focused, direction_[static_cast<std::size_t>(i)], start[i]);
    SetEditNumber(focused, rotation_[static_cast<std::size_t>(i)], step[i]);
  }
  switch (m->m_kind) {
    case CTextureMapping::kOriginal:
    case CTextureMapping::kEnvironment:
    case CTextureMapping::kCamera:
    case CTextureMapping::kCubeMapping:
      CheckInGroup(kinds_, m->m_kind);
      break;
    // A kind outside the listed ones is shown as Projected, as kProjected itself is; the stored
    // m_kind is not changed.
    default:
      CheckInGroup(kinds_, CTextureMapping::kProjected);
      break;
  }
  ready_ = wasReady;
}

// Any change in a group sends all of that group's numbers, since the setters take the whole pair
// or triple: typing 2 in the first Tile edit beside a 1 calls SetTiling(2, 1).
void CFrameMaterialPanel::OnMappingEdit(int group) {
  CTextureMapping* m = Selected();
  if (!ready_ || !m || !frame_) return;
  const auto number = [](QLineEdit* e) { return static_cast<float>(GetEditNumber(e)); };
  switch (group) {
    case kTile:
      m->SetTiling(number(tile_[0]), number(tile_[1]));
      break;
    case kOrigin:
      m->SetOffset(number(origin_[0]), number(origin_[1]));
      break;
    case kVelocity:
      m->SetPlanePosition(number(velocity_[0]), number(velocity_[1]));
      break;
    case kDirection:
      m->SetAngles(number(direction_[0]), number(direction_[1]), number(direction_[2]));
      break;
    case kRotation:
      m->SetRotation(number(rotation_[0]), number(rotation_[1]), number(rotation_[2]));
      break;
    default:
      break;
  }
}

void CFrameMaterialPanel::OnKindRadio(int kind) {
  CTextureMapping* m = Selected();
  if (!ready_ || !m || !frame_) return;
  m->m_kind = static_cast<std::uint16_t>(kind);
  // The static part of the transform depends on the kind.
  m->BuildMatrix();
}

void CFrameMaterialPanel::OnOrderRadio(int order) {
  // Gives null when no frame is bound and also when the frame is not a CObj, so a click is ignored
  // in both cases.
  auto* object = dynamic_cast<CObj*>(frame_.Get());
  if (!ready_ || !object) return;
  object->m_renderPass = order;
}

// A positive delta moves towards the first row. From firstRow_ 0 a delta of -1 gives 1, and a
// delta of 1 is clamped back to 0. No frame is needed, as only the view moves.
void CFrameMaterialPanel::OnRowSpin(int delta) {
  firstRow_ = std::clamp(firstRow_ - delta, 0, kLastFirstRow);
  RefreshGrid();
}

// Jumps between two positions instead of stepping: zero or a positive delta shows the stages from
// "Tex 3", a negative one those from "Tex 1".
void CFrameMaterialPanel::OnStageSpin(int delta) {
  firstStage_ = delta >= 0 ? 2 : 0;
  RefreshGrid();
}

void CFrameMaterialPanel::OnMaterialChosen(int index) {
  CFrame* f = frame_.Get();
  if (!ready_ || !f || index < 0) return;
  // The item's data is the material's slot, and 0 for "None".
  f->Binding().m_materialId = materials_->itemData(index).toInt();
}

void CFrameMaterialPanel::OnMaterialFlag(bool on) {
  CFrame* f = frame_.Get();
  if (!ready_ || !f) return;
  f->Binding().m_materialFlag = on ? 1 : 0;
}

// Searches the frame's whole table, not just the visible cells. selected_ is only compared, never
// read through, so an entry that has gone is noticed before anyone uses it; the pointer is then
// cleared and null returned.
CTextureMapping* CFrameMaterialPanel::Selected() {
  // The entry must still be one of the frame's (its table may have changed elsewhere).
  CFrame* f = frame_.Get();
  bool held = false;
  for (int row = 0; f && f->m_binding && selected_ && !held && row < CTextureMappingTable::kRows;
       ++row)
    for (int stage = 0; stage < CTextureMappingTable::kStages; ++stage)
      held = held || f->m_binding->Peek(row, stage) == selected_;
  if (!held) selected_ = nullptr;
  return selected_;
}

// Null when no frame is bound, when the frame has no binding, or when no colours were made yet;
// callers have to test for it.
CMaterialColors* CFrameMaterialPanel::Colors() const {
  CFrame* f = frame_.Get();
  return f && f->m_binding ? f->m_binding->m_materialColors : nullptr;
}

void CFrameMaterialPanel::OnColorsUse(bool on) {
  CFrame* f = frame_.Get();
  if (!ready_ || !f) return;
  if (!Colors()) {
    // The frame owns the colours through its shared pointer and the table holds a plain pointer to
    // them, so the two must be set together.
    f->m_ownedMaterialColors = std::make_shared<CMaterialColors>();
    f->Binding().m_materialColors = f->m_ownedMaterialColors.get();
    // The item shows again, with the new colours' tracks.
    CSceneTreeDlg* tree = TheSceneTree();
    if (QTreeWidgetItem* item = tree ? FindItem(tree->Tree(), f->m_transform.m_treeItem) : nullptr)
      tree->OnSelChanged(item);
    // Showing the item may bind the panel to another frame; the state below must then not be
    // written to that frame's colours.
    if (frame_.Get() != f) return;
  }
  Colors()->m_state = on ? 1 : 0;
  Refresh();
  update();
}

// textChanged also fires when Refresh writes the edit; the ready_ test keeps that number from
// being stored again.
void CFrameMaterialPanel::OnPower() {
  CMaterialColors* colors = Colors();
  if (!ready_ || !colors) return;
  colors->SetPower(static_cast<float>(GetEditNumber(power_)));
}

// Does nothing until the frame has colours, which the first tick of "Use" makes. A kind that is
// neither the diffuse nor the emissive one counts as specular. The picker starts from the current
// colour, with its alpha, and gets the colours as its target.
void CFrameMaterialPanel::OpenPicker(int kind, CColorSwatch* swatch) {
  CMaterialColors* colors = Colors();
  CColorPickerDlg* picker = TheColorPicker();
  if (!colors || !picker) return;
  const D3DCOLORVALUE& c = kind == CMaterialColors::kColorKind      ? colors->m_color
                           : kind == CMaterialColors::kEmissiveKind ? colors->m_emissive
                                                                    : colors->m_specular;
  picker->SetSwatch(swatch);
  picker->OpenForTarget(kind, colors, PackColorArgb(c.r, c.g, c.b, c.a));
}

// The callback given to frame_ in the constructor. It drops the mapping pointer along with the
// frame, and ready_ stays false until the next Bind, so the handlers write nothing in between.
void CFrameMaterialPanel::Unbound() {
  selected_ = nullptr;
  ready_ = false;
  name_->setText(QString());
  RefreshGrid();
}

// The first tick comes a full interval after showing; until then the controls show what Bind last
// filled in.
void CFrameMaterialPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh_.start();
}

// A hidden page needs no polling, and Bind refreshes it anyway when another frame is selected.
void CFrameMaterialPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  refresh_.stop();
}
