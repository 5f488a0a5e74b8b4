// A render window the device presents into: a native child window with its
// own GL 3.3 core context. Qt does not paint over it; the device draws and
// swaps.
#pragma once

#include <QWidget>
#include <memory>

#include "render/device/d3d8_window.h"

class QOpenGLContext;

class GlRenderWidget : public QWidget, public D3DPresentWindow {
 public:
  explicit GlRenderWidget(QWidget* parent = nullptr);
  ~GlRenderWidget() override;

  bool MakeContextCurrent() override;
  bool IsContextCurrent() const override;
  unsigned int DefaultFramebuffer() const override { return 0; }
  void SwapBuffers() override;
  void GetClientSize(int* width, int* height) const override;

  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  // The swap interval the context asks for when it is made: 0 swaps at once, 1 waits for the
  // screen's refresh where the driver honours it.
  void SetSwapInterval(int interval) { swapInterval_ = interval; }

 private:
  bool EnsureContext();
  std::unique_ptr<QOpenGLContext> context_;
  int swapInterval_ = 0;
};

// The window a device presents into: the widget when it is a render widget
// whose context can be made; otherwise none, and the device draws off-screen
// (a display that offers no GL for windows still runs the program).
D3DPresentWindow* PresentWindowOf(QWidget* widget);
