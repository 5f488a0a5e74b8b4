// The diagnostics category of the saver's windows: "pelagor.saver". Its notes (how a preview
// ended) are off unless QT_LOGGING_RULES turns on "pelagor.saver.info".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSaver)
