// CSceneObjectPage: the "Scene Object Settings" page (template 14402) of the kind that
// places another scene of the project as an object (106): which scene it shows, whether it
// is online, its clock's time, speed and play mode. While shown it refreshes from its object
// every 102 ms (CClockPage).
#pragma once

#include "editor/clock_page.h"

class CSceneRefObject;
class QCheckBox;
class QComboBox;

class CSceneObjectPage : public CClockPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14402;
  // Item data of the list's "None" entry; the project's scenes carry their slot (0 ... 49).
  static constexpr int kNoScene = -1;

  explicit CSceneObjectPage(QWidget* parent = nullptr);

  // "Apply": the chosen scene (or none) for the object.
  void OnApply();
  CSceneRefObject* SceneObject() const;

 protected:
  void Fill() override;
  CTimelineClock* Clock() const override;
  void FillMore() override;
  void OnModeClicked() override;

 private:
  void FillSceneList(const CSceneRefObject& object);

  QComboBox* scenes_ = nullptr;
  QCheckBox* online_ = nullptr;
};
