/*
 * Edits one light of the scene and handles the light items of the scene tree. Select checks a tree
 * record against the current scene and binds its light through SetLight; FillControls then copies
 * the light into the controls. Edits go the other way through OnType, OnNumber and the colour
 * picker. Because filling a control raises the same signals as a user's edit, the handlers test
 * Filled() before they write. Menu commands add or delete lights and then refill the tree.
 */
#include "editor/light_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/color_picker.h"
#include "editor/color_picker_swatch.h"
#include "editor/number_edit.h"
#include "editor/panels_connect_controls.h"
#include "editor/tree_items_fill.h"
#include "engine/objects/light.h"
#include "engine/scene/scene.h"

namespace {

// These values are stored directly in the light's D3DLIGHTTYPE field, so they must keep the
// Direct3D numbering.
constexpr int kDirectional = 3;
constexpr int kPoint = 1;
constexpr int kSpot = 2;

// The light a record names, when the current scene still holds it in the record's slot.
CLight* HeldLight(const TreeItemRecord& record) {
  // A record can outlast its light, so its pointer is only compared with the one in the slot and
  // never followed. A slot that is empty or was given to another light yields null.
  CScene* scene = TheCurrentScene();
  const int slot = record.index;
  if (!scene || !record.object || slot < 0 || slot >= CScene::kLightSlots) return nullptr;
  CLight* light = scene->m_lights[static_cast<std::size_t>(slot)].get();
  return light == record.object ? light : nullptr;
}

}  // namespace

CLightPage::CLightPage(QWidget* parent)
    : CAnimTransformPage(kTemplate, kRefreshMs, parent), light_([this] { Refresh(); }) {
  auto* type_box = new QGroupBox("Light Type", this);
  auto* type_layout = new QVBoxLayout(type_box);
  directional_ = new QRadioButton("Directional", type_box);
  directional_->setObjectName("1016");
  point_ = new QRadioButton("Point", type_box);
  point_->setObjectName("1017");
  spot_ = new QRadioButton("Spot", type_box);
  spot_->setObjectName("1018");
  // The button group makes the three types exclusive; it has the page as its parent, which deletes
  // it.
  auto* types = new QButtonGroup(this);
  for (QRadioButton* b : {directional_, point_, spot_}) {
    type_layout->addWidget(b);
    types->addButton(b);
  }
  range_ = MakePageEdit(this, 1049);
  attenuation_ = MakePageEdit(this, 1050);
  theta_ = MakePageEdit(this, 1051);
  phi_ = MakePageEdit(this, 1052);
  CSpinButton* range_spin = MakePageSpin(this, 1151);
  CSpinButton* attenuation_spin = MakePageSpin(this, 1152);
  CSpinButton* theta_spin = MakePageSpin(this, 1155);
  CSpinButton* phi_spin = MakePageSpin(this, 1154);
  // Takes a pointer to a colour member and returns a getter for a swatch, so both swatches share
  // the code. The getter asks the binding for the light at each call and returns black when none
  // is bound. The mask clears the top byte and keeps the 24 colour bits.
  const auto colour = [this](D3DCOLORVALUE CLight::*member) {
    return [this, member]() -> std::uint32_t {
      CLight* l = light_.Get();
      return l ? PackColorValue((*l).*member) & 0xffffffu : 0u;
    };
  };
  color_ = new CColorSwatch(1059, colour(&CLight::m_color), this);
  highlight_ = new CColorSwatch(1060, colour(&CLight::m_specular), this);
  // The box is kept but not shown: the light's animate flag changes nothing it draws.
  animate_ = MakePageCheck(this, 1182, "Animate");
  animate_->hide();

  QGridLayout* grid = Grid();
  int row = 1;
  grid->addWidget(type_box, row++, 0, 1, 3);
  row = AddNumberRow(row, "Range", range_, range_spin);
  row = AddNumberRow(row, "Attenuation", attenuation_, attenuation_spin);
  row = AddNumberRow(row, "Theta", theta_, theta_spin);
  row = AddNumberRow(row, "Phi", phi_, phi_spin);
  grid->addWidget(new QLabel("Color of Light", this), row, 0);
  grid->addWidget(color_, row++, 1);
  grid->addWidget(new QLabel("Specular", this), row, 0);
  grid->addWidget(highlight_, row++, 1);
  grid->setRowStretch(row, 1);
  FinishLayout();

  // A change of type toggles two buttons, one off and one on; only the one going on calls OnType,
  // so the change is handled once.
  const auto type_button = [this](QRadioButton* button, int type) {
    connect(button, &QRadioButton::toggled, this, [this, type](bool on) {
      if (on) OnType(type);
    });
  };
  type_button(directional_, kDirectional);
  type_button(point_, kPoint);
  type_button(spot_, kSpot);
  // Each edit's object name is its numeric id, which OnNumber uses both to find the edit and to
  // choose the field. A renamed edit would no longer reach its field.
  for (QLineEdit* e : {range_, attenuation_, theta_, phi_}) {
    const int id = e->objectName().toInt();
    connect(e, &QLineEdit::textChanged, this, [this, id] { OnNumber(id); });
  }
  // The last argument is the spin's step: whole units for the range, much finer ones for the
  // attenuation.
  BindSpinToEdit(range_spin, range_, 1.0);
  BindSpinToEdit(attenuation_spin, attenuation_, 0.00125);
  BindSpinToEdit(theta_spin, theta_, 0.05);
  BindSpinToEdit(phi_spin, phi_, 0.05);
  connect(color_, &CColorSwatch::clicked, this, [this] { OpenPicker(CLight::kColorKind, color_); });
  connect(highlight_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CLight::kSpecularKind, highlight_); });
  connect(animate_, &QCheckBox::toggled, this, [this](bool on) {
    if (Filled() && light_) light_->m_animate = on ? 1 : 0;
  });
  // Runs last, when the controls it fills have been made and connected.
  Refresh();
}

