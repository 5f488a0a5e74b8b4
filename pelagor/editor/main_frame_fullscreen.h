// The editor's fullscreen window "fullsc": the window the device presents into while it
// runs fullscreen. What reaches it goes on to the 3D view as if it had reached the view;
// Escape returns to windowed presentation, closing it ends the program.
#pragma once

#include <functional>

#include "saver/app/gl_render_widget.h"

class CFullscreenWnd : public GlRenderWidget {
 public:
  // forward: hands an input event to the 3D view.
  CFullscreenWnd(QWidget* owner, std::function<void(QEvent*)> forward);

 protected:
  bool event(QEvent* event) override;

 private:
  std::function<void(QEvent*)> forward_;
};

// Back to windowed presentation when the device runs fullscreen.
void SwitchToWindowed();
