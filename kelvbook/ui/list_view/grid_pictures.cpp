/*
 * Paints the small cell pictures and hands them out by reference. Each accessor fills its own
 * static vector on the first call and returns the same one afterwards, so the references stay
 * valid while the program runs. The first call must come after the application object exists,
 * because a QPixmap needs it.
 */
#include "kelvbook/ui/list_view/grid_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include "kelvbook/ui/list_view/language_flags.h"
#include "kelvbook/ui/list_view/list_cells.h"

namespace kelvbook {

namespace {

std::vector<QPixmap> make_ratings() {
  std::vector<QPixmap> out;
  for (int n = 0; n < rating_picture_count; ++n) {
    QPixmap p(32, 13);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 5; ++k) {
      // The fifth dot starts at 1 + 6.2 * 4 = 25.8 and ends at 30.8, inside the 32 pixels.
      QRectF dot(1 + 6.2 * k, 3.5, 5, 5);
      g.setPen(QColor(120, 90, 0));
      g.setBrush(k < n ? QColor(255, 196, 0) : QColor(230, 230, 230));
      g.drawEllipse(dot);
    }
    out.push_back(p);
  }
  return out;
}

std::vector<QPixmap> make_marks() {
  std::vector<QPixmap> out;
  QPixmap yes(14, 13);
  yes.fill(Qt::transparent);
  {
    // The block ends the painter before the pixmap is copied into the vector.
    QPainter g(&yes);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 150, 0), 2.2));
    QPainterPath tick;
    tick.moveTo(2, 7);
    tick.lineTo(5.5, 10.5);
    tick.lineTo(12, 2.5);
    g.drawPath(tick);
  }
  QPixmap no(14, 13);
  no.fill(Qt::transparent);
  {
    QPainter g(&no);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(200, 0, 0), 2.2));
    g.drawLine(QPointF(3, 2.5), QPointF(11, 10.5));
    g.drawLine(QPointF(11, 2.5), QPointF(3, 10.5));
  }
  // Callers pick by index, so the tick must go in first.
  out.push_back(yes);
  out.push_back(no);
  return out;
}

}  // namespace

const std::vector<QPixmap>& rating_pictures() {
  static const std::vector<QPixmap> p = make_ratings();
  return p;
}

const std::vector<QPixmap>& flag_pictures_list() {
  static const std::vector<QPixmap> p = make_language_flags();
  return p;
}

const std::vector<QPixmap>& mark_pictures() {
  static const std::vector<QPixmap> p = make_marks();
  return p;
}

}  // namespace kelvbook
