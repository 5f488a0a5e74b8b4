/*
 * Shows the held colour as the button's background and opens a colour dialog on a click.
 * value_changed() follows a user's pick but not set_value(), so code can set the colour without an
 * echo.
 */
#include "kelvbook/ui/options/colour_choice.h"

#include <QColorDialog>

#include "kelvbook/ui/widgets/tcolor.h"

namespace kelvbook {

colour_choice::colour_choice(const QString& name, int value, QWidget* parent) : QToolButton(parent), value_(value) {
  setObjectName(name);
  setFixedSize(40, 20);
  set_value(value);
  connect(this, &QToolButton::clicked, this, [this] {
    QColor c = QColorDialog::getColor(color_from_tcolor(value_), this);
    // A cancelled dialog returns an invalid colour, and the old one stays.
    if (!c.isValid()) return;
    set_value(tcolor_from_color(c));
    emit value_changed();
  });
}

void colour_choice::set_value(int value) {
  value_ = value;
  setStyleSheet(QStringLiteral("background: %1").arg(color_from_tcolor(value).name()));
}

}  // namespace kelvbook
