// CCameraPage: the properties window's page of a camera (14400): its projection, its
// render-to-texture picture, and the "Cameras" items of the scene tree with their menu.
// It follows its camera through the destruction notice and refreshes from it every
// 102 ms while it is shown.
#pragma once

#include "editor/anim_transform_page.h"
#include "editor/object_binding.h"

class CCamera;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CCameraPage : public CAnimTransformPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14400;
  static constexpr int kRefreshTimerId = 102;
  static constexpr int kRefreshMs = 102;
  // Menu 140 "Camera".
  static constexpr int kMenu = 140;
  static constexpr int kSetActive = 32813;
  static constexpr int kDelete = 32814;
  static constexpr int kAddCamera = 32799;

  explicit CCameraPage(QWidget* parent = nullptr);

  // Binds the page to the camera (null: none) and refreshes; the title takes its name.
  void SetCamera(CCamera* camera);
  CCamera* Camera() const { return camera_.Get(); }

  void FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) override;
  void Select(const TreeItemRecord* record) override;
  void ContextMenu(const TreeItemRecord& record) override;
  void Activate(const TreeItemRecord& record) override;
  // Runs a command of menu 140 on the camera of the record.
  void RunMenuCommand(const TreeItemRecord& record, int command);

 protected:
  CAnimTransform* Shown() const override;
  void FillControls() override;

 private:
  void OnNumber(int id);
  void OnApply();

  ObjectBinding<CCamera> camera_;
  QLineEdit* near_ = nullptr;
  QLineEdit* far_ = nullptr;
  QLineEdit* ratio_ = nullptr;
  QLineEdit* field_of_view_ = nullptr;
  QLineEdit* interval_ = nullptr;
  QCheckBox* animate_ = nullptr;
  QCheckBox* render_to_texture_ = nullptr;
  QCheckBox* two_textures_ = nullptr;
  QCheckBox* render_object_ = nullptr;
  QComboBox* size_ = nullptr;
};
