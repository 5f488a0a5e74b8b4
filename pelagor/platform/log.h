// The diagnostics category of the platform stand-ins (a message that no box can show): "pelagor.platform".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
