// A widget that a device can present into, for windows built from widgets. It holds a
// QtPresentWindow filling it; input events that reach that window are handed to the
// widget, so the widget sees the mouse, wheel and keys as usual.
#pragma once

#include <QWidget>

#include "render/device/d3d8_window.h"

class QtPresentWindow;

class QtPresentWidget : public QWidget, public D3DPresentWindow {
 public:
  explicit QtPresentWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~QtPresentWidget() override;

  bool MakeContextCurrent() override;
  bool IsContextCurrent() const override;
  unsigned int DefaultFramebuffer() const override;
  void SwapBuffers() override;
  void GetClientSize(int* width, int* height) const override;

  QtPresentWindow* presentWindow() const { return window_; }

 private:
  QtPresentWindow* window_;
};
