/*
 * Translates Qt's events and a timer into calls on the saver's input rules and its camera sway. A
 * close request is caught in eventFilter before the window sees it; other events reach event(),
 * which reports them as plain messages, except key presses, mouse moves and button presses, which
 * the handlers report themselves. ShowSaver starts the timer, so the sway stands still until the
 * window is shown.
 */
#include "saver/app/saver_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "saver/app/x11_windows.h"

int SaverVirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  // Keypad digits have codes of their own: 5 on the keypad gives kNumpad0 + 5, on the main row
  // '5'. Keypad keys not matched here, such as the arrows, fall through to the common mapping
  // below.
  if (event.modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::kNumpad0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk:
        return vk::kMultiply;
      case Qt::Key_Plus:
        return vk::kAdd;
      case Qt::Key_Minus:
        return vk::kSubtract;
      default:
        break;
    }
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  switch (key) {
    case Qt::Key_Space:
      return vk::kSpace;
    case Qt::Key_Left:
      return vk::kLeft;
    case Qt::Key_Right:
      return vk::kRight;
    case Qt::Key_F1:
      return vk::kF1;
    default:
      return vk::kOther;
  }
}

SaverWindow::SaverWindow(unsigned long parent) : parent_id_(parent) {
  // A number that names no existing window leaves parent_window_ null, and the saver takes the
  // whole screen instead.
  if (parent_id_ != 0 && ForeignWindowExists(parent_id_))
    parent_window_ = QWindow::fromWinId(parent_id_);
  setWindowTitle(kTitle);
  if (!parent_window_)
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setCursor(Qt::BlankCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports mouse moves only while a button is held down.
  setMouseTracking(true);
  // Application filters see an event before the filters of the window itself.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

SaverWindow::~SaverWindow() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  if (parent_window_) {
    // A QWindow deletes its child windows with it, so this window's handle is detached before the
    // parent's wrapper, which this object owns, is deleted.
    if (windowHandle()) windowHandle()->setParent(nullptr);
    delete parent_window_;
  }
}

void SaverWindow::ShowSaver() {
  if (parent_window_) {
    // A native child of the given window, filling it.
    winId();
    // The handle exists only because winId() has just made Qt create the native window; before
    // that call windowHandle() could be null.
    windowHandle()->setParent(parent_window_);
    QSize size = ForeignWindowSize(parent_id_);
    if (size.isEmpty()) size = parent_window_->geometry().size();
    setGeometry(QRect(QPoint(0, 0), size));
    show();
  } else {
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    showFullScreen();
    raise();
    activateWindow();
  }
  timer_.start(SaverFrameTimer::kPeriodMs);
}

void SaverWindow::Tick() {
  keys_.OnMessage();
  // The sway changes the host's row and StoreRow writes that change back, so the store must follow
  // the tick.
  sway_.Tick(sway_host_);
  sway_host_.StoreRow();
}

bool SaverWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
      break;  // their handlers count them
    default:
      keys_.OnMessage();
      break;
  }
  return GlRenderWidget::event(event);
}

bool SaverWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::Close) {
    // Ignoring the event and returning true ends its delivery here, so the close request goes to
    // the input rules and not to the window. Close events of other widgets pass, as the filter
    // sees the whole application.
    event->ignore();
    keys_.OnClose();
    return true;
  }
  return false;
}

void SaverWindow::keyPressEvent(QKeyEvent* event) {
  event->accept();
  keys_.OnKeyDown(SaverVirtualKey(*event));
}

void SaverWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) keys_.OnButtonDown();
}

void SaverWindow::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Screen coordinates, so the position does not depend on where the window lies.
  const QPoint p = event->globalPosition().toPoint();
  keys_.OnMouseMove(p.x(), p.y());
}
