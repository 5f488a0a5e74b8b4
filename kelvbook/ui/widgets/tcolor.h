#pragma once
// Colours as the settings store them: 0x00BBGGRR for plain colours, negative numbers for
// the desktop's own colours.
#include <QColor>

namespace kelvbook {

QColor color_from_tcolor(int value);
int tcolor_from_color(const QColor& color);

}  // namespace kelvbook
