// CSkinnedMeshPage: the "Skinned Mesh Settings" page (template 14401) of the skinned mesh
// kind (105): the animation clock's time and speed (keyed while recording) and sequential
// or continuous play. While shown it refreshes from its object every 102 ms (CClockPage).
#pragma once

#include "editor/clock_page.h"

class CSkinnedMeshObject;
class CSpinButton;

class CSkinnedMeshPage : public CClockPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14401;

  explicit CSkinnedMeshPage(QWidget* parent = nullptr);

  CSkinnedMeshObject* Mesh() const;

 protected:
  void Fill() override;
  CTimelineClock* Clock() const override;
  void OnModeClicked() override;

 private:
  CSpinButton* spin_ = nullptr;
};
