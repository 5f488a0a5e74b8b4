// CFurSettingsDlg (14410): the Fur/Grass layer's page. Its "Light" list names the light the
// layer's shader is lit by, filled and bound as the bump page's.
#pragma once

#include "editor/bump_settings_page.h"

class CFurSettingsDlg : public CLightListPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14410;
  explicit CFurSettingsDlg(QWidget* parent = nullptr);
};
