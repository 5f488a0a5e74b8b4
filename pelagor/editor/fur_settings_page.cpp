/*
 * Adds a stretch below the inherited light list to hold it up.
 */
#include "editor/fur_settings_page.h"

#include <QVBoxLayout>

CFurSettingsDlg::CFurSettingsDlg(QWidget* parent)
    : CLightListPage(kTemplate, "Fur/Grass Settings", parent) {
  Body()->addStretch(1);
}
