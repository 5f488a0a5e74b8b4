/*
 * Edits the materials of a bound CMaterialList and the layers of the selected material. Choosing a
 * material fills the name and the layer tree and selects its first layer, which in turn brings up
 * the pages for that layer's kind. Buttons, context menus and tree keys meet in RunCommand, which
 * keeps the trees in step with the list. While the code itself fills widgets, filling_ mutes the
 * handlers. Pages are kept in the program-wide kind table, made on first use and reloaded for the
 * layer shown. SetMaterialList must bind a list before commands have any effect.
 */
#include "editor/material_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "editor/bump_settings_page.h"
#include "editor/cartoon_settings_page.h"
#include "editor/fur_settings_page.h"
#include "editor/material_editor_ops.h"
#include "editor/track_view.h"
#include "engine/materials/effect_kinds.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"

using namespace material_editor_ids;

namespace {

// The code under which KindPage looks up the stage panel, so the effect kind table needs a row
// with the same code.
constexpr int kTextureShader = 101;
constexpr int kScrollBarWidth = 8;

struct MaterialMenuEntry {
  const char* text;  // null: a separator
  int command;
};

// The text after the tab is only a label in the menu's shortcut column; the keys themselves are
// handled in eventFilter. Command 0 must stay unused by real entries, because ChooseFromMenu
// returns it when nothing was chosen.
std::vector<MaterialMenuEntry> MenuEntries(int menuId) {
  switch (menuId) {
    case kMaterialMenu:
      return {{"Add New\t[ Ins ] ", kCmdAddMaterial},
              {"Delete\t[ Del ] ", kCmdDeleteMaterial},
              {"Make Copy", kCmdCopyMaterial},
              {nullptr, 0},
              {"Save Materials", kCmdSaveMaterials},
              {"Merge Materials", kCmdMergeMaterials},
              {nullptr, 0},
              {"New All", kCmdNewAll}};
    case kMaterialSpaceMenu:
      return {{"Add New", kCmdAddMaterial},
              {nullptr, 0},
              {"Load Materials", kCmdLoadMaterials},
              {"Save Materials", kCmdSaveMaterials},
              {nullptr, 0},
              {"New All", kCmdNewAll}};
    case kLayerMenu:
      return {{"Add\t[Ins]", kCmdAddLayer}, {"Delete\t[Del]", kCmdDeleteLayer}};
    case kLayerSpaceMenu:
      return {{"Add\t[Ins]", kCmdAddLayer}};
    default:
      return {};
  }
}

QTreeWidget* MakeTree(QWidget* parent, int id, int height) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(QString::number(id));
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  tree->setColumnCount(1);
  tree->setFixedHeight(height);
  // With this policy the tree emits customContextMenuRequested, which leads to OnTreeMenu, instead
  // of opening a menu by itself.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  return tree;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::number(id));
  button->setAutoDefault(false);  // Return in the name edit adds nothing
  return button;
}

// A scroll bar of kScrollBarWidth pixels, so the pages keep the rest of the width.
class NarrowBarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_ScrollBarExtent) return kScrollBarWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The stage panel until the real one is connected.
QWidget* PlainStagePanel(QWidget* parent) {
  auto* panel = new QGroupBox("Texture Shader", parent);
  auto* layout = new QVBoxLayout(panel);
  auto* text = new QLabel("Texture stages and render states", panel);
  text->setWordWrap(true);
  layout->addWidget(text);
  return panel;
}

}  // namespace

MaterialEditorLinks& TheMaterialEditorLinks() {
  static MaterialEditorLinks links;
  return links;
}

// Returns the pointer by reference so that the dialog's constructor and destructor can set and
// clear it.
CMaterialEditorDlg*& TheMaterialEditor() {
  static CMaterialEditorDlg* editor = nullptr;
  return editor;
}

