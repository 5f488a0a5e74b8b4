#pragma once
// The program's four forms, created in this order: the main form, the options dialog,
// the layout options window and the about box. Destroyed in reverse order.
#include <QStringList>
#include <memory>

#include "kelvbook/ui/main.h"

namespace kelvbook {

class Tdisplay_options;
class TlayoutOptionsFrame;
class Tabout;

struct program_forms {
  explicit program_forms(startup_setup setup);
  ~program_forms();
  program_forms(const program_forms&) = delete;
  program_forms& operator=(const program_forms&) = delete;

  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<Tdisplay_options> display_options;
  std::unique_ptr<TlayoutOptionsFrame> layoutOptionsFrame;
  std::unique_ptr<Tabout> about;
  QStringList creation_order;  // object names, as the forms were created
};

// What the program gives the application before its first window: its name and the window
// icon that the tray, the window manager and the task bar show.
void set_up_application();

// The program: creates the forms, shows the main form and runs the message loop until
// the main form closes. Failures that escape are shown in a message box.
int run_program(int argc, char** argv);

}  // namespace kelvbook
