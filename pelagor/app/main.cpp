// pelagor: the scene editor, or the screen-saver player when the program file
// carries the player mark or "/f" names a file with a data pack.
#include <QApplication>
#include <QIcon>
#include <string>
#include <vector>

#include "app/program_hooks.h"
#include "app/program_parts.h"
#include "engine/datapack/private_temp_folder.h"
#include "saver/app/ready_notice.h"
#include "saver/app/stop_request.h"
#include "saver/music/music_player.h"

int main(int argc, char** argv) {
  // A saver may be told to stop in its first moments: it then ends where it stands, as asked.
  CatchStopRequests();
  TakeReadyDescriptor();
  QApplication qt(argc, argv);
  qt.setApplicationName("Pelagor 3D");
  // the icon of every window, for the window manager and the task bar
  QApplication::setWindowIcon(QIcon(":/pelagor/pelagor.png"));

  ProgramParts parts;
  InstallProgramHooks(parts);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!parts.app.InitInstance(parts.host, arguments)) {
    DeleteTempFiles();
    return StopRequested() ? 0 : 1;
  }
  int result = 0;
  if (parts.main_window) {  // a road without a window ends at once
    NotifyReadyWhenShown(parts.main_window);
    result = qt.exec();
  }
  parts.app.ExitInstance();
  parts.app.ShutdownScene();
  DeleteTempFiles();
  ShutdownMusic();
  return result;
}
