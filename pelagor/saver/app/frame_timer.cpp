#include "saver/app/frame_timer.h"

void FrameTimer::Tick(FrameTimerHost& host, std::uint32_t now_ms) {
  if (!gate_.Tick(now_ms)) return;
  if (host.IsPlayerMode()) {
    // An ending saver draws no more frames: the window it draws into may already be gone
    // (an X screen-saver daemon's window goes with its drawing process), and the GL driver
    // must not draw into a window that is no longer there.
    if (host.IsEnding()) return;
    if (host.IsMainWindowMinimised()) {
      host.RequestSaverExit();
      return;
    }
  } else {
    const bool down = host.IsMaterialKeyDown();
    if (down && !material_key_held_) host.ToggleMaterialEditor();
    material_key_held_ = down;
    if (host.IsMainWindowMinimised()) return;
    host.RecalcLayout();
    if (!redraw_.Tick(now_ms, host.IsAnimating())) return;
  }
  if (host.IsReady()) {
    host.CheckDevice();
    if (host.HasRenderWindow()) host.RenderFrame();
  }
}
