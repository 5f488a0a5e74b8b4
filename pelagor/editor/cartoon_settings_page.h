// CCartoonSettingsDlg (14409): the Toon layer's page: its "Light" list, "Shading" (1271) and
// "Silhouettes" (1270), which set the operations of the layer's first two stages, and
// "Default" (1024), which sets up the toon textures and stages again.
#pragma once

#include "editor/bump_settings_page.h"

class QCheckBox;
class QPushButton;
class CToonEffect;

class CCartoonSettingsDlg : public CLightListPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14409;
  static constexpr int kShading = 1271;
  static constexpr int kSilhouettes = 1270;
  static constexpr int kDefault = 1024;

  explicit CCartoonSettingsDlg(QWidget* parent = nullptr);

 protected:
  void FillOwnControls() override;

 private:
  CToonEffect* Toon() const;
  void OnOptions();
  void OnDefault();

  QCheckBox* shading_ = nullptr;
  QCheckBox* silhouettes_ = nullptr;
  QPushButton* default_ = nullptr;
};
