/*
 * Passes keyboard and mouse events to a callback before normal widget handling, and ties Escape
 * and closing to the way back to windowed presentation.
 */
#include "editor/main_frame_fullscreen.h"

#include <QKeyEvent>

#include "render/framework/framework_hooks.h"
#include "render/framework/render_framework.h"

CFullscreenWnd::CFullscreenWnd(QWidget* owner, std::function<void(QEvent*)> forward)
    : GlRenderWidget(owner), forward_(std::move(forward)) {
  SetSwapInterval(1);
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setObjectName("fullsc");
  setWindowTitle("fullsc");
  setGeometry(0, 0, 1600, 1200);
}

// The m_windowed test lets callers run this in either mode; when already windowed,
// SwitchFullscreen is not called.
void SwitchToWindowed() {
  CRenderFramework* framework = CRenderFramework::Instance();
  if (framework && !framework->m_windowed) framework->SwitchFullscreen();
}

bool CFullscreenWnd::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      if (forward_) forward_(event);
      break;
    default:
      break;
  }
  // Presentation returns to the window before the exit is requested. Escape acts on release, after
  // that release has also been forwarded.
  if (event->type() == QEvent::Close) {
    SwitchToWindowed();
    framework::RequestSaverExit();
  } else if (event->type() == QEvent::KeyRelease &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    SwitchToWindowed();
  }
  return GlRenderWidget::event(event);
}
