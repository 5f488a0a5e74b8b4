/*
 * Defines the logging category that its header declares for device diagnostics.
 */
#include "render/device/device_log.h"

Q_LOGGING_CATEGORY(lcDevice, "pelagor.device")
