/*
 * Edits a fixed table of folder slots in place, with a list that is only a view of it. Both "Add
 * New" and "Remove" change the table first and then rebuild the list from it, so the two cannot
 * drift apart. List rows skip free slots, which is why each row carries its slot index. OK just
 * closes the dialog, because the changes are already in the table.
 */
#include "editor/search_folders_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/number_edit.h"
#include "saver/app/editor_settings.h"

// Slots freed by a removal are reused first: with slots 0, 1 and 3 taken, the next folder goes
// into slot 2. Duplicates are not looked for, so the same folder can take two slots.
bool AddSearchFolder(SearchFolderTable& table, const std::string& folder) {
  if (folder.empty()) return false;
  for (std::string& slot : table) {
    if (slot.empty()) {
      slot = folder;
      return true;
    }
  }
  return false;
}

// The table is held by reference and must outlive the dialog.
CSearchFoldersDlg::CSearchFoldersDlg(SearchFolderTable& table, QWidget* parent)
    : QDialog(parent), browse(BrowseForFolder), table_(table) {
  setObjectName("193");
  setWindowTitle("A list of directories to find project files");
  list_ = new QTreeWidget(this);
  list_->setObjectName("1200");
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1");
  ok->setDefault(true);
  auto* add = new QPushButton("Add New", this);
  add->setObjectName("3");
  auto* remove = new QPushButton("Remove", this);
  remove->setObjectName("4");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(add, &QPushButton::clicked, this, &CSearchFoldersDlg::OnAddNew);
  connect(remove, &QPushButton::clicked, this, &CSearchFoldersDlg::OnRemove);
  resize(420, 260);
  Refill();
}

void CSearchFoldersDlg::Refill() {
  list_->clear();
  for (int slot = 0; slot < int(table_.size()); ++slot) {
    const std::string& folder = table_[std::size_t(slot)];
    if (folder.empty()) continue;
    auto* item = new QTreeWidgetItem(list_, QStringList(QString::fromStdString(folder)));
    // The row number will not do as an index: with slot 1 free, the second row stands for slot 2.
    item->setData(0, Qt::UserRole, slot);
  }
}

void CSearchFoldersDlg::OnAddNew() {
  // A cancelled browser gives no folder, and no entry is made for it.
  if (browse) AddSearchFolder(table_, browse(this));
  Refill();
}

void CSearchFoldersDlg::OnRemove() {
  QTreeWidgetItem* item = list_->currentItem();
  // Qt can keep a current item that is not selected, so both are checked before anything is
  // removed.
  if (!item || !item->isSelected()) return;
  const int slot = item->data(0, Qt::UserRole).toInt();
  // The slot is emptied and the later ones are not moved up, so the other folders keep their
  // indices.
  if (slot >= 0 && slot < int(table_.size())) table_[std::size_t(slot)].clear();
  Refill();
}

void RunSearchFoldersDialog(QWidget* parent) {
  CSearchFoldersDlg dialog(TheEditorSettings().search_folders, parent);
  dialog.exec();
}
