// The about box and the tip of the day of the main form.
#include <QEvent>
#include <QScreen>
#include <QTimer>

#include "kelvbook/ui/main_form/credits.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/tip_window.h"
#include "kelvbook/ui/widgets/pages.h"

namespace kelvbook {

void TForm1::About1Click() {
  if (!about) return;
  // centred on the main form
  QRect r = about->frameGeometry();
  r.moveCenter(frameGeometry().center());
  about->move(r.topLeft());
  setEnabled(false);
  about->show();
  about->raise();
}

void TForm1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    // after the activation has been handled, so that the tip window opens over the form
    QTimer::singleShot(0, this, &TForm1::FormActivate);
  // back from a dialog that disabled the window (which took the keyboard from every control):
  // the keyboard goes to the page in front, before the window is active again
  if (e->type() == QEvent::EnabledChange && isEnabled() && !focusWidget()) focus_front_page(page_area);
}

void TForm1::FormActivate() {
  if (!show_tips_) return;
  show_tips_ = false;
  // the list named on the command line opens first, so that the tip shows over it
  first_show_list();
  show_tip_window();
}

void TForm1::show_tip_window() {
  tip_window w(tip_of_day_, settings_.options().tip, this);
  w.exec();
  settings_.set_option(&settings::options_values::tip, w.show_on_startup());
}

}  // namespace kelvbook
