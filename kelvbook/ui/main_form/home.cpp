/*
 * Draws the start page, with its logo and banner painted at run time instead of loaded from image
 * files. The constructor turns both pictures into fixed-size labels and adds the text labels and
 * the web link. No layout manager is involved: each resize calls place_controls, which positions
 * everything from the current width and height.
 */
#include "kelvbook/ui/main_form/home.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "kelvbook/platform/web_address.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

namespace {

// The logo: a strip of film wound into a reel, with the program's initial.
QPixmap logo_picture() {
  QPixmap pm(115, 116);
  // A new pixmap holds undefined pixels; clearing it lets the page show through around the round
  // reel. The banner needs no such step, since its gradient covers the whole area.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF reel(6, 6, 103, 103);
  // The focal point lies 18 pixels left of and above the centre, which puts the highlight at the
  // upper left.
  QRadialGradient g(reel.center(), 52, reel.center() - QPointF(18, 18));
  g.setColorAt(0, QColor(90, 140, 230));
  g.setColorAt(1, QColor(20, 45, 120));
  p.setBrush(g);
  p.setPen(QPen(QColor(15, 30, 80), 2));
  p.drawEllipse(reel);
  p.setBrush(QColor(235, 240, 250));
  p.setPen(Qt::NoPen);
  // Six holes, 60 degrees apart, each drawn 33 pixels above the centre of a rotated coordinate
  // system. Saving and restoring the painter keeps the shifts and turns from adding up from one
  // hole to the next.
  for (int k = 0; k < 6; ++k) {
    p.save();
    p.translate(reel.center());
    p.rotate(60.0 * k);
    p.drawEllipse(QPointF(0, -33), 10, 10);
    p.restore();
  }
  p.setPen(QColor(255, 200, 40));
  QFont f(QStringLiteral("Liberation Sans"), 30, QFont::Black);
  p.setFont(f);
  p.drawText(reel, Qt::AlignCenter, QStringLiteral("K"));
  return pm;
}

// The title banner: the program's name over a soft gradient.
QPixmap banner_picture() {
  QPixmap pm(495, 75);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 495, 0);
  g.setColorAt(0, QColor(255, 255, 255));
  g.setColorAt(1, QColor(200, 215, 245));
  p.fillRect(pm.rect(), g);
  QFont f(QStringLiteral("Liberation Sans"), 30, QFont::Bold);
  p.setFont(f);
  p.setPen(QColor(20, 45, 120));
  p.drawText(QRect(0, 0, 480, 50), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Kelvara 3"));
  QFont s(QStringLiteral("Liberation Sans"), 10, QFont::Normal, true);
  p.setFont(s);
  p.setPen(QColor(70, 90, 140));
  p.drawText(QRect(0, 48, 480, 22), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("the catalogue of your video series"));
  return pm;
}

}  // namespace

Tinit_screen::Tinit_screen(QWidget* parent) : page_frame(QStringLiteral("init_screen1"), parent) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Light));
  setPalette(pal);

  JvImage1 = new QLabel(this);
  JvImage1->setObjectName(QStringLiteral("JvImage1"));
  JvImage1->setPixmap(logo_picture());
  JvImage1->setFixedSize(115, 116);
  JvImage2 = new QLabel(this);
  JvImage2->setObjectName(QStringLiteral("JvImage2"));
  JvImage2->setPixmap(banner_picture());
  JvImage2->setFixedSize(495, 75);
  JvLabel1 =
      new link_label(QStringLiteral("JvLabel1"), QStringLiteral("Kelvara by the Kelvara team - kelvara.example"), this);
  // Without a layout the label must be sized here, because place_controls reads its height to set
  // it above the bottom edge.
  JvLabel1->adjustSize();
  JvLabel2 = new QLabel(QStringLiteral("Keeps your series in order"), this);
  JvLabel2->setObjectName(QStringLiteral("JvLabel2"));
  QFont small = JvLabel2->font();
  small.setPointSize(std::max(small.pointSize() - 2, 6));
  JvLabel2->setFont(small);
  JvLabel2->adjustSize();
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  connect(JvLabel1, &link_label::clicked, this, &Tinit_screen::JvLabel1Click);
  show();
}

void Tinit_screen::JvLabel1Click() { platform::open_web_address(maker_web_page); }

void Tinit_screen::resizeEvent(QResizeEvent* e) {
  page_frame::resizeEvent(e);
  place_controls();
}

void Tinit_screen::place_controls() {
  const int w = width();
  const int h = height();
  JvImage1->move(8, 8);
  // Keeps the banner 8 pixels from the right edge, but not left of 131, which is the logo's 115
  // pixels plus a gap of 8 on both sides. At width 700 it starts at 197; below 634 it stays at 131
  // and runs past that margin.
  JvImage2->move(std::max(w - 495 - 8, 131), 8);
  // The top at 132 clears the logo: 8 above it, 116 for its height and 8 below.
  Label1->setGeometry(8, 132, std::max(w / 2, 200), 40);
  JvLabel1->move(8, h - JvLabel1->height() - 8);
  JvLabel2->move(w - JvLabel2->width() - 8, h - JvLabel2->height() - 8);
}

}  // namespace kelvbook
