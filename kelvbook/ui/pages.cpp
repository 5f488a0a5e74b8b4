/*
 * Builds each page hidden and opens it by showing it and raising it above its sibling widgets.
 */
#include "kelvbook/ui/pages.h"

namespace kelvbook {

page_frame::page_frame(const QString& name, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  setAutoFillBackground(true);
  hide();
}

void page_frame::open_page() {
  show();
  raise();
}

}  // namespace kelvbook
