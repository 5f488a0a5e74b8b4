// pelagor: the scene editor, or the screen-saver player when the program file
// carries the player mark or "/f" names a file with a data pack.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "framework_hooks.h"
#include "saver/app/app_state.h"
#include "saver/app/gl_render_widget.h"
#include "saver/app/scene_app.h"
#include "saver/app/system_start_up_host.h"

namespace {

// The saver's full-screen window; any key or button ends the saver.
class SaverWindow : public GlRenderWidget {
 public:
  SaverWindow() {
    setWindowTitle("VSTL");
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::BlankCursor);
  }

 protected:
  void keyPressEvent(QKeyEvent*) override { close(); }
  void mousePressEvent(QMouseEvent*) override { close(); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  qt.setApplicationName("Pelagor 3D");
  CSceneApp app;
  app.SetPresentWindowLookup(PresentWindowOf);
  // Ending the program may be asked before the loop runs (a failed device in
  // the saver): the request waits in the queue for the loop.
  framework::SetRequestSaverExitFn([] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  });

  SystemStartUpHost host;
  QWidget* main_window = nullptr;
  host.editor_road = [&] {
    auto* frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle("Pelagor 3D");
    auto* view = new GlRenderWidget;
    view->setMinimumSize(100, 100);
    frame->setCentralWidget(view);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    main_window = frame;
    app.m_renderWindow = view;
    app.m_windowedRenderWindow = view;
    app.CreateWindowAndDevice();
    return true;
  };
  host.show_saver = [&](const std::uint8_t*, int) -> unsigned long {
    auto* window = new SaverWindow;
    window->showFullScreen();
    main_window = window;
    app.m_renderWindow = window;
    app.m_fullscreenRenderWindow = window;
    app.CreateWindowAndDevice();
    return static_cast<unsigned long>(window->winId());
  };

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!app.InitInstance(host, arguments)) return 1;
  int result = 0;
  if (main_window) result = qt.exec();  // a road without a window ends at once
  app.ExitInstance();
  app.ShutdownScene();
  return result;
}
