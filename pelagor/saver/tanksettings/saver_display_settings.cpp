// Defaults of the display record.
#include "saver/tanksettings/saver_display_settings.h"

#include <cstring>

void SaverDisplaySettings::SetDefaults() {
  reserved = 0;
  screenWidth = 1280;
  screenHeight = 1024;
  bitsPerPixel = 32;
  musicMode = 0;
  // sizeof covers the full buffer only while musicFile is an array member; no bytes of an earlier
  // value remain.
  std::memset(musicFile, 0, sizeof musicFile);
  deviceChoice = kDeviceChoiceValid;
  adapter = 0;
  device = 0;
  showFrameRate = 0;
}
