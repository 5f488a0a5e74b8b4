// Ending the program from outside its windows: the desktop session, and the signals to end.
#include <QThread>
#include <cstdlib>

#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

bool TForm1::session_end_requested(bool may_ask) {
  if (!may_ask) {
    end_without_question();
    return true;
  }
  // as Exit: the unsaved-changes question, and No keeps the window and the list
  quit_requested_ = true;
  return close();
}

void TForm1::end_without_question() {
  if (ending_) return;
  ending_ = true;
  // Before the first show has read the settings files, writing them would put the defaults
  // over the user's settings.
  if (!first_show_pending_) write_settings_files();
  // Inside a dialog's loop the command that opened it would go on with an answer nobody gave:
  // the program ends here, with the settings written and the list file as it was.
  if (QThread::currentThread()->loopLevel() > 1) std::_Exit(0);
  emit program_ends();
}

}  // namespace kelvbook
