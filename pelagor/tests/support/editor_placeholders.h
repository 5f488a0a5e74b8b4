// The stand-ins of the editor's windows and pages for tests that make the frame or the
// properties window without some of them: linked into a test program, they are what the
// frame and the properties window make in place of a window or page without a maker.
#pragma once

#include <QWidget>

#include "editor/page_table.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The page of a template that has no maker:
// an empty page with the template's number as its object name. It fills its kind of items
// into the tree, shows itself on Select and makes the item the scene's selection. Pages that
// refresh from their object on timer 100 get the same timer here; it reads the bound
// object only while the page shows and drops the binding when the object is destroyed.
class CPlaceholderPage : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  CPlaceholderPage(int templateId, int pageCode, bool refreshTimer, QWidget* parent);
  ~CPlaceholderPage() override;

  void FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) override;
  void Select(const TreeItemRecord* record) override;

  int PageCode() const { return pageCode_; }
  // The bound object (null when none or destroyed) and the refreshes run while shown.
  const void* Bound() const;
  int Refreshes() const { return refreshes_; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void Refresh();

  int pageCode_;
  int timerId_ = 0;
  int refreshes_ = 0;
  QLabel* title_ = nullptr;
  struct Binding;
  Binding* binding_;
};
