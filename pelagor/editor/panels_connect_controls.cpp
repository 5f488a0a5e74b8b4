#include "editor/panels_connect_controls.h"

#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "editor/main_frame.h"
#include "editor/number_edit.h"
#include "editor/scene_tree.h"
#include "editor/tree_items_fill.h"

QLineEdit* MakePageEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  return edit;
}

CSpinButton* MakePageSpin(QWidget* parent, int id) {
  auto* spin = new CSpinButton(parent);
  spin->setObjectName(QString::number(id));
  return spin;
}

QCheckBox* MakePageCheck(QWidget* parent, int id, const char* caption) {
  auto* check = new QCheckBox(QString::fromLatin1(caption), parent);
  check->setObjectName(QString::number(id));
  return check;
}

int ChooseFromPageMenu(int menuId, const PageMenuItems& items) {
  if (SceneTreeHooks& hooks = TheSceneTreeHooks(); hooks.popup_menu)
    return hooks.popup_menu(menuId);
  QWidget* owner =
      MainFrame() ? static_cast<QWidget*>(MainFrame()) : static_cast<QWidget*>(TheSceneTree());
  QMenu menu(owner);
  menu.setObjectName(QString::number(menuId));
  for (const auto& [text, command] : items)
    menu.addAction(QString::fromLatin1(text))->setData(command);
  QAction* chosen = menu.exec(QCursor::pos() - QPoint(10, 10));
  return chosen ? chosen->data().toInt() : 0;
}

void SetTreeItemText(std::uintptr_t handle, const QString& text) {
  if (QTreeWidgetItem* item = FindItem(TheSceneTreeControl(), handle)) item->setText(0, text);
}

void DeleteTreeItem(std::uintptr_t handle) {
  if (CSceneTreeDlg* tree = TheSceneTree()) tree->DeleteItem(handle);
}

void RefillSceneTree() {
  if (CSceneTreeDlg* tree = TheSceneTree()) tree->FillTree(false);
}

QByteArray NameBytes(const QLineEdit* edit, int limit) {
  return edit->text().toLatin1().left(limit);
}
