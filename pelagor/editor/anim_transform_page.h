// CAnimTransformPage: what the properties window's pages of a camera and of a light share.
// The page shows one object of the current scene: its name in the title edit (an edit
// renames the object and its scene-tree item), its values refreshed from it every few
// milliseconds while the page is shown, with its own writes into the controls not taken as
// edits; it makes the object the scene's selection and deletes it from the scene.
#pragma once

#include <QWidget>
#include <initializer_list>

#include "editor/page_refresh.h"
#include "editor/page_table.h"

class CAnimTransform;
class CSpinButton;
class QGridLayout;
class QLineEdit;

class CAnimTransformPage : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  static constexpr int kNameLimit = 254;

  // The controls from the shown object (a page without one shows "-" in its edits).
  void Refresh() { refresh_.Run(); }

 protected:
  // Lays out the title edit (1065) in the first row of Grid().
  CAnimTransformPage(int templateId, int refreshMs, QWidget* parent);

  // The object shown (null: none).
  virtual CAnimTransform* Shown() const = 0;
  // Its scene-tree item's text after a rename.
  virtual QString ItemText() const;
  // Writes the shown object's values into the controls (Refresh holds the flag down).
  virtual void FillControls() = 0;

  QGridLayout* Grid() const { return grid_; }
  // A row of a caption, a number edit and its spin button; returns the next row.
  int AddNumberRow(int row, const char* caption, QLineEdit* edit, CSpinButton* spin);
  // Ends the construction: captions keep their width, the page the height of its controls.
  void FinishLayout();

  // True while the controls show the object's values: the controls' handlers act only then.
  bool Filled() const { return refresh_.Filled(); }
  // The controls are about to be written: no edits until the next Refresh.
  void HoldEdits() { refresh_.Hold(); }
  // After binding another object: its name into the title, then a refresh.
  void TakeName();
  // "-" in the edits, except the one being typed into.
  static void ShowDashes(const QWidget* focused, std::initializer_list<QLineEdit*> edits);

  // Makes the shown object the scene's selection (its slot and selection kind), hands it to
  // the transform panel, and shows the page.
  void SelectShown(int slot, int selectionKind);
  // Deletes the object, in its slot of the given selection kind, from the scene and its item
  // from the tree; the properties window shows no page.
  void DeleteFromScene(CAnimTransform* object, int slot, int selectionKind);

 private:
  void OnName();

  QGridLayout* grid_ = nullptr;
  QLineEdit* title_ = nullptr;
  PageRefresh refresh_;
};
