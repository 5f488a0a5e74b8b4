/*
 * Tries the movie window first; any result but kResultMovieNotLoaded, a cancel included, returns
 * without opening the setup dialog.
 */
#include "saver/settings/saver_settings.h"

#include "saver/settings/flash_settings_dlg.h"
#include "saver/settings/saver_setup_dlg.h"

int RunSaverSettings(bool has_settings_movie) {
  if (has_settings_movie) {
    CFlashSettingsDlg settings;
    const int result = settings.Run();
    if (result != CFlashSettingsDlg::kResultMovieNotLoaded) return result;
  }
  CSaverSetupDlg setup;
  return setup.exec();
}
