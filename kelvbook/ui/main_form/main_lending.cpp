// The lending utility as the main form opens it: the menu entry, the overdue note, and what
// the form does when a lending was stored.
#include "kelvbook/ui/lending/desktop_alert.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/lending/lending_utility.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

void TForm1::connect_lending() {
  lending_ = new lending_utility(series_owner_, *lending1, this);
  connect(lending_, &lending_utility::list_changed, this, [this] {
    commands_list_changed();
    list_modified_ = true;
  });
}

void TForm1::Lendingutility1Click() {
  if (!list_open_) return;
  lending_->open();
}

void TForm1::JvDesktopAlert1MessageClick() {
  Lendingutility1Click();
  JvDesktopAlert1->hide();
}

void TForm1::lending1JvXPButton1Click() { lending_->JvXPButton1Click(); }

void TForm1::lending1JvXPToolButton1Click() { lending_->JvXPToolButton1Click(); }

}  // namespace kelvbook
