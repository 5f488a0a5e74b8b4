/*
 * Gives a QWindow a double-buffered core-profile GL surface and a context of its own.
 * MakeContextCurrent creates the context on first use; until that succeeds, the other methods
 * report no current context and framebuffer 0, and a swap does nothing.
 */
#include "render/device/qt_present_window.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace {

QSurfaceFormat CoreFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(3, 3);
  f.setProfile(QSurfaceFormat::CoreProfile);
  f.setDepthBufferSize(0);  // the device draws into its own buffers
  f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  return f;
}

}  // namespace

QtPresentWindow::QtPresentWindow(QWindow* parent) : QWindow(parent) {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(CoreFormat());
}

QtPresentWindow::~QtPresentWindow() {
  // Released only if it is this window's context, so another one that is current stays so.
  if (context_ && QOpenGLContext::currentContext() == context_) context_->doneCurrent();
  delete context_;
}

bool QtPresentWindow::MakeContextCurrent() {
  // The platform window has to exist before a context can be made current on it.
  if (!handle()) create();
  if (!context_) {
    context_ = new QOpenGLContext;
    context_->setFormat(format());
    if (!context_->create()) {
      // Dropping the failed object lets the next call try again.
      delete context_;
      context_ = nullptr;
      return false;
    }
  }
  return context_->makeCurrent(this);
}

bool QtPresentWindow::IsContextCurrent() const {
  // The surface is compared too, since a context can be current on another window.
  return context_ && QOpenGLContext::currentContext() == context_ && context_->surface() == this;
}

unsigned int QtPresentWindow::DefaultFramebuffer() const {
  return context_ ? context_->defaultFramebufferObject() : 0;
}

void QtPresentWindow::SwapBuffers() {
  if (context_ && isExposed()) context_->swapBuffers(this);
}

void QtPresentWindow::GetClientSize(int* width, int* height) const {
  qreal ratio = devicePixelRatio();
  if (width) *width = static_cast<int>(size().width() * ratio);
  if (height) *height = static_cast<int>(size().height() * ratio);
}
