#include "saver/creatures/creature_log.h"

Q_LOGGING_CATEGORY(lcCreatures, "pelagor.creatures")
