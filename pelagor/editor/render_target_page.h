// CRenderTargetPage: the properties window's page of a cube render target of the texture
// library (159): its edge size and render interval, applied by making the target again,
// and the targets' items under "Textures" in the scene tree. It follows its target through
// the destruction notice.
#pragma once

#include <QWidget>

#include "editor/object_binding.h"
#include "editor/page_table.h"

class CRenderTarget;
class QComboBox;
class QLabel;
class QLineEdit;

class CRenderTargetPage : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 159;

  explicit CRenderTargetPage(QWidget* parent = nullptr);

  // Binds the page to the target (null: none) and refreshes.
  void SetTarget(CRenderTarget* target);
  CRenderTarget* Target() const { return target_.Get(); }
  void Refresh();
  // "Apply": the selected size and the typed interval, then the target made again.
  void OnApply();

  void FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) override;
  void Select(const TreeItemRecord* record) override;

 private:
  ObjectBinding<CRenderTarget> target_;
  QLabel* name_ = nullptr;
  QComboBox* size_ = nullptr;
  QLineEdit* interval_ = nullptr;
};
