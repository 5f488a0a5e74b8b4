/*
 * Builds the shared table on first use, with its do-nothing defaults.
 */
#include "saver/app/saver_tank_actions.h"

SaverTankActions& TheSaverTankActions() {
  static SaverTankActions actions;
  return actions;
}
