/*
 * Greys a button by swapping its icon instead of disabling it, so Qt still emits clicked; the
 * handler set up in the constructor passes that on as activated only while the button is not
 * greyed.
 */
#include "kelvbook/ui/main_form/speed_button.h"

namespace kelvbook {

TJvSpeedButton::TJvSpeedButton(const QString& name, const QString& hint, const QIcon& available, const QIcon& greyed,
                               QWidget* parent)
    : QToolButton(parent), available_(available), greyed_icon_(greyed) {
  setObjectName(name);
  setToolTip(hint);
  setAutoRaise(true);
  // like the menu entry it stands for, it never holds the keyboard
  setFocusPolicy(Qt::NoFocus);
  setIcon(available_);
  setIconSize(QSize(24, 24));
  setProperty("greyed", false);
  connect(this, &QToolButton::clicked, this, [this] {
    if (!greyed_) emit activated();
  });
}

void TJvSpeedButton::set_greyed(bool greyed) {
  greyed_ = greyed;
  // The property repeats greyed_, so the two must change together.
  setProperty("greyed", greyed);
  setIcon(greyed ? greyed_icon_ : available_);
}

}  // namespace kelvbook
