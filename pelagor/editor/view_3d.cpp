/*
 * Connects Qt's events to the one process-wide navigation object and carries that object's
 * requests back to the cursor, screen, mouse grab and focus. An event enters at C3DViewDlg::event,
 * is translated by PreTranslateMessage into key codes or a MouseState, and only then gets the
 * widget's normal handling. The platform and the navigation are function-local statics,
 * independent of the widget's lifetime; they find the view through g_view, and the calls that need
 * a view do nothing without one. The constructor installs two scene hooks that the destructor
 * replaces with inert ones.
 */
#include "editor/view_3d.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include "editor/view_3d_caps_lock.h"
#include "render/framework/render_framework.h"
#include "engine/scene/scene_hooks.h"

namespace {

// Turns null by itself when the widget is destroyed, but still holds the view while the body of
// ~C3DViewDlg runs, which is what the comparison there relies on.
QPointer<C3DViewDlg> g_view;

// The window system behind the navigation: the Qt cursor, the primary screen and the one
// 3D view with the host it sits in.
class QtViewPlatform : public ViewPlatform {
 public:
  void CursorPos(int* x, int* y) override {
    const QPoint p = QCursor::pos();
    *x = p.x();
    *y = p.y();
  }
  void SetCursorPos(int x, int y) override { QCursor::setPos(x, y); }
  void ScreenSize(int* width, int* height) override {
    // Without a primary screen the size is 0 x 0, which makes the navigation's screen centre (0,
    // 0).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(0, 0);
    *width = size.width();
    *height = size.height();
  }
  void HideCursorShape() override {
    if (!g_view) return;
    saved_shape_ = g_view->cursor();
    g_view->setCursor(Qt::BlankCursor);
  }
  void RestoreCursorShape() override {
    if (g_view) g_view->setCursor(saved_shape_);
  }
  // The cursor display count: the cursor is hidden while the count is below 0.
  void ShowCursor(bool show) override {
    // Qt stacks override cursors, so one is pushed or popped only when the count crosses zero.
    // From 0, two hides give -2 with a single push, and it takes two shows to reach 0 and pop it.
    const bool hidden = display_count_ < 0;
    display_count_ += show ? 1 : -1;
    if (!hidden && display_count_ < 0) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    if (hidden && display_count_ >= 0) QGuiApplication::restoreOverrideCursor();
  }
  void RunRecentreTimer(bool run) override {
    // Made on the first call, with the application as parent and therefore as owner; the QPointer
    // keeps this static object from holding a dangling timer after the application is gone.
    if (!timer_) {
      timer_ = new QTimer(QCoreApplication::instance());
      timer_->setObjectName("recentreTimer");
      QObject::connect(timer_, &QTimer::timeout,
                       [] { TheViewNavigation().RecentreCursorTimer(); });
    }
    // Starting an active QTimer restarts its interval, so a running one is left alone.
    if (!run)
      timer_->stop();
    else if (!timer_->isActive())
      timer_->start(1);
  }
  void CaptureMouse(bool on) override {
    if (!g_view) return;
    if (on)
      g_view->grabMouse();
    else
      g_view->releaseMouse();
  }
  void FocusView() override {
    if (!g_view) return;
    // The host is focused last and so ends up with the keyboard; its key events still reach the
    // navigation through CViewHostWnd::event.
    g_view->setFocus();
    if (QWidget* host = g_view->parentWidget()) host->setFocus();
  }
  // Held, or locked on as the X server says; where it cannot tell, as the key presses
  // seen since the start toggled it.
  bool CapsLock() override {
    if (caps_held_) return true;
    const int locked = SystemCapsLockState();
    return locked >= 0 ? locked == 1 : caps_toggled_;
  }

  // Caps Lock as its key messages show it: each press toggles, and it counts while held.
  void NoteKey(const QKeyEvent& event) {
    // Auto-repeat delivers further presses while the key is down, and each would flip the toggle
    // again.
    if (event.key() != Qt::Key_CapsLock || event.isAutoRepeat()) return;
    if (event.type() == QEvent::KeyPress) {
      caps_toggled_ = !caps_toggled_;
      caps_held_ = true;
    } else {
      caps_held_ = false;
    }
  }

 private:
  QCursor saved_shape_;
  QPointer<QTimer> timer_;
  int display_count_ = 0;
  bool caps_toggled_ = false;
  bool caps_held_ = false;
};

// The navigation, the caps_lock hook and PreTranslateMessage must share this one instance, because
// the Caps Lock state noted from key events lives in it.
QtViewPlatform& ThePlatform() {
  static QtViewPlatform platform;
  return platform;
}

// Reads buttons(), the set held down, because button() is Qt::NoButton for a move event.
MouseState MouseStateOf(const QMouseEvent& event) {
  MouseState state;
  state.left = (event.buttons() & Qt::LeftButton) != 0;
  state.right = (event.buttons() & Qt::RightButton) != 0;
  state.shift = (event.modifiers() & Qt::ShiftModifier) != 0;
  state.control = (event.modifiers() & Qt::ControlModifier) != 0;
  return state;
}

}  // namespace

