// CSearchFoldersDlg: the table of folders in which the files that scenes and projects name
// are looked for. A flat list of the used slots (the slot index is each entry's data) with
// "Add New" (the folder browser's choice into the lowest free slot) and "Remove".
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QTreeWidget;

// 20 slots, an empty text is a free slot.
using SearchFolderTable = std::array<std::string, 20>;

// Puts the folder into the lowest free slot: false (table unchanged) for an empty folder
// (a cancelled browser) or a full table.
bool AddSearchFolder(SearchFolderTable& table, const std::string& folder);

class CSearchFoldersDlg : public QDialog {
  Q_OBJECT
 public:
  // The dialog edits the table itself: every button changes it at once.
  explicit CSearchFoldersDlg(SearchFolderTable& table, QWidget* parent = nullptr);

  // The folder browser "Add New" runs (BrowseForFolder unless set).
  std::function<std::string(QWidget* owner)> browse;

  QTreeWidget* List() const { return list_; }
  void Refill();

 private:
  void OnAddNew();
  void OnRemove();

  SearchFolderTable& table_;
  QTreeWidget* list_ = nullptr;  // 1200
};

// Command "Directories": runs the dialog on the program's table, modal to parent.
void RunSearchFoldersDialog(QWidget* parent);