CMaterialEditorDlg::CMaterialEditorDlg(QWidget* parent)
    : QDialog(parent), list_([this] {
        // The scene that owned the list is gone.
        ForgetItems();
        HideKindPages();
      }) {
  setObjectName(QString::number(kTemplate));
  setWindowTitle(kMaterialEditorCaption);
  setModal(false);
  setFixedWidth(kMaterialEditorWidth);
  resize(kMaterialEditorWidth, 600);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  // The pages use the whole width: no frame, a narrow scroll bar that is always there.
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QScrollBar* bar = scroll_->verticalScrollBar();
  auto* narrow = new NarrowBarStyle;
  // setStyle does not take ownership of a style, so the scroll bar is made its parent and deletes
  // it.
  narrow->setParent(bar);
  bar->setStyle(narrow);
  outer->addWidget(scroll_);
  content_ = new QWidget(scroll_);
  auto* column = new QVBoxLayout(content_);
  // The scroll range reaches 30 pixels past the page.
  column->setContentsMargins(0, 4, 0, 30);
  column->setSpacing(3);

  column->addWidget(new QLabel("Materials", content_));
  materials_ = MakeTree(content_, kMaterials, 130);
  column->addWidget(materials_);
  auto* buttons = new QHBoxLayout;
  QPushButton* add = MakeButton(content_, kAdd, "Add");
  QPushButton* remove = MakeButton(content_, kDelete, "Delete");
  buttons->addWidget(add);
  buttons->addWidget(remove);
  column->addLayout(buttons);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(new QLabel("Name", content_));
  name_ = new QLineEdit(content_);
  name_->setObjectName(QString::number(kName));
  name_->setMaxLength(CMaterial::kNameSize - 1);
  name_row->addWidget(name_, 1);
  column->addLayout(name_row);

  column->addWidget(new QLabel("Shader List", content_));
  shaders_ = MakeTree(content_, kShaderList, 90);
  column->addWidget(shaders_);
  auto* kind_row = new QHBoxLayout;
  kinds_ = new QComboBox(content_);
  kinds_->setObjectName(QString::number(kKinds));
  kinds_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  kinds_->setMinimumContentsLength(6);
  // Inserting at 0 reverses the table: rows A, B, C appear as C, B, A, and the last named row is
  // preselected. The kind code travels as item data, so kCmdAddLayer does not depend on the order.
  // Rows without a name cannot be chosen.
  for (const EffectKindRow& row : TheEffectKinds())
    if (row.name) kinds_->insertItem(0, row.name, row.code);
  kinds_->setCurrentIndex(0);
  kind_row->addWidget(kinds_, 1);
  QPushButton* add_layer = MakeButton(content_, kAddLayer, "+");
  add_layer->setFixedWidth(28);
  kind_row->addWidget(add_layer);
  column->addLayout(kind_row);
  auto* layer_row = new QHBoxLayout;
  enable_ = new QCheckBox("Enable", content_);
  enable_->setObjectName(QString::number(kEnable));
  enable_->hide();
  layer_row->addWidget(enable_);
  QPushButton* wrap = MakeButton(content_, kWrap, "Wrap 2 Object");
  layer_row->addWidget(wrap, 1);
  column->addLayout(layer_row);

  page_area_ = new QWidget(content_);
  page_layout_ = new QVBoxLayout(page_area_);
  page_layout_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(page_area_);
  column->addStretch(1);
  scroll_->setWidget(content_);

  connect(materials_, &QTreeWidget::currentItemChanged, this, [this] { OnMaterialSelected(); });
  connect(shaders_, &QTreeWidget::currentItemChanged, this, [this] { OnLayerSelected(); });
  connect(materials_, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { OnTreeMenu(materials_, pos); });
  connect(shaders_, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { OnTreeMenu(shaders_, pos); });
  materials_->installEventFilter(this);
  shaders_->installEventFilter(this);
  connect(add, &QPushButton::clicked, this, [this] { RunCommand(kCmdAddMaterial); });
  connect(remove, &QPushButton::clicked, this, [this] { RunCommand(kCmdDeleteMaterial); });
  connect(add_layer, &QPushButton::clicked, this, [this] { RunCommand(kCmdAddLayer); });
  // textEdited fires for typing only, not for setText, so code that sets the name must call
  // OnNameEdited itself. The check box's toggled signal below fires for setChecked too and relies
  // on filling_ instead.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { OnNameEdited(t); });
  connect(name_, &QLineEdit::editingFinished, this, [this] { OnNameFinished(); });
  connect(enable_, &QCheckBox::toggled, this, [this](bool on) { OnEnable(on); });
  connect(wrap, &QPushButton::clicked, this, [this] { OnWrap(); });
  TheMaterialEditor() = this;
}

