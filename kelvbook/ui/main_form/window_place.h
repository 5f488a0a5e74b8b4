#pragma once
// Where a window restored from its stored bounds goes.
#include <QList>
#include <QRect>

namespace kelvbook {

// The stored rectangle when one of the screens' work areas shows enough of its top edge to
// take hold of it; otherwise the same size, no larger than the primary work area, centred on
// it. Rectangles are the window's content, without the frame.
QRect place_on_screens(const QRect& wanted, const QList<QRect>& screens, const QRect& primary);

}  // namespace kelvbook