void CLightPage::SetLight(CLight* light) {
  light_.Bind(light);
  TakeName();
}

CAnimTransform* CLightPage::Shown() const { return light_.Get(); }

QString CLightPage::ItemText() const {
  return light_ ? QString::fromStdString(light_->GetDisplayName()) : QString();
}

void CLightPage::FillControls() {
  const QWidget* focused = QApplication::focusWidget();
  if (CLight* l = light_.Get()) {
    // A type other than these three leaves the buttons as they are.
    const int type = static_cast<int>(l->m_light.Type);
    QRadioButton* checked = type == kDirectional ? directional_
                            : type == kPoint     ? point_
                            : type == kSpot      ? spot_
                                                 : nullptr;
    if (checked) checked->setChecked(true);
    SetEditNumber(focused, range_, l->m_light.Range);
    SetEditNumber(focused, theta_, l->m_light.Theta);
    SetEditNumber(focused, phi_, l->m_light.Phi);
    SetEditNumber(focused, attenuation_, l->m_light.Attenuation1);
    animate_->setChecked(l->m_animate != 0);
  } else {
    ShowDashes(focused, {range_, attenuation_, theta_, phi_});
  }
  // The swatches get their colours from getters, so a repaint is enough to show a changed colour
  // or a lost light.
  color_->update();
  highlight_->update();
}

void CLightPage::OnType(int type) {
  CLight* l = light_.Get();
  if (!Filled() || !l) return;
  // The tree is refilled after the type is stored, so its items are built from the new type.
  l->m_light.Type = static_cast<D3DLIGHTTYPE>(type);
  RefillSceneTree();
}

void CLightPage::OnNumber(int id) {
  CLight* l = light_.Get();
  if (!Filled() || !l) return;
  QLineEdit* edit = findChild<QLineEdit*>(QString::number(id));
  // The text is read as a double and narrowed, since the light's record holds floats.
  const auto v = static_cast<float>(GetEditNumber(edit));
  D3DLIGHT8& record = l->m_light;
  switch (id) {
    case 1049:
      record.Range = v;
      break;
    case 1050:
      record.Attenuation1 = v;
      record.Attenuation2 = record.Attenuation0;
      break;
    case 1051:
      record.Theta = v;
      break;
    case 1052:
      record.Phi = v;
      break;
    default:
      break;
  }
}

void CLightPage::OpenPicker(int kind, CColorSwatch* swatch) {
  CLight* l = light_.Get();
  CColorPickerDlg* picker = TheColorPicker();
  if (!l || !picker) return;
  // The swatch is set before the picker opens for the light. The kind tells the picker which
  // colour to edit, and the same test picks the starting colour.
  picker->SetSwatch(swatch);
  picker->OpenForTarget(kind, l,
                        PackColorValue(kind == CLight::kColorKind ? l->m_color : l->m_specular));
}

void CLightPage::FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) {
  CScene* scene = TheCurrentScene();
  // The light items go under an existing root item; without one, or without a scene, nothing is
  // filled.
  if (scene && root && *root) FillLightItems(tree, *root, *scene, rebuild);
}

void CLightPage::Select(const TreeItemRecord* record) {
  // A null record is a request to show no light and unbinds the page. A record whose light is gone
  // keeps the present binding instead.
  CLight* light = record ? HeldLight(*record) : nullptr;
  if (record && !light) return;  // a stale record ends quietly
  SetLight(light);
  // Without a light, -1 stands for no slot.
  SelectShown(light ? record->index : -1, CScene::kSelectLight);
}

void CLightPage::ContextMenu(const TreeItemRecord& record) {
  const int command = ChooseFromPageMenu(kMenu, {{"Add Directional Light", kAddDirectional},
                                                 {"Add Point Light", kAddPoint},
                                                 {"Add Spot Light", kAddSpot},
                                                 {"Delete", kDelete}});
  RunMenuCommand(record, command);
}

void CLightPage::RunMenuCommand(const TreeItemRecord& record, int command) {
  CScene* scene = TheCurrentScene();
  if (!scene || command == 0) return;
  // No light type has the value 0, so 0 marks a command that adds nothing and may be the delete.
  const int type = command == kAddDirectional ? kDirectional
                   : command == kAddPoint     ? kPoint
                   : command == kAddSpot      ? kSpot
                                              : 0;
  if (type != 0) {
    scene->AddLight(type, -1);
  } else if (command == kDelete) {
    // The light is checked again here, because the record may have gone stale since the menu was
    // opened for it.
    CLight* light = HeldLight(record);
    if (!light) return;
    DeleteFromScene(light, record.index, CScene::kSelectLight);  // its device slot goes off
  }
  // Reached after an add or a delete; it also runs for an unknown command, which changes nothing
  // else.
  RefillSceneTree();
}
