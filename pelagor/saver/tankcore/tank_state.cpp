/*
 * Resetting assigns over the single instance, so pointers to g_tankState stay valid.
 */
#include "saver/tankcore/tank_state.h"

TankState g_tankState;

void ResetTankState() { g_tankState = TankState{}; }
