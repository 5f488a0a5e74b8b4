/*
 * Defines the logging category object that the platform code's messages go to.
 */
#include "platform/log.h"

Q_LOGGING_CATEGORY(lcPlatform, "pelagor.platform")
