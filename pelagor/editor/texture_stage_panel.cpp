/*
 * Binds one texture shader layer to a page of Qt controls and copies values both ways. From layer
 * to controls, LoadFromMaterial binds it and Fill, FillStage and FillTextureList set the controls
 * while ready_ is false. From controls to layer, the change handlers write a field only when
 * ready_ is true and a layer is bound, so refilling cannot write back. The per-stage handlers find
 * their stage through stage_, which has to be set before the stage controls are refilled. Lists
 * carry the stored value as item data; the position in a list is never stored.
 */
#include "editor/texture_stage_panel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cstring>
#include <string>

#include "editor/color_picker.h"
#include "editor/color_picker_hsl.h"
#include "editor/color_picker_swatch.h"
#include "engine/materials/material_effect.h"
#include "editor/number_edit.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_ids.h"
#include "engine/textures/texture_library.h"

namespace {

using StageField = std::int32_t ShaderStage::*;

// Colour argument 1, colour argument 2, alpha argument 1, alpha argument 2.
constexpr StageField kArgumentFields[] = {&ShaderStage::color_arg1, &ShaderStage::color_arg2,
                                          &ShaderStage::alpha_arg1, &ShaderStage::alpha_arg2};
// Parallel to kArgumentFields: one index picks the field, its list and its Invert box, so the
// three arrays must keep the same order. The Invert ids do not ascend; index 0, colour argument 1,
// pairs list 1233 with box 1243.
constexpr int kArgumentIds[] = {1233, 1235, 1237, 1239};
constexpr int kInvertIds[] = {1243, 1242, 1240, 1241};
constexpr StageField kOperationFields[] = {&ShaderStage::color_op, &ShaderStage::alpha_op};
constexpr int kOperationIds[] = {1234, 1238};

QString NameText(const char* text, std::size_t size) {
  return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, size)));
}

// The panel fits the material editor's width: lists grow with the panel, not with their
// longest text (their popups show the whole texts).
void FitList(QComboBox* list) {
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(3);
  list->view()->setTextElideMode(Qt::ElideNone);
}

// The popup of a list as wide as its longest text.
void WidenPopup(QComboBox* list) {
  list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 8);
}

void FillList(QComboBox* list, const NameTable& table) {
  for (const NameEntry& e : table.entries) list->addItem(QString::fromLatin1(e.text), e.value);
  WidenPopup(list);
}

// Shows the list's entry for a stored value (nothing when the table has none).
void ShowStored(QComboBox* list, const NameTable& table, std::int32_t stored) {
  list->setCurrentIndex(material_names::PositionOf(table, stored));
}

// Drops the alpha byte: a packed 0x80ff4000 becomes 0x00ff4000.
std::uint32_t Rgb(const D3DCOLORVALUE& c) { return PackColorArgb(c.r, c.g, c.b, c.a) & 0xffffffu; }

}  // namespace

std::function<void(int)>& CTextureStagePanel::TextureViewerHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Fill touches the controls, so BuildControls has to come first. ready_ starts false, so signals
// raised while building write nothing, and the closing LoadFromMaterial(nullptr) leaves the
// controls disabled and sets ready_.
CTextureStagePanel::CTextureStagePanel(QWidget* parent)
    : QWidget(parent), layer_([this] { OnLayerGone(); }) {
  setObjectName(QString::number(kTemplate));
  BuildControls();
  LoadFromMaterial(nullptr);
}

// A box with a field is registered in checks_, from which Fill sets it, and writes 1 or 0 to that
// field. With a null field the caller connects its own handler, and the box needs its own line in
// Fill or FillStage. Placing it in a layout is left to the caller.
QCheckBox* CTextureStagePanel::AddCheck(int id, const char* caption, IntField field) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(QString::number(id));
  if (field) {
    checks_.emplace_back(box, field);
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      if (ready_ && layer_) layer_.Get()->*field = on ? 1 : 0;
    });
  }
  return box;
}

// The list is filled before its signal is connected, because the first addItem on an empty combo
// box makes entry 0 current and emits the change. lists_ keeps the table's address, so the table
// must outlive the panel.
QComboBox* CTextureStagePanel::AddList(int id, const NameTable& table, IntField field) {
  auto* list = new QComboBox(this);
  list->setObjectName(QString::number(id));
  FitList(list);
  FillList(list, table);
  if (field) {
    lists_.emplace_back(list, &table, field);
    connect(list, &QComboBox::currentIndexChanged, this, [this, list, field](int index) {
      // Index -1 means the list shows nothing, as for a stored value the table lacks; it is
      // skipped so that the layer keeps its value.
      if (ready_ && layer_ && index >= 0) layer_.Get()->*field = list->itemData(index).toInt();
    });
  }
  return list;
}

