// The diagnostics category of the render framework (messages without a window): "pelagor.framework".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFramework)
