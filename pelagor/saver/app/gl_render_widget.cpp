/*
 * Gives a widget its own native window and a GL context that is made on first use, not in the
 * constructor. Making the context current, which PresentWindowOf also does, creates it if needed;
 * swapping never creates one.
 */
#include "saver/app/gl_render_widget.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

GlRenderWidget::GlRenderWidget(QWidget* parent) : QWidget(parent) {
  // The native window must exist before windowHandle() is asked for below. The other attributes,
  // with the null paint engine, keep Qt's own painting out.
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  if (QWindow* window = windowHandle()) window->setSurfaceType(QSurface::OpenGLSurface);
}

GlRenderWidget::~GlRenderWidget() {
  // Released here, while the context still exists; members are destroyed after this body.
  if (context_) context_->doneCurrent();
}

bool GlRenderWidget::EnsureContext() {
  if (context_) return true;
  QWindow* window = windowHandle();
  if (!window) return false;
  QSurfaceFormat format;
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  format.setSwapInterval(swapInterval_);
  window->setFormat(format);
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(format);
  // On failure context_ stays empty, so the next call tries again.
  if (!context->create()) return false;
  context_ = std::move(context);
  return true;
}

bool GlRenderWidget::MakeContextCurrent() {
  if (!EnsureContext()) return false;
  return context_->makeCurrent(windowHandle());
}

bool GlRenderWidget::IsContextCurrent() const {
  return context_ && QOpenGLContext::currentContext() == context_.get();
}

void GlRenderWidget::SwapBuffers() {
  // A window that is not exposed has nothing to show, so the swap is skipped.
  if (context_ && windowHandle() && windowHandle()->isExposed())
    context_->swapBuffers(windowHandle());
}

// Widget sizes are in logical units and GL needs pixels: 800 at a ratio of 1.5 gives 1200.
void GlRenderWidget::GetClientSize(int* width, int* height) const {
  const qreal ratio = devicePixelRatioF();
  *width = static_cast<int>(this->width() * ratio);
  *height = static_cast<int>(this->height() * ratio);
}

// A null widget fails the cast and gives null too. On success the context is left current.
D3DPresentWindow* PresentWindowOf(QWidget* widget) {
  auto* render = dynamic_cast<GlRenderWidget*>(widget);
  if (!render || !render->MakeContextCurrent()) return nullptr;
  return render;
}