CMaterialEditorDlg::~CMaterialEditorDlg() {
  // The pointer is cleared only if it still names this dialog, as a later one may have taken its
  // place. The child widgets are deleted after this body by the base class, so isAncestorOf can
  // still recognise the pages below.
  if (TheMaterialEditor() == this) TheMaterialEditor() = nullptr;
  // The kind table outlives the dialog: it keeps no page of it.
  for (EffectKindRow& row : TheEffectKinds())
    if (row.page && isAncestorOf(row.page)) row.page = nullptr;
}

// ---- listing ----

void CMaterialEditorDlg::ForgetItems() {
  // Clearing a tree can change its current item; the flag keeps the selection handlers from
  // running halfway through. items_ must be emptied together with the tree, since the tree owns
  // the items and deletes them.
  filling_ = true;
  materials_->clear();
  shaders_->clear();
  items_.clear();
  name_->clear();
  enable_->hide();
  filling_ = false;
}

// Drops everything shown for the previous list before binding the new one; a null list leaves the
// dialog empty. Binding the same list again works as a full refresh.
void CMaterialEditorDlg::SetMaterialList(CMaterialList* list) {
  ForgetItems();
  HideKindPages();
  list_.Bind(list);
  if (!list) return;
  // A mark left by an earlier listing would make ListMaterials skip the material, so all marks go
  // back to 0 first.
  for (int slot = CMaterialList::kFirstSlot; slot <= CMaterialList::kLastSlot; ++slot)
    if (CMaterial* material = list->Material(slot)) material->m_editorMark = 0;
  ListMaterials();
}

// Adds rows only for materials with mark 0, so it can run again after an add or a merge without
// doubling rows. New rows go to the end: with slots 4 and 9 listed, a material new in slot 5
// becomes the third row. Row order is therefore not slot order, and the slot is kept in the item's
// data. Existing rows are not renamed here.
void CMaterialEditorDlg::ListMaterials() {
  CMaterialList* list = list_.Get();
  if (!list) return;
  for (int slot = CMaterialList::kFirstSlot; slot <= CMaterialList::kLastSlot; ++slot) {
    CMaterial* material = list->Material(slot);
    if (!material || material->m_editorMark) continue;
    auto* item = new QTreeWidgetItem(QStringList(QString::fromLatin1(material->Name())));
    item->setData(0, Qt::UserRole, slot);
    materials_->addTopLevelItem(item);
    material->m_editorMark = next_mark_++;
    items_[material->m_editorMark] = item;
  }
}

// Finds the row through the material's mark, so the material must have been listed before. The
// selection handler does the rest; if the row is already current, no signal comes and nothing is
// reloaded.
bool CMaterialEditorDlg::SelectMaterial(int slot) {
  CMaterialList* list = list_.Get();
  CMaterial* material = list ? list->Material(slot) : nullptr;
  if (!material) return false;
  const auto found = items_.find(material->m_editorMark);
  if (found == items_.end()) return false;
  materials_->setCurrentItem(found->second);
  return true;
}

