/*
 * Embeds a native GL window in a widget and passes the presentation calls on to it. Mouse, wheel,
 * key and context menu events that reach the window are sent again to the widget. The window holds
 * the context and does the swap, while the client size comes from the widget itself.
 */
#include "render/device/qt_present_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "render/device/qt_present_window.h"

namespace {

// Hands the window's input events to the widget around it.
class ForwardingWindow : public QtPresentWindow {
 public:
  explicit ForwardingWindow(QWidget* target) : target_(target) {}

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ContextMenu:
        // Delivery is synchronous, so the event is still alive, and the widget's answer becomes
        // the window's.
        return QCoreApplication::sendEvent(target_, e);
      default:
        return QtPresentWindow::event(e);
    }
  }

 private:
  QWidget* target_;
};

}  // namespace

QtPresentWidget::QtPresentWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(new ForwardingWindow(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* container = QWidget::createWindowContainer(window_, this);
  // Focus is left to the outer widget, where the keys are to arrive.
  container->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(container);
  // Without tracking, Qt drops moves made with no button held, forwarded ones included.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

QtPresentWidget::~QtPresentWidget() = default;  // the container owns the window

bool QtPresentWidget::MakeContextCurrent() { return window_->MakeContextCurrent(); }
bool QtPresentWidget::IsContextCurrent() const { return window_->IsContextCurrent(); }
unsigned int QtPresentWidget::DefaultFramebuffer() const { return window_->DefaultFramebuffer(); }
void QtPresentWidget::SwapBuffers() { window_->SwapBuffers(); }

void QtPresentWidget::GetClientSize(int* width, int* height) const {
  // Qt sizes are device-independent: 400 by 300 at ratio 1.5 reports 600 by 450 pixels.
  qreal ratio = devicePixelRatioF();
  if (width) *width = static_cast<int>(size().width() * ratio);
  if (height) *height = static_cast<int>(size().height() * ratio);
}
