/*
 * Hands the render framework its message, exit and player-mode callbacks; texts go through a "%s"
 * format, so a percent sign inside one is printed as it stands.
 */
#include "app/framework_connection.h"

#include <string>

#include "platform/messages.h"
#include "render/framework/framework_hooks.h"
#include "saver/app/app_state.h"
#include "saver/app/saver_exit.h"

void ConnectFramework() {
  framework::SetMessageBoxFn(
      [](const std::string&, const std::string& text) { MessageF("%s", text.c_str()); });
  framework::SetFormatMessageOnlyFn(
      [](const std::string& text) { FormatMessageOnly("%s", text.c_str()); });
  framework::SetRequestSaverExitFn([] { RequestSaverExit(); });
  framework::SetPlayerModeFn([] { return TheAppState().player_mode != 0; });
}
