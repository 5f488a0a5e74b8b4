// The saver's full-screen window as it stands for now: any key, any mouse button and any
// request to close the window (Alt+F4, the window manager's close) end the program through
// the saver's exit road. The render framework swallows close requests of its render window;
// this window takes its own first, through an application-wide filter.
#pragma once

#include "saver/app/gl_render_widget.h"

class SaverWindow : public GlRenderWidget {
 public:
  SaverWindow();
  ~SaverWindow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};
