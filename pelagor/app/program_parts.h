// What the program is made of while it runs: the application object, the start-up host and
// the windows of the roads. The windows the device draws into outlive the application
// object, and so its device and every device resource: closing a window only hides it, and
// the members are destroyed in reverse order, the windows last.
#pragma once

#include <memory>

#include "editor/main_frame.h"
#include "saver/app/saver_roads.h"
#include "saver/app/scene_app.h"
#include "saver/app/system_start_up_host.h"

class QWidget;

struct ProgramParts {
  std::unique_ptr<CMainFrame> editor_frame;
  SaverWindows saver_windows;
  CSceneApp app;
  SystemStartUpHost host;
  // The window of the road taken (the editor's frame or the saver's window); null when the
  // road ends without a window.
  QWidget* main_window = nullptr;
};