// Checks the stored slot against the list as it is now: a row whose slot has been emptied counts
// as no selection and gives -1.
int CMaterialEditorDlg::SelectedSlot() const {
  const QTreeWidgetItem* item = materials_->currentItem();
  if (!item || !list_) return -1;
  const int slot = item->data(0, Qt::UserRole).toInt();
  return list_->Material(slot) ? slot : -1;
}

CMaterial* CMaterialEditorDlg::SelectedMaterial() const {
  const int slot = SelectedSlot();
  return slot < 0 ? nullptr : list_->Material(slot);
}

void CMaterialEditorDlg::ListLayers() {
  // The old value is put back at the end rather than false, so a caller that is itself filling
  // stays muted. The rebuilt tree has no current layer, which is why callers go on to SelectLayer.
  const bool was_filling = filling_;
  filling_ = true;
  shaders_->clear();
  if (CMaterial* material = SelectedMaterial()) {
    for (int i = 0; i < material->LayerCount(); ++i) {
      const CMaterialEffect* layer = material->Layer(i);
      const EffectKindRow* row = FindEffectKind(layer->GetKind());
      // The kind table's name comes first; the effect's own name serves kinds without a row or
      // without a name there.
      const char* name = row && row->name ? row->name : layer->GetName();
      auto* item = new QTreeWidgetItem(QStringList(QString::fromLatin1(name)));
      item->setData(0, Qt::UserRole, i);
      shaders_->addTopLevelItem(item);
    }
  }
  filling_ = was_filling;
}

// False when the index has no row, which callers use to detect a material without layers.
bool CMaterialEditorDlg::SelectLayer(int index) {
  QTreeWidgetItem* item = shaders_->topLevelItem(index);
  if (!item) return false;
  // Setting the current item again emits no signal, so the handler is called directly to reload
  // the pages.
  if (shaders_->currentItem() == item)
    OnLayerSelected();
  else
    shaders_->setCurrentItem(item);
  return true;
}

int CMaterialEditorDlg::SelectedLayerIndex() const {
  const QTreeWidgetItem* item = shaders_->currentItem();
  const CMaterial* material = SelectedMaterial();
  if (!item || !material) return -1;
  const int index = item->data(0, Qt::UserRole).toInt();
  // The row's number may be older than the material's layers, so it is checked against the present
  // count before anyone uses it as an index.
  return index >= 0 && index < material->LayerCount() ? index : -1;
}

CMaterialEffect* CMaterialEditorDlg::SelectedLayer() const {
  const int index = SelectedLayerIndex();
  return index < 0 ? nullptr : SelectedMaterial()->Layer(index);
}

// Name and layers are filled first, then selecting layer 0 shows its pages through
// OnLayerSelected. A material without layers, or no material at all, must hide the pages here,
// because no layer selection follows to do it.
void CMaterialEditorDlg::OnMaterialSelected() {
  if (filling_) return;
  CMaterial* material = SelectedMaterial();
  enable_->setVisible(material != nullptr);
  filling_ = true;
  name_->setText(material ? QString::fromLatin1(material->Name()) : QString());
  filling_ = false;
  ListLayers();
  if (!material || !SelectLayer(0)) HideKindPages();
}

void CMaterialEditorDlg::OnLayerSelected() {
  if (filling_) return;
  HideKindPages();
  CMaterialEffect* layer = SelectedLayer();
  if (!layer) return;
  layer->ShowPage();
  // setChecked emits toggled when the state changes; without the flag OnEnable would write the
  // shown value back into the layer.
  filling_ = true;
  enable_->setChecked(layer->enabled != 0);
  filling_ = false;
  if (CTrackViewDlg* tracks = TheTrackView()) {
    // Only a layer that is itself a texture shader puts its tracks in the track view; for other
    // layers the tracks are reset, so those of the previous layer do not linger.
    if (auto* shader = dynamic_cast<CTextureShader*>(layer))
      tracks->ShowAnimatable(static_cast<CAnimatable*>(shader));
    else
      tracks->ResetTracks(0);
  }
}

