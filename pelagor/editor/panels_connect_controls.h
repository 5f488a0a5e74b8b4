// What the property pages share: their controls made with the dialog ids as object names, their
// items' popup menus and their calls into the scene tree.
#pragma once

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class CSpinButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;

QLineEdit* MakePageEdit(QWidget* parent, int id);
CSpinButton* MakePageSpin(QWidget* parent, int id);
QCheckBox* MakePageCheck(QWidget* parent, int id, const char* caption);
QRadioButton* MakePageRadio(QWidget* parent, int id, const char* caption);
// Breaks the box's caption between words into lines of at most `width` pixels.
void WrapPageCheck(QCheckBox* check, int width);
// Labels keep the width of their text and number edits give way to them.
void KeepPageCaptions(QWidget* page);

// The chosen command of a popup menu at the cursor (moved 10 pixels left and up), 0 for
// none; the scene tree's popup hook answers in its place when it is set.
using PageMenuItems = std::vector<std::pair<const char*, int>>;
int ChooseFromPageMenu(int menuId, const PageMenuItems& items);

// The text of the tree item with that handle, when the tree holds it.
void SetTreeItemText(std::uintptr_t handle, const QString& text);
// Removes the tree item with that handle, when the tree holds it.
void DeleteTreeItem(std::uintptr_t handle);
// Lets the pages add their new items to the tree (no rebuild).
void RefillSceneTree();

// The edit's text as the engine's 8-bit name, at most `limit` bytes.
QByteArray NameBytes(const QLineEdit* edit, int limit);
