// CSceneObjectPage: the "Scene Object Settings" page (template 14402) of the kind that
// places another scene of the project as an object (106): which scene it shows, whether it
// is online, its clock's time, speed and play mode. While shown it refreshes from its object
// every 102 ms; a filled flag keeps its own writes from being taken as edits.
#pragma once

#include <QTimer>

#include "editor/object_page_binding.h"

class CSceneRefObject;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CSceneObjectPage : public CObjectPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14402;
  static constexpr int kRefreshMs = 102;
  // Item data of the list's "None" entry; the project's scenes carry their slot (0 ... 49).
  static constexpr int kNoScene = -1;

  explicit CSceneObjectPage(QWidget* parent = nullptr);

  void Refresh();
  // "Apply": the chosen scene (or none) for the object.
  void OnApply();
  CSceneRefObject* SceneObject() const;

 protected:
  void Fill() override;
  void Dropped() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FillSceneList(const CSceneRefObject& object);
  void OnModeClicked();

  QComboBox* scenes_ = nullptr;
  QCheckBox* online_ = nullptr;
  QLineEdit* position_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QRadioButton* sequential_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QRadioButton* play_modes_[3] = {};
  QTimer refresh_;
  bool filled_ = false;
};