// ---- pages ----

QWidget* CMaterialEditorDlg::MakeKindPage(int code, QWidget* parent) {
  // Null means no page: no parent, a kind without one, or a stage panel maker that returned
  // nothing. The page is returned hidden and still has to be loaded.
  if (!parent) return nullptr;
  QWidget* page = nullptr;
  switch (code) {
    case kTextureShader: {
      const MaterialEditorLinks& links = TheMaterialEditorLinks();
      page = links.make_stage_panel ? links.make_stage_panel(parent) : PlainStagePanel(parent);
      if (page) page->setObjectName(QString::number(kStagePanel));
      break;
    }
    case CMaterialEffect::kBumpMap:
      page = new CBumpSettingsDlg(parent);
      break;
    case CMaterialEffect::kToon:
      page = new CCartoonSettingsDlg(parent);
      break;
    case CMaterialEffect::kFurGrass:
      page = new CFurSettingsDlg(parent);
      break;
    default:
      return nullptr;
  }
  if (!page) return nullptr;
  if (auto* light_page = qobject_cast<CLightListPage*>(page)) {
    // The callback asks for the layer selected at the time of the call, not the one for which the
    // page was made, since one page serves all layers of its kind.
    light_page->stages_changed = [this] {
      // The stage panel shows the operations the page changed.
      if (CMaterialEffect* selected = SelectedLayer()) ShowLayerPages(*selected);
    };
  }
  page->hide();
  // Only pages made for the dialog's own area are placed in its layout; with another parent the
  // placing is left to the caller. Inserting at 0 keeps the stage panel last whichever page is
  // made first.
  if (parent == page_area_) {
    // The kinds' own pages stand above the stage panel.
    if (code == kTextureShader)
      page_layout_->addWidget(page);
    else
      page_layout_->insertWidget(0, page);
  }
  return page;
}

// Makes the page on first use and keeps it in the kind's table row. Layers of the same kind share
// it, so it holds the values of the layer shown last until it is loaded again. A kind without a
// page gives null each time.
QWidget* CMaterialEditorDlg::KindPage(int code) {
  EffectKindRow* row = FindEffectKind(code);
  if (!row) return nullptr;
  if (!row->page) row->page = MakeKindPage(code, page_area_);
  return row->page;
}

// The kind table is shared by the whole program, so pages that stand outside this dialog are left
// alone.
void CMaterialEditorDlg::HideKindPages() {
  for (EffectKindRow& row : TheEffectKinds())
    if (row.page && isAncestorOf(row.page)) row.page->hide();
}

// A plain texture shader layer gets the stage panel alone. A shader effect gets its kind's page
// first and then the stage panel, loaded from the shader inside the effect. A layer that is
// neither leaves all pages hidden. Pages are loaded before they are shown.
void CMaterialEditorDlg::ShowLayerPages(CMaterialEffect& layer) {
  HideKindPages();
  CTextureShader* shader = dynamic_cast<CTextureShader*>(&layer);
  if (auto* effect = dynamic_cast<CShaderEffect*>(&layer)) {
    if (auto* page = qobject_cast<CLightListPage*>(KindPage(layer.GetKind()))) {
      page->LoadFromEffect(effect);
      page->show();
    }
    shader = &effect->m_shader;
  }
  if (shader) {
    if (QWidget* panel = KindPage(kTextureShader)) {
      TheMaterialEditorLinks().load_stage_panel(panel, *shader);
      panel->show();
    }
  }
  // Lays the pages out at once instead of waiting for the event loop, so their new sizes already
  // hold on return.
  page_layout_->activate();
}

// ---- commands ----

CScene* CMaterialEditorDlg::SceneOfList() const {
  // Gives the current scene only if it owns the list being edited. Otherwise the delete commands
  // pass a null scene on and OnWrap does nothing, so another scene's frames are not touched.
  CScene* scene = TheCurrentScene();
  return scene && list_ && scene->m_materialList.get() == list_.Get() ? scene : nullptr;
}

