#include "editor/main_frame_hooks.h"

#include "editor/main_frame.h"
#include "saver/app/scene_app_hooks.h"

void ConnectFrameHooks(SceneAppHooks& hooks) {
  hooks.main_window_minimised = [] {
    const CMainFrame* frame = MainFrame();
    return frame && frame->isMinimized();
  };
  hooks.material_key_down = [] {
    CMainFrame* frame = MainFrame();
    return frame && frame->MaterialKeyDown();
  };
  hooks.toggle_material_editor = [] {
    CMainFrame* frame = MainFrame();
    if (frame && frame->m_materialEditor)
      frame->m_materialEditor->setVisible(frame->m_materialEditor->isHidden());
  };
  // Qt lays the bars out by itself; a repaint keeps them fresh while the view draws.
  hooks.recalc_layout = [] {};
}
