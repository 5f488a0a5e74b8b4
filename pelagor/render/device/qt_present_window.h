// A Qt window that a device can present into: it owns a GL 3.3 core context that the
// device draws with. Embed it in widgets with QWidget::createWindowContainer; derive
// from it to handle the window's events.
#pragma once

#include <QWindow>

#include "render/device/d3d8_window.h"

class QOpenGLContext;

class QtPresentWindow : public QWindow, public D3DPresentWindow {
 public:
  explicit QtPresentWindow(QWindow* parent = nullptr);
  ~QtPresentWindow() override;

  bool MakeContextCurrent() override;
  bool IsContextCurrent() const override;
  unsigned int DefaultFramebuffer() const override;
  void SwapBuffers() override;
  void GetClientSize(int* width, int* height) const override;

  QOpenGLContext* context() const { return context_; }

 private:
  QOpenGLContext* context_ = nullptr;
};
