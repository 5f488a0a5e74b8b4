// CSkinnedMeshPage: the "Skinned Mesh Settings" page (template 14401) of the skinned mesh
// kind (105): the animation clock's time and speed (keyed while recording) and sequential
// or continuous play. While shown it refreshes from its object every 102 ms; a filled flag
// keeps its own writes from being taken as edits.
#pragma once

#include <QTimer>

#include "editor/object_page_binding.h"

class CSkinnedMeshObject;
class CSpinButton;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class CSkinnedMeshPage : public CObjectPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14401;
  static constexpr int kRefreshMs = 102;

  explicit CSkinnedMeshPage(QWidget* parent = nullptr);

  void Refresh();
  CSkinnedMeshObject* Mesh() const;

 protected:
  void Fill() override;
  void Dropped() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void OnModeClicked();

  QLineEdit* position_ = nullptr;
  QLineEdit* speed_ = nullptr;
  CSpinButton* spin_ = nullptr;
  QRadioButton* sequential_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QGroupBox* how_ = nullptr;
  QRadioButton* play_modes_[3] = {};
  QTimer refresh_;
  bool filled_ = false;
};
