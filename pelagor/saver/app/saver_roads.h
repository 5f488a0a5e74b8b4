// The saver's part of the program: its exit road wired to the music, the tank settings and the
// event loop, the saver window of "/s" and the preview of "/p", each drawn by the application's
// device. The windows are kept by the caller and outlive the application object.
#pragma once

#include <functional>
#include <memory>

#include "saver/app/exit_signals.h"
#include "saver/app/preview_window.h"
#include "saver/app/saver_window.h"

class CSceneApp;
class SystemStartUpHost;

struct SaverWindows {
  // The system's stop request to the saver of "/s", heard from before its window shows.
  std::unique_ptr<ExitSignals> stop_requests;
  std::unique_ptr<SaverWindow> saver;
  std::unique_ptr<PreviewWindow> preview;
};

// Shows the saver window (inside the given window when it is not 0) with the device in it;
// returns the window's number. From then on the system's stop request ends the saver through
// its exit road, also while it still loads its scenes (it ends once its event loop runs).
unsigned long ShowSaverWindow(CSceneApp& app, SaverWindows& windows, unsigned long parent);

// Runs the preview inside the given window until it ends; the program then ends. The preview
// loads the player data before its device is made and starts the player after, as the saver
// does, and draws the first scene.
void RunPreviewWindow(CSceneApp& app, SaverWindows& windows, unsigned long parent,
                      const std::function<void()>& load_player_data,
                      const std::function<void()>& start_player);
