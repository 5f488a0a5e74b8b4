// CTexturePanel: the properties window's page of a texture of the library (146): its name
// and file, "Show" in the texture viewer and "Load Other" into the same entry. It owns the
// textures' items of the scene tree.
#pragma once

#include <QWidget>

#include "editor/page_table.h"

class CTextureEntry;
class QLabel;
class QLineEdit;
class QPushButton;

class CTexturePanel : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 146;
  // Menu 139 "Texture".
  static constexpr int kMenu = 139;
  static constexpr int kLoadOtherCommand = 32811;
  static constexpr int kShowCommand = 32812;

  explicit CTexturePanel(QWidget* parent = nullptr);

  // CPageInterface: the textures' items, the selection, the item menu and a double click.
  void FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) override;
  void Select(const TreeItemRecord* record) override;
  void ContextMenu(const TreeItemRecord& record) override;
  void Activate(const TreeItemRecord& record) override;

  // The library id of the bound entry (-1: none).
  int BoundId() const { return id_; }
  // Fills the controls from the bound entry.
  void Fill();
  // Shows the bound entry's texture in the viewer.
  void OnShow();
  // "Load Other": a chosen file is loaded into the bound entry.
  void OnLoadOther();

 private:
  CTextureEntry* Entry() const;
  bool Bind(const TreeItemRecord& record);

  int id_ = -1;
  QLabel* name_ = nullptr;
  QLineEdit* path_ = nullptr;
  QPushButton* show_ = nullptr;
  QPushButton* loadOther_ = nullptr;
};
