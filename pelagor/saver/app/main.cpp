// pelagor: the scene editor, or the screen-saver player when the program file
// carries the player mark or "/f" names a file with a data pack.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>
#include <string>
#include <vector>

#include "saver/app/app_state.h"
#include "saver/app/command_line.h"
#include "saver/app/start_up.h"
#include "saver/app/system_start_up_host.h"

namespace {

// The saver's full-screen window; any key or button ends the saver.
class SaverWindow : public QWidget {
 public:
  SaverWindow() {
    setWindowTitle("VSTL");
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    setCursor(Qt::BlankCursor);
  }

 protected:
  void keyPressEvent(QKeyEvent*) override { close(); }
  void mousePressEvent(QMouseEvent*) override { close(); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Pelagor 3D");

  std::vector<std::string> arguments(argv + 1, argv + argc);
  SystemStartUpHost host;
  QWidget* main_window = nullptr;
  host.editor_road = [&main_window] {
    auto* frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle("Pelagor 3D");
    frame->setCentralWidget(new QWidget);
    frame->showMaximized();
    main_window = frame;
    return true;
  };
  host.show_saver = [&main_window](const std::uint8_t*, int) -> unsigned long {
    auto* window = new SaverWindow;
    window->showFullScreen();
    main_window = window;
    return static_cast<unsigned long>(window->winId());
  };

  if (!RunStartUp(host, TheAppState(), BuildCommandLine(arguments))) return 1;
  if (!main_window) return 0;  // the road made no window: the loop ends at once
  return app.exec();
}