void CMaterialEditorDlg::MaterialsChanged() { TheMaterialEditorLinks().refresh_frame_materials(); }

// The slot and the material are read before any case changes the trees, since the selection may
// move while a command runs. Without a bound list no command does anything.
void CMaterialEditorDlg::RunCommand(int command) {
  CMaterialList* list = list_.Get();
  if (!list) return;
  const int slot = SelectedSlot();
  CMaterial* material = SelectedMaterial();
  // Listing has to come before selecting, because SelectMaterial finds a row only by the mark that
  // ListMaterials gives. A null material selects nothing, but the list and the frame materials are
  // still refreshed.
  const auto select_new = [this, list](const CMaterial* added) {
    ListMaterials();
    for (int s = CMaterialList::kFirstSlot; added && s <= CMaterialList::kLastSlot; ++s)
      if (list->Material(s) == added) SelectMaterial(s);
    MaterialsChanged();
  };
  switch (command) {
    case kCmdAddMaterial:
      select_new(AddNewMaterial(*list, page_area_));
      break;
    case kCmdDeleteMaterial: {
      if (!material) return;
      // The row is looked up through the material's mark, so this must happen before
      // DeleteMaterial. The map entry goes too, or it would point to the item deleted below.
      const auto found = items_.find(material->m_editorMark);
      QTreeWidgetItem* item = found == items_.end() ? nullptr : found->second;
      if (found != items_.end()) items_.erase(found);
      // Pages and layer rows show parts of this material, so they are put away before it is
      // deleted; the flag keeps the layer handler from running meanwhile.
      HideKindPages();
      filling_ = true;
      shaders_->clear();
      filling_ = false;
      DeleteMaterial(*list, SceneOfList(), slot);
      delete item;  // the next item becomes current and shows its material
      // With no material left to select, the handler is called by hand to empty the name and hide
      // the check box.
      if (!SelectedMaterial()) OnMaterialSelected();
      MaterialsChanged();
      TheSceneHooks().editor.refill_tree();  // frame items named their material
      break;
    }
    case kCmdCopyMaterial:
      if (material) select_new(CopyMaterial(*list, slot));
      break;
    case kCmdSaveMaterials:
      list->SaveLibrary();
      break;
    case kCmdMergeMaterials:
    // Both commands take the same path. Rows already present stay, and ListMaterials adds rows for
    // unmarked materials only.
    case kCmdLoadMaterials:
      if (list->OpenLibrary()) {
        ListMaterials();
        MaterialsChanged();
      }
      break;
    case kCmdNewAll:
      DeleteAllMaterials(*list, SceneOfList());
      // Binding the same list again drops the old rows and pages and lists whatever the list holds
      // after the deletion.
      SetMaterialList(list);
      MaterialsChanged();
      TheSceneHooks().editor.refill_tree();
      break;
    case kCmdAddLayer: {
      if (!material) return;
      const int code = kinds_->currentData().toInt();
      // If the effect cannot be added, the layer tree and its selection stay as they were.
      if (!material->AddEffect(code, page_area_)) return;
      ListLayers();
      // The new layer is taken to be the last: after going from two layers to three, index 2 is
      // selected and its pages open.
      SelectLayer(material->LayerCount() - 1);
      break;
    }
    case kCmdDeleteLayer: {
      const int index = SelectedLayerIndex();
      if (!material || index < 0) return;
      // The pages were loaded from this layer, so they are hidden before it is removed.
      HideKindPages();
      material->RemoveLayer(index);
      ListLayers();
      // The first layer is selected whichever one was removed. When none is left, the handler is
      // called directly to clear the pages.
      if (!SelectLayer(0)) OnLayerSelected();
      break;
    }
    default:
      break;
  }
}

