/*
 * Helpers shared by the settings pages. The control makers store the numeric id as the object
 * name, which is the key EnableDlgItem searches by. The rest fit captions into a narrow page, run
 * a popup menu, change the scene tree through item handles and cut names to a byte limit.
 */
#include "editor/panels_connect_controls.h"

#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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

QRadioButton* MakePageRadio(QWidget* parent, int id, const char* caption) {
  auto* radio = new QRadioButton(QString::fromLatin1(caption), parent);
  radio->setObjectName(QString::number(id));
  return radio;
}

// Breaks the caption greedily at spaces, measured in the check box's own font. With width 100, if
// "Cast soft" measures 60 and "Cast soft shadows" 120, the break falls before "shadows". A single
// word wider than the limit stays whole on its own line.
void WrapPageCheck(QCheckBox* check, int width) {
  const QFontMetrics metrics = check->fontMetrics();
  QString wrapped;
  QString line;
  for (const QString& word : check->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      wrapped += line + QLatin1Char('\n');
      line = word;
    } else {
      line = longer;
    }
  }
  check->setText(wrapped + line);
}

void KeepPageCaptions(QWidget* page) {
  for (QLabel* label : page->findChildren<QLabel*>())
    label->setMinimumWidth(label->sizeHint().width());
  // Direct children only, or the minimum of 40 would also reach the edit inside each CSpinButton,
  // whose width is fixed at 18.
  for (QLineEdit* edit : page->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
    edit->setMinimumWidth(40);
}

int ChooseFromPageMenu(int menuId, const PageMenuItems& items) {
  // An installed hook answers in place of the menu, so no window opens and nothing waits for a
  // click.
  if (SceneTreeHooks& hooks = TheSceneTreeHooks(); hooks.popup_menu)
    return hooks.popup_menu(menuId);
  QWidget* owner =
      MainFrame() ? static_cast<QWidget*>(MainFrame()) : static_cast<QWidget*>(TheSceneTree());
  QMenu menu(owner);
  menu.setObjectName(QString::number(menuId));
  for (const auto& [text, command] : items)
    menu.addAction(QString::fromLatin1(text))->setData(command);
  QAction* chosen = menu.exec(QCursor::pos() - QPoint(10, 10));
  // Dismissing the menu gives 0, so an item whose command is 0 could not be told from a cancel.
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

// Latin-1 takes one byte per character, so the cut cannot split one: "Lamp12" with limit 4 gives
// "Lamp".
QByteArray NameBytes(const QLineEdit* edit, int limit) {
  return edit->text().toLatin1().left(limit);
}
