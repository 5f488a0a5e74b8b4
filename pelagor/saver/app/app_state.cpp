/*
 * Creates the shared AppState on first use and keeps it until exit.
 */
#include "saver/app/app_state.h"

AppState& TheAppState() {
  static AppState state;
  return state;
}