// The navigation keeps a reference to the platform. ThePlatform() finishes first during
// construction, so the platform is also destroyed after the navigation.
ViewNavigation& TheViewNavigation() {
  static ViewNavigation navigation(ThePlatform(), EditorTransport());
  return navigation;
}

C3DViewDlg* The3DView() { return g_view.data(); }

// Returned by reference so that it can be replaced, even by an empty function; callers therefore
// test it before the call.
std::function<void(int, int)>& BackBufferResizer() {
  static std::function<void(int, int)> resize = [](int width, int height) {
    if (CRenderFramework* framework = CRenderFramework::Instance())
      framework->ResizeBackBuffer(width, height);
  };
  return resize;
}

int VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  switch (key) {
    case Qt::Key_Left:
      return vk::kLeft;
    case Qt::Key_Right:
      return vk::kRight;
    case Qt::Key_Up:
      return vk::kUp;
    case Qt::Key_Down:
      return vk::kDown;
    case Qt::Key_CapsLock:
      return vk::kCapital;
    default:
      break;
  }
  // Digit 5 gives 0x65 (kNumpad0 + 5) from the keypad but 0x35 ('5') from the main row, which lets
  // the navigation turn or move with one and set a step with the other.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? vk::kNumpad0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (!keypad) return 0;
  if (key == Qt::Key_Plus) return vk::kAdd;
  if (key == Qt::Key_Minus) return vk::kSubtract;
  // Some keyboard layouts put a comma on the keypad's decimal key.
  if (key == Qt::Key_Period || key == Qt::Key_Comma) return vk::kDecimal;
  return 0;
}

C3DViewDlg::C3DViewDlg(QWidget* parent) : GlRenderWidget(parent) {
  SetSwapInterval(1);
  setObjectName(QString::number(kTemplate));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  g_view = this;
  SceneEditorHooks& editor = TheSceneHooks().editor;
  editor.cursor_in_view = [](int* x, int* y) {
    C3DViewDlg* view = The3DView();
    if (!view) return false;
    // Qt maps in logical pixels, while the hook reports device pixels: (100, 50) at a ratio of 1.5
    // becomes (150, 75).
    const QPointF p = view->mapFromGlobal(QCursor::pos()) * view->devicePixelRatioF();
    *x = static_cast<int>(p.x());
    *y = static_cast<int>(p.y());
    return true;
  };
  editor.caps_lock = [] { return ThePlatform().CapsLock(); };
}

C3DViewDlg::~C3DViewDlg() {
  // If a newer view has taken over g_view, the hooks belong to it and stay as they are.
  if (g_view == this) {
    SceneEditorHooks& editor = TheSceneHooks().editor;
    editor.cursor_in_view = [](int*, int*) { return false; };
    editor.caps_lock = [] { return false; };
  }
}

bool C3DViewDlg::PreTranslateMessage(QEvent* event) {
  ViewNavigation& navigation = TheViewNavigation();
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      ThePlatform().NoteKey(key);
      const int code = VirtualKeyOf(key);
      if (!code) break;
      // Repeated presses are passed on, so holding keypad + goes on scaling.
      if (event->type() == QEvent::KeyPress) {
        navigation.KeyDown(code);
      } else if (!key.isAutoRepeat()) {
        // A held key repeats its presses only; its release comes once.
        navigation.KeyUp(code);
      }
      break;
    }
    case QEvent::MouseMove:
      navigation.MouseMove(MouseStateOf(*static_cast<QMouseEvent*>(event)));
      break;
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it has to start a drag as well.
    case QEvent::MouseButtonDblClick: {
      const auto& mouse = *static_cast<QMouseEvent*>(event);
      if (mouse.button() == Qt::LeftButton || mouse.button() == Qt::RightButton)
        navigation.ButtonDown(mouse.button() == Qt::RightButton, MouseStateOf(mouse));
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto& mouse = *static_cast<QMouseEvent*>(event);
      if (mouse.button() == Qt::LeftButton || mouse.button() == Qt::RightButton)
        navigation.ButtonUp(mouse.button() == Qt::RightButton);
      break;
    }
    default:
      break;
  }
  return false;
}

bool C3DViewDlg::event(QEvent* event) {
  PreTranslateMessage(event);
  return GlRenderWidget::event(event);
}

void C3DViewDlg::resizeEvent(QResizeEvent* event) {
  GlRenderWidget::resizeEvent(event);
  int width = 0, height = 0;
  GetClientSize(&width, &height);
  if (BackBufferResizer()) BackBufferResizer()(width, height);
}

// An ignored event would propagate to the host, whose event() feeds the same navigation: one
// keypad + would then scale by 1.03 twice. Double clicks are covered too, as QWidget's default
// handler for them calls mousePressEvent.
void C3DViewDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }
void C3DViewDlg::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void C3DViewDlg::mousePressEvent(QMouseEvent* event) { event->accept(); }
void C3DViewDlg::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void C3DViewDlg::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
