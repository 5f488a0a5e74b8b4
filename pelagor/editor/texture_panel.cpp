/*
 * Shows the name and path of one library texture and lets the user view it or load another picture
 * into it. The tree's item records come in through Select, ContextMenu and Activate, which first
 * bind the panel to the record's entry. The panel remembers just the entry's id and asks the
 * library for the entry on each use, so it does not hold a pointer to one that is gone. Buttons
 * and menu commands share OnShow and OnLoadOther.
 */
#include "editor/texture_panel.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <string>

#include "editor/main_frame.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/texture_viewer.h"
#include "editor/tree_items_fill.h"
#include "engine/textures/texture_library.h"

namespace {

// The texture of an entry, when it has one that the viewer can read.
IDirect3DTexture8* TextureOf(const CTextureEntry* entry) {
  return entry ? entry->m_texture : nullptr;
}

// The chosen command of menu 139 at the cursor, or 0 (the tree's menu hook answers in tests).
int PopupTextureMenu() {
  // A hook that is set replaces the built-in menu altogether, and its answer is returned as it is.
  if (SceneTreeHooks& hooks = TheSceneTreeHooks(); hooks.popup_menu)
    return hooks.popup_menu(CTexturePanel::kMenu);
  QMenu menu(MainFrame());
  menu.setObjectName(QString::number(CTexturePanel::kMenu));
  menu.setTitle(QStringLiteral("Texture"));
  menu.addAction(QStringLiteral("Load Other "))->setData(CTexturePanel::kLoadOtherCommand);
  menu.addAction(QStringLiteral("Show"))->setData(CTexturePanel::kShowCommand);
  QAction* chosen = menu.exec(QCursor::pos() - QPoint(10, 10));
  // A dismissed menu gives 0, which ContextMenu matches to neither of its commands.
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

CTexturePanel::CTexturePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QString::number(kTemplate));
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->addWidget(new QLabel(QStringLiteral("Texture :"), this), 0, 0);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("1065"));
  grid->addWidget(name_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Texture File Name"), this), 1, 0, 1, 3);
  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("1023"));
  path_->setReadOnly(true);
  grid->addWidget(path_, 2, 0, 1, 3);
  show_ = new QPushButton(QStringLiteral("Show"), this);
  show_->setObjectName(QStringLiteral("1025"));
  loadOther_ = new QPushButton(QStringLiteral("Load Other"), this);
  loadOther_->setObjectName(QStringLiteral("1109"));
  grid->addWidget(show_, 3, 0);
  grid->addWidget(loadOther_, 3, 1);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(2, 1);
  connect(show_, &QPushButton::clicked, this, [this] { OnShow(); });
  connect(loadOther_, &QPushButton::clicked, this, [this] { OnLoadOther(); });
  resize(sizeHint());
}

// A negative id means that nothing is bound, and the library is not asked.
CTextureEntry* CTexturePanel::Entry() const {
  return id_ >= 0 ? TheTextureLibrary().Entry(id_) : nullptr;
}

void CTexturePanel::FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) {
  // Needs the "Textures" root to exist already; without it there is nowhere to put the items and
  // the call does nothing.
  if (root && *root) FillTextureItems(tree, *root, rebuild);
}

bool CTexturePanel::Bind(const TreeItemRecord& record) {
  // Only an entry the library still holds under the item's id.
  CTextureEntry* entry = TheTextureLibrary().Entry(record.index);
  // The id alone is not enough, because it could by now belong to another entry: an item made for
  // one texture under id 3 is refused if id 3 holds a different one. A refusal leaves the earlier
  // binding in place.
  if (!entry || entry != record.object) return false;
  id_ = record.index;
  return true;
}

void CTexturePanel::Select(const TreeItemRecord* record) {
  // A stale item stops here, before the fields or the shown page change.
  if (!record || !Bind(*record)) return;
  Fill();
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
  CTextureViewer* viewer = TheTextureViewer();
  // Selecting refreshes a viewer that is already open but does not open one, unlike OnShow.
  if (viewer && viewer->isVisible()) viewer->ShowTexture(TextureOf(Entry()));
}

void CTexturePanel::ContextMenu(const TreeItemRecord& record) {
  const int chosen = PopupTextureMenu();
  // Binding comes after the menu because the menu runs its own event loop, during which the
  // library can change. It also happens when the menu was dismissed, so the panel's id then
  // follows the clicked item.
  if (!Bind(record)) return;
  if (chosen == kLoadOtherCommand) {
    OnLoadOther();
  } else if (chosen == kShowCommand) {
    OnShow();
  }
}

void CTexturePanel::Activate(const TreeItemRecord& record) {
  if (!Bind(record)) return;
  OnShow();
}

void CTexturePanel::Fill() {
  const CTextureEntry* entry = Entry();
  // Without an entry both fields are emptied, so no details of an earlier texture stay on view.
  name_->setText(entry ? QString::fromLatin1(entry->m_name) : QString());
  path_->setText(entry ? QString::fromLatin1(entry->m_path) : QString());
}

void CTexturePanel::OnShow() {
  CTextureViewer* viewer = TheTextureViewer();
  // Visibility is not tested here: the user asked for the picture, so the viewer gets it even when
  // it is hidden.
  if (viewer && Entry()) viewer->ShowTexture(TextureOf(Entry()));
}

void CTexturePanel::OnLoadOther() {
  if (!Entry()) return;
  const std::string path = SelectTextureFile();
  // Looked up again because the entry may have gone while the file choice was open. An empty path
  // means no file was chosen, and the texture stays as it was.
  CTextureEntry* entry = Entry();
  if (path.empty() || !entry) return;
  // The same entry, name and use count: everything that holds the id shows the new picture.
  entry->Load(TheTextureLibrary().Device(), path.c_str(), 1);
  CTextureViewer* viewer = TheTextureViewer();
  // The texture is read from the entry after Load, so the viewer is not handed a pointer taken
  // before it.
  if (viewer && viewer->isVisible()) viewer->ShowTexture(TextureOf(entry));
  // Refreshes the fields, since the entry has been loaded from another path.
  Fill();
}
