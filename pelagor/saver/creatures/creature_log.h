// The diagnostics category of the tank's creatures (models that cannot be read): "pelagor.creatures".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCreatures)