void CTextureStagePanel::BuildControls() {
  namespace names = material_names;
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  int row = 0;
  const auto label = [this](const char* text) { return new QLabel(text, this); };
  const auto line = [&](const char* caption, QWidget* control, QWidget* extra = nullptr) {
    grid->addWidget(label(caption), row, 0);
    grid->addWidget(control, row, 1, 1, extra ? 1 : 2);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };

  // Render states.
  auto* states = new QGridLayout;
  states->addWidget(AddCheck(1048, "Z-Buffer ", &CTextureShader::m_depthWrite), 0, 0);
  states->addWidget(AddCheck(1050, "Use Lights", &CTextureShader::m_lighting), 0, 1);
  states->addWidget(AddCheck(1046, "Fog Off", &CTextureShader::m_fogOff), 1, 0);
  states->addWidget(AddCheck(1042, "Alpha Blend.", &CTextureShader::m_alphaBlend), 1, 1);
  grid->addLayout(states, row++, 0, 1, 3);
  QCheckBox* depth_test = AddCheck(1049, "Z-Buffer Testing", &CTextureShader::m_depthTest);
  depth_test->hide();
  line("Src.", AddList(1013, names::BlendFactors(), &CTextureShader::m_srcBlend));
  line("Dest.", AddList(1014, names::BlendFactors(), &CTextureShader::m_destBlend));
  line("Fill Style", AddList(1015, names::FillModes(), &CTextureShader::m_fillMode));
  line("Cull", AddList(1016, names::CullModes(), &CTextureShader::m_cullMode));
  line("Z Func", AddList(1021, names::CompareFunctions(), &CTextureShader::m_depthFunc));

  // The keyed material and the texture factor.
  keyed_use_ = AddCheck(1247, "Use", nullptr);
  // m_state lies inside m_keyed, which a pointer to an integer member of the layer cannot name, so
  // this box has its own handler here and its own line in Fill.
  connect(keyed_use_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && layer_) layer_->m_keyed.m_state = on ? 1 : 0;
  });
  power_ = new QLineEdit(this);
  power_->setObjectName("1092");
  connect(power_, &QLineEdit::textChanged, this, [this] { OnPower(); });
  grid->addWidget(keyed_use_, row, 0);
  auto* power_row = new QHBoxLayout;
  power_row->addWidget(label("Power"));
  power_row->addWidget(power_);
  grid->addLayout(power_row, row++, 1, 1, 2);
  // Builds a getter for one keyed colour. It goes through layer_ at every call, so the colour
  // follows a rebinding without a copy being refreshed; without a layer it yields black.
  const auto keyed = [this](D3DCOLORVALUE CMaterialColors::*member) {
    return [this, member]() -> std::uint32_t { return layer_ ? Rgb(layer_->m_keyed.*member) : 0u; };
  };
  diffuse_ = new CColorSwatch(1091, keyed(&CMaterialColors::m_color), this);
  emissive_ = new CColorSwatch(1066, keyed(&CMaterialColors::m_emissive), this);
  highlight_ = new CColorSwatch(1067, keyed(&CMaterialColors::m_specular), this);
  tex_factor_ = new CColorSwatch(
      1068, [this]() -> std::uint32_t { return layer_ ? layer_->m_textureFactor & 0xffffffu : 0u; },
      this);
  for (CColorSwatch* swatch : {diffuse_, emissive_, highlight_, tex_factor_})
    swatch->setMinimumWidth(28);
  auto* swatches = new QGridLayout;
  swatches->setHorizontalSpacing(4);
  swatches->addWidget(label("Diffuse"), 0, 0);
  swatches->addWidget(diffuse_, 0, 1);
  swatches->addWidget(label("Emissive"), 0, 2);
  swatches->addWidget(emissive_, 0, 3);
  swatches->addWidget(label("Specular"), 1, 0);
  swatches->addWidget(highlight_, 1, 1);
  swatches->addWidget(label("Tex Factor"), 1, 2);
  swatches->addWidget(tex_factor_, 1, 3);
  grid->addLayout(swatches, row++, 0, 1, 3);
  connect(diffuse_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CMaterialColors::kColorKind, diffuse_); });
  connect(emissive_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CMaterialColors::kEmissiveKind, emissive_); });
  connect(highlight_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CMaterialColors::kSpecularKind, highlight_); });
  connect(tex_factor_, &CColorSwatch::clicked, this, [this] { OpenPicker(1, tex_factor_); });

  // The stages.
  stage_group_ = new QButtonGroup(this);
  auto* radios = new QHBoxLayout;
  // The button id is the zero-based stage index, used directly as stage_, while the caption counts
  // from one: index 2 shows 3 and is named 10228. stage_radios_ has four slots, so kStages must
  // not exceed four.
  for (int s = 0; s < CTextureShader::kStages; ++s) {
    auto* radio = new QRadioButton(QString::number(s + 1), this);
    radio->setObjectName(QString::number(kFirstStageRadio + s));
    stage_group_->addButton(radio, s);
    stage_radios_[static_cast<std::size_t>(s)] = radio;
    radios->addWidget(radio);
  }
  stage_enable_ = AddCheck(1246, "Enable", nullptr);
  grid->addLayout(radios, row++, 0, 1, 3);
  // A switch toggles two buttons, so only the one going on counts. The comparison with stage_
  // stops the setChecked in FillStage from starting a second refill.
  connect(stage_group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on && id != stage_) SelectStage(id);
  });
  connect(stage_enable_, &QCheckBox::toggled, this, [this](bool on) { OnStageCheck(on); });

  texture_ = new QComboBox(this);
  texture_->setObjectName("1244");
  FitList(texture_);
  connect(texture_, &QComboBox::currentIndexChanged, this,
          [this](int index) { OnTextureChosen(index); });
  line("Tex.", texture_);
  browse_ = new QPushButton("Browse", this);
  browse_->setObjectName("1245");
  show_ = new QPushButton("Show", this);
  show_->setObjectName("1025");
  for (QPushButton* b : {browse_, show_}) b->setMinimumWidth(48);
  connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(show_, &QPushButton::clicked, this, [this] { OnShow(); });
  grid->addWidget(stage_enable_, row, 0);
  grid->addWidget(browse_, row, 1);
  grid->addWidget(show_, row++, 2);

  const char* const arg_captions[] = {"CArg1", "CArg2", "AArg1", "AArg2"};
  for (int i = 0; i < 4; ++i) {
    auto* list = AddList(kArgumentIds[i], names::Arguments(), nullptr);
    auto* invert = AddCheck(kInvertIds[i], "Invert", nullptr);
    args_[static_cast<std::size_t>(i)] = list;
    inverts_[static_cast<std::size_t>(i)] = invert;
    connect(list, &QComboBox::currentIndexChanged, this, [this, i] { OnArgument(i); });
    connect(invert, &QCheckBox::toggled, this, [this, i] { OnArgument(i); });
  }
  for (int i = 0; i < 2; ++i) {
    auto* list = AddList(kOperationIds[i], names::Operations(), nullptr);
    operations_[static_cast<std::size_t>(i)] = list;
    connect(list, &QComboBox::currentIndexChanged, this, [this, i] { OnOperation(i); });
  }
  // Half 0 is colour and half 1 alpha. Each puts the operation between its two arguments: half 1
  // takes args_[2], operations_[1] and args_[3].
  for (int half = 0; half < 2; ++half) {
    line(arg_captions[half * 2], args_[static_cast<std::size_t>(half * 2)],
         inverts_[static_cast<std::size_t>(half * 2)]);
    line("Op", operations_[static_cast<std::size_t>(half)]);
    line(arg_captions[half * 2 + 1], args_[static_cast<std::size_t>(half * 2 + 1)],
         inverts_[static_cast<std::size_t>(half * 2 + 1)]);
  }

  // The layer's filters and alpha test.
  line("Mag Filter", AddList(1017, names::Filters(), &CTextureShader::m_magFilter));
  line("Min Filter", AddList(1018, names::Filters(), &CTextureShader::m_minFilter));
  line("Mip Filter", AddList(1019, names::Filters(), &CTextureShader::m_mipFilter));
  lod_bias_ = AddCheck(1291, "MipMap LodBias", nullptr);
  connect(lod_bias_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && layer_) layer_->m_lodBias = on ? 1 : 0;
  });
  grid->addWidget(lod_bias_, row++, 0, 1, 3);
  alpha_ref_ = new QLineEdit(this);
  alpha_ref_->setObjectName("1293");
  alpha_ref_->setMinimumWidth(64);
  connect(alpha_ref_, &QLineEdit::textChanged, this, [this] { OnAlphaReference(); });
  auto* alpha_test = new QHBoxLayout;
  alpha_test->addWidget(AddCheck(1292, "Alpha Test", &CTextureShader::m_alphaTest));
  alpha_test->addWidget(alpha_ref_, 1);
  grid->addLayout(alpha_test, row++, 0, 1, 3);
  grid->addWidget(AddList(1020, names::CompareFunctions(), &CTextureShader::m_alphaFunc), row++, 1,
                  1, 2);
  grid->addWidget(AddCheck(1294, "Don't sort transp. objects", &CTextureShader::m_dontSort), row++,
                  0, 1, 3);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
}

