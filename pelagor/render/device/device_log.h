// The diagnostics category of the device (GL errors, shader builds): "pelagor.device".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDevice)
