// CLightPage: the properties window's page of a light (145): its type, range,
// attenuation, cone and colours, and the "Lights" items of the scene tree with their menu.
// It follows its light through the destruction notice and refreshes from it every 100 ms
// while it is shown; its own refresh writes are no edits.
#pragma once

#include "editor/anim_transform_page.h"
#include "editor/object_binding.h"

class CColorSwatch;
class CLight;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CLightPage : public CAnimTransformPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 145;
  static constexpr int kRefreshTimerId = 100;
  static constexpr int kRefreshMs = 100;
  // Menu 141 "Light".
  static constexpr int kMenu = 141;
  static constexpr int kAddDirectional = 32791;
  static constexpr int kAddPoint = 32792;
  static constexpr int kAddSpot = 32793;
  static constexpr int kDelete = 32814;

  explicit CLightPage(QWidget* parent = nullptr);

  // Binds the page to the light (null: none) and refreshes; the title takes its name.
  void SetLight(CLight* light);
  CLight* Light() const { return light_.Get(); }

  void FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) override;
  void Select(const TreeItemRecord* record) override;
  void ContextMenu(const TreeItemRecord& record) override;
  // Runs a command of menu 141 on the light of the record.
  void RunMenuCommand(const TreeItemRecord& record, int command);

 protected:
  CAnimTransform* Shown() const override;
  QString ItemText() const override;
  void FillControls() override;

 private:
  void OnType(int type);
  void OnNumber(int id);
  void OpenPicker(int kind, CColorSwatch* swatch);

  ObjectBinding<CLight> light_;
  QRadioButton* directional_ = nullptr;
  QRadioButton* point_ = nullptr;
  QRadioButton* spot_ = nullptr;
  QLineEdit* range_ = nullptr;
  QLineEdit* attenuation_ = nullptr;
  QLineEdit* theta_ = nullptr;
  QLineEdit* phi_ = nullptr;
  CColorSwatch* color_ = nullptr;
  CColorSwatch* highlight_ = nullptr;
  QCheckBox* animate_ = nullptr;
};
