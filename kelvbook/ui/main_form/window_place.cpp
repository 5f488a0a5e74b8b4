/*
 * Tests whether some single screen shows enough of a window's top band to drag it by, and centres
 * the window on the primary screen if none does.
 */
#include "kelvbook/ui/main_form/window_place.h"

#include <algorithm>

namespace kelvbook {

namespace {
// the top band a user takes a window by
constexpr int grip_height = 30;
constexpr int grip_width = 60;
}  // namespace

QRect place_on_screens(const QRect& wanted, const QList<QRect>& screens, const QRect& primary) {
  const QRect band(wanted.left(), wanted.top(), wanted.width(), std::min(grip_height, wanted.height()));
  for (const QRect& s : screens) {
    const QRect seen = band & s;
    // The band's full height must show, but only 60 of its width: a 400 wide window with 60
    // showing stays, with 59 it moves.
    if (seen.height() == band.height() && seen.width() >= std::min(grip_width, band.width())) return wanted;
  }
  if (primary.isEmpty()) return wanted;
  QRect r(QPoint(0, 0), wanted.size().boundedTo(primary.size()));
  r.moveCenter(primary.center());
  return r;
}

}  // namespace kelvbook