// Returns the chosen command, or 0 when the menu is dismissed. If m_chooseCommand is set it
// answers in place of the popup, whose exec would otherwise block until the user chooses.
int CMaterialEditorDlg::ChooseFromMenu(int menuId, const QPoint& screen) {
  if (m_chooseCommand) return m_chooseCommand(menuId, screen);
  QMenu menu(this);
  menu.setObjectName(QString::number(menuId));
  for (const MaterialMenuEntry& entry : MenuEntries(menuId)) {
    if (!entry.text) {
      menu.addSeparator();
      continue;
    }
    menu.addAction(QString::fromLatin1(entry.text))->setData(entry.command);
  }
  const QAction* chosen = menu.exec(screen);
  return chosen ? chosen->data().toInt() : 0;
}

void CMaterialEditorDlg::OnTreeMenu(QTreeWidget* tree, const QPoint& pos) {
  QTreeWidgetItem* item = tree->itemAt(pos);
  // The item under the pointer becomes current first, because RunCommand acts on the selection and
  // not on the click position. A click on empty space keeps the old selection and gets a menu
  // without Delete.
  if (item) tree->setCurrentItem(item);
  const bool on_materials = tree == materials_;
  const int menu = on_materials ? (item ? kMaterialMenu : kMaterialSpaceMenu)
                                : (item ? kLayerMenu : kLayerSpaceMenu);
  const int command = ChooseFromMenu(menu, tree->viewport()->mapToGlobal(pos));
  if (command) RunCommand(command);
}

// Insert and Delete are taken from the two trees only, so in the name edit they keep their usual
// meaning. Returning true stops the tree from handling the key as well.
bool CMaterialEditorDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == materials_ || watched == shaders_)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool on_materials = watched == materials_;
    if (key == Qt::Key_Insert) {
      RunCommand(on_materials ? kCmdAddMaterial : kCmdAddLayer);
      return true;
    }
    if (key == Qt::Key_Delete) {
      RunCommand(on_materials ? kCmdDeleteMaterial : kCmdDeleteLayer);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- edits ----

void CMaterialEditorDlg::OnNameEdited(const QString& text) {
  CMaterial* material = SelectedMaterial();
  if (filling_ || !material) return;
  // The name is stored as Latin-1, so characters outside it are lost. The row takes its text back
  // from the material and so shows what was really stored.
  material->SetName(text.toLatin1().constData());
  if (QTreeWidgetItem* item = materials_->currentItem())
    item->setText(0, QString::fromLatin1(material->Name()));
  MaterialsChanged();
  TheSceneHooks().editor.refill_tree();  // frame items carry material names
}

void CMaterialEditorDlg::OnNameFinished() {
  // An empty name is allowed while typing and replaced only when editing ends. setText does not
  // emit textEdited, hence the direct call that carries the new name to the material and the
  // trees.
  if (filling_ || !SelectedMaterial() || !name_->text().isEmpty()) return;
  name_->setText("NoName");
  OnNameEdited(name_->text());
}

void CMaterialEditorDlg::OnEnable(bool on) {
  CMaterialEffect* layer = SelectedLayer();
  // Besides changes made by the code, this ignores clicks while no layer is selected: the box is
  // also visible for a material without layers.
  if (filling_ || !layer) return;
  layer->enabled = on ? 1 : 0;
}

void CMaterialEditorDlg::OnWrap() {
  // Wrapping needs the edited list to belong to the current scene, a selected material and a
  // target frame; if one is missing, nothing changes. The frame is given the slot number, and
  // afterwards its panel and the scene tree are refilled.
  CScene* scene = SceneOfList();
  const int slot = SelectedSlot();
  if (!scene || slot < 0) return;
  CFrame* frame = WrapTarget(*scene);
  if (!frame) return;
  WrapFrame(*frame, slot);
  TheMaterialEditorLinks().fill_frame_panel(*frame);
  TheSceneHooks().editor.refill_tree();
}