void CTextureStagePanel::LoadFromMaterial(CTextureShader* layer) {
  layer_.Bind(layer);
  stage_ = 0;
  Fill();
}

// Runs as the callback of layer_. Fill asks layer_.Get() again, so the binding has to report null
// by then for the page to go grey instead of reading the departing layer.
void CTextureStagePanel::OnLayerGone() {
  stage_ = 0;
  Fill();
}

// Setting a control emits the same signals as a user's edit, so ready_ stays false until the last
// one is set. Without a layer the children are disabled, and the layer-wide boxes, lists and
// number fields keep their last contents. ready_ becomes true even then; the handlers' own layer_
// test covers that case.
void CTextureStagePanel::Fill() {
  ready_ = false;
  CTextureShader* layer = layer_.Get();
  for (QWidget* child : findChildren<QWidget*>()) child->setEnabled(layer != nullptr);
  if (layer) {
    for (auto& [box, field] : checks_) box->setChecked(layer->*field != 0);
    for (auto& [list, table, field] : lists_) ShowStored(list, *table, layer->*field);
    keyed_use_->setChecked(layer->m_keyed.m_state != 0);
    lod_bias_->setChecked(layer->m_lodBias != 0);
    const QWidget* focused = QApplication::focusWidget();
    SetEditNumber(focused, power_, layer->m_keyed.m_power);
    SetEditNumber(focused, alpha_ref_, layer->m_alphaRef);
  }
  FillStage();
  for (QWidget* swatch : {static_cast<QWidget*>(diffuse_), static_cast<QWidget*>(emissive_),
                          static_cast<QWidget*>(highlight_), static_cast<QWidget*>(tex_factor_)})
    swatch->update();
  ready_ = true;
}

