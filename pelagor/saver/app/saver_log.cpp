/*
 * Defines the category with a warning threshold, so info notes stay off by default.
 */
#include "saver/app/saver_log.h"

Q_LOGGING_CATEGORY(lcSaver, "pelagor.saver", QtWarningMsg)
