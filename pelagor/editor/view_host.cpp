/*
 * Hosts the 3D view in a frame, sizes and centres it, and forwards the frame's own input to the
 * view's navigation. Create3DView and each resize go through Layout, which places the view and
 * passes the same size to BackBufferResizer, even while no view exists.
 */
#include "editor/view_host.h"

#include <QEvent>
#include <QPalette>
#include <QResizeEvent>

#include "editor/main_frame.h"
#include "editor/view_3d.h"

// A host of 1000 x 600 is too wide, so the width becomes 800 and the result is 784 x 588; 600 x
// 600 is too tall and gives 588 x 441. A zero height skips both divisions and falls to the
// minimum, which comes out as 39 x 29 after the factor and can exceed a tiny host.
ViewSize ViewSizeForHost(int width, int height) {
  constexpr float kAspect = 1.3333334f;
  float w = static_cast<float>(width), h = static_cast<float>(height);
  if (h > 0.0f && w / h > kAspect) {
    w = h * kAspect;
  } else if (h > 0.0f && w / h < kAspect) {
    h = w * 0.75f;
  }
  if (w < 40.0f || h < 30.0f) {
    w = 40.0f;
    h = 30.0f;
  }
  return {static_cast<int>(w * 0.98f), static_cast<int>(h * 0.98f)};
}

CViewHostWnd::CViewHostWnd(QWidget* parent) : QFrame(parent) {
  setObjectName(QString::number(kId));
  // The client edge of the window class, and its background: the menu colour.
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

C3DViewDlg* CViewHostWnd::Create3DView() {
  if (!view_) {
    view_ = new C3DViewDlg(this);
    // Placed before it is shown, so it first appears at its final size. The explicit show() is
    // needed because a child added to a visible parent stays hidden.
    Layout();
    view_->show();
  }
  return view_.data();
}

C3DViewDlg* CViewHostWnd::View() const { return view_.data(); }

bool CViewHostWnd::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      // The view's navigation first; then the base handling, and the message stops here.
      if (view_) view_->PreTranslateMessage(event);
      QFrame::event(event);
      // QWidget's default handlers ignore these events, which would send them on to the host's
      // parent; accepting afterwards overrides that.
      event->accept();
      return true;
    default:
      return QFrame::event(event);
  }
}

void CViewHostWnd::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Layout();
}

void CViewHostWnd::Layout() {
  const ViewSize size = ViewSizeForHost(width(), height());
  if (view_) {
    const QRect client = contentsRect();
    view_->setGeometry(client.x() + (client.width() - size.width) / 2,
                       client.y() + (client.height() - size.height) / 2, size.width, size.height);
  }
  if (BackBufferResizer()) BackBufferResizer()(size.width, size.height);
}

void AddViewMakers(FrameWindowMakers& makers) {
  makers.view_host = [](QWidget* parent) -> QWidget* { return new CViewHostWnd(parent); };
  makers.view_3d = [](QWidget* parent) -> QWidget* {
    // A parent that is null or of another type yields no view, so the host has to be made first.
    auto* host = dynamic_cast<CViewHostWnd*>(parent);
    return host ? host->Create3DView() : nullptr;
  };
}