// Puts ready_ back to its former value instead of setting it true, because Fill calls this in the
// middle of its own filling, while SelectStage calls it with the panel ready.
void CTextureStagePanel::FillStage() {
  const bool was_ready = ready_;
  ready_ = false;
  stage_radios_[static_cast<std::size_t>(stage_)]->setChecked(true);
  FillTextureList();
  if (CTextureShader* layer = layer_.Get()) {
    const ShaderStage& stage = layer->m_stages[static_cast<std::size_t>(stage_)];
    stage_enable_->setChecked(stage.enabled != 0);
    for (std::size_t i = 0; i < 4; ++i) {
      const std::int32_t stored = stage.*kArgumentFields[i];
      ShowStored(args_[i], material_names::Arguments(), stored);
      inverts_[i]->setChecked((stored & material_names::kArgumentInvert) != 0);
    }
    for (std::size_t i = 0; i < 2; ++i)
      ShowStored(operations_[i], material_names::Operations(), stage.*kOperationFields[i]);
  }
  ready_ = was_ready;
}

// Rebuilds the choices from the library, since OnBrowse can add entries. Each item's data is its
// texture id, because ids without an entry are skipped and positions therefore differ from ids.
// When the stage's id is not listed, findData returns -1 and the list goes blank, but the layer
// keeps the id.
void CTextureStagePanel::FillTextureList() {
  const bool was_ready = ready_;
  ready_ = false;
  // Clearing and then adding None both move the current index; with ready_ still true the second
  // would write kNone to the stage.
  texture_->clear();
  texture_->addItem("None", texture_ids::kNone);
  const CTextureLibrary& library = TheTextureLibrary();
  const int last = std::min(library.HighWaterMark(), texture_ids::kLastEntry);
  for (int id = texture_ids::kFirstEntry; id <= last; ++id)
    if (const CTextureEntry* entry = library.Entry(id))
      texture_->addItem(NameText(entry->m_name, sizeof entry->m_name), id);
  // Cube targets are asked for by slot but stored by id, kCubeBase plus slot; the loop bounds are
  // the id range moved down by kCubeBase.
  for (int slot = texture_ids::kFirstCube - texture_ids::kCubeBase;
       slot <= texture_ids::kLastCube - texture_ids::kCubeBase; ++slot)
    if (const CRenderTarget* cube = library.CubeTarget(slot))
      texture_->addItem(NameText(cube->m_name, sizeof cube->m_name), texture_ids::kCubeBase + slot);
  if (stage_ == 0) texture_->addItem("Default Texture", texture_ids::kDefaultTexture);
  WidenPopup(texture_);
  if (CTextureShader* layer = layer_.Get())
    texture_->setCurrentIndex(
        texture_->findData(layer->m_stages[static_cast<std::size_t>(stage_)].texture));
  else
    texture_->setCurrentIndex(-1);
  ready_ = was_ready;
}

