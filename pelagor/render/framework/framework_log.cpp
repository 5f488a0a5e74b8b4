/*
 * Defines the logging category that the framework's diagnostic messages go through.
 */
#include "render/framework/framework_log.h"

Q_LOGGING_CATEGORY(lcFramework, "pelagor.framework")
