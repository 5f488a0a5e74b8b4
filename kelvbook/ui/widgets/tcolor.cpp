#include "kelvbook/ui/widgets/tcolor.h"

#include <QGuiApplication>
#include <QPalette>

namespace kelvbook {

QColor color_from_tcolor(int value) {
  if (value < 0) {
    // A desktop colour: the low byte numbers it; the ones the program meets are shown
    // with the nearest colour of the palette.
    QPalette pal = QGuiApplication::palette();
    switch (value & 0xFF) {
      case 5:
        return pal.color(QPalette::Window);  // window background
      case 8:
        return pal.color(QPalette::WindowText);  // window text
      case 13:
        return pal.color(QPalette::Highlight);  // highlight
      case 14:
        return pal.color(QPalette::HighlightedText);
      case 15:
        return pal.color(QPalette::Button);  // button face
      default:
        return pal.color(QPalette::Highlight);
    }
  }
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int tcolor_from_color(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace kelvbook