void CTextureStagePanel::SelectStage(int stage) {
  if (stage < 0 || stage >= CTextureShader::kStages) return;
  stage_ = stage;
  FillStage();
}

void CTextureStagePanel::OnStageCheck(bool on) {
  if (ready_ && layer_) layer_->m_stages[static_cast<std::size_t>(stage_)].enabled = on ? 1 : 0;
}

void CTextureStagePanel::OnTextureChosen(int index) {
  if (!ready_ || !layer_ || index < 0) return;
  layer_->m_stages[static_cast<std::size_t>(stage_)].texture = texture_->itemData(index).toInt();
}

// Runs for a change of either the list or its Invert box, since one stored integer holds both, and
// rebuilds it from the two. A list showing nothing has no argument to combine, so toggling Invert
// then changes nothing in the layer.
void CTextureStagePanel::OnArgument(int which) {
  const auto i = static_cast<std::size_t>(which);
  if (!ready_ || !layer_ || args_[i]->currentIndex() < 0) return;
  std::int32_t& stored = layer_->m_stages[static_cast<std::size_t>(stage_)].*kArgumentFields[i];
  stored = material_names::ComposeArgument(stored, args_[i]->currentData().toInt(),
                                           inverts_[i]->isChecked());
}

void CTextureStagePanel::OnOperation(int which) {
  const auto i = static_cast<std::size_t>(which);
  if (!ready_ || !layer_ || operations_[i]->currentIndex() < 0) return;
  layer_->m_stages[static_cast<std::size_t>(stage_)].*kOperationFields[i] =
      operations_[i]->currentData().toInt();
}

// layer_ is tested again after the file choice and the load, since choosing a file can let other
// events run and the layer may be gone by then. The id is written to the stage before
// FillTextureList, which selects the entry of the stage's texture and so lands on the new one.
void CTextureStagePanel::OnBrowse() {
  if (!layer_) return;
  const std::string path = SelectTextureFile();
  if (path.empty()) return;
  // The library reports a file it cannot read; the stage keeps its texture then.
  const int id = TheTextureLibrary().Load(path.c_str(), -1);
  if (id <= 0 || !layer_) return;
  layer_->m_stages[static_cast<std::size_t>(stage_)].texture = id;
  TheSceneHooks().editor.refill_tree();
  FillTextureList();
}

// Writes the choice to the stage as well, so layer and viewer agree. The id is passed on even for
// None; what can be shown is decided behind the hook.
void CTextureStagePanel::OnShow() {
  const int index = texture_->currentIndex();
  if (!layer_ || index < 0) return;
  const int id = texture_->itemData(index).toInt();
  layer_->m_stages[static_cast<std::size_t>(stage_)].texture = id;
  if (const auto& hook = TextureViewerHook()) hook(id);
}

// textChanged fires on each edit and also when code sets the text, so the layer follows the typing
// and the ready_ test stops the echo from Fill.
void CTextureStagePanel::OnPower() {
  if (ready_ && layer_) layer_->m_keyed.SetPower(static_cast<float>(GetEditNumber(power_)));
}

void CTextureStagePanel::OnAlphaReference() {
  if (ready_ && layer_) layer_->m_alphaRef = static_cast<float>(GetEditNumber(alpha_ref_));
}

// The target is the layer itself for the texture factor and its m_keyed member otherwise, so
// neither outlives the layer. The starting colour keeps its alpha, which the swatches' getters
// mask off. Kinds other than emissive and specular fall through to m_color.
void CTextureStagePanel::OpenPicker(int kind, CColorSwatch* swatch) {
  CTextureShader* layer = layer_.Get();
  CColorPickerDlg* picker = TheColorPicker();
  if (!layer || !picker) return;
  picker->SetSwatch(swatch);
  if (swatch == tex_factor_) {
    picker->OpenForTarget(1, static_cast<CColorTarget*>(layer), layer->m_textureFactor);
    return;
  }
  const CMaterialColors& keyed = layer->m_keyed;
  const D3DCOLORVALUE& c = kind == CMaterialColors::kEmissiveKind   ? keyed.m_emissive
                           : kind == CMaterialColors::kSpecularKind ? keyed.m_specular
                                                                    : keyed.m_color;
  picker->OpenForTarget(kind, &layer->m_keyed, PackColorArgb(c.r, c.g, c.b, c.a));
}
