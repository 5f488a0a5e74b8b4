/*
 * Paints one small flag for each entry of a table, in table order, so that the index of a picture
 * is the position of its language. An entry holds colours and a kind of design: plain bands and
 * Nordic crosses go to shared painters, and the rest are drawn by own, which picks its branch by
 * the language name. make_language_flags runs through the table and puts a grey border over each
 * finished flag.
 */
#include "kelvbook/ui/list_view/language_flags.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <iterator>
#include <string>

#include "kelvbook/ui/list_view/list_cells.h"

namespace kelvbook {

namespace {

// Many coordinates below are written out for this size, such as the cross bars at 6 and 5 and the
// discs centred on 10.5, 6.5, so a new size means reworking them too.
constexpr int W = 21, H = 13;

enum class design {
  rows,     // equal horizontal bands, top to bottom
  columns,  // equal vertical bands, left to right
  cross,    // a Nordic cross: field, cross, inner cross (or none)
  own,      // drawn by its own function
};

// What the colours stand for depends on the kind: bands in order, or field, cross and inner cross,
// or whatever the branch in own makes of them. bands is read for rows and columns only; own passes
// its own count.
struct flag {
  const char* language;
  design kind;
  QRgb colours[3];
  int bands;  // rows and columns: how many of the colours
};

// Colours of the flags, close to their official shades.
constexpr QRgb white = 0xFFFFFF, red = 0xD52B1E, navy = 0x012169, green = 0x009246,
               yellow = 0xFCD116, black = 0x000000, gold = 0xFFCE00, dark_red = 0xDD0000;

// In the order of the shipped language list: picture n is the flag of language position n.
const flag flags[] = {
    {"Arabic", design::own, {0x006C35, white, 0}, 0},
    {"Bulgarian", design::rows, {white, 0x00966E, 0xD62612}, 3},
    {"Catalan", design::own, {0xFCDD09, 0xDA121A, 0}, 0},
    {"Chinese", design::own, {0xEE1C25, 0xFFFF00, 0}, 0},
    {"Croatian", design::own, {0xFF0000, white, 0x171796}, 3},
    {"Czech", design::own, {white, 0xD7141A, 0x11457E}, 0},
    {"Danish", design::cross, {0xC8102E, white, 0}, 0},
    {"Dutch", design::rows, {0xAE1C28, white, 0x21468B}, 3},
    {"English", design::own, {navy, white, 0xC8102E}, 0},
    {"Estonian", design::rows, {0x0072CE, black, white}, 3},
    {"Finnish", design::cross, {white, 0x002F6C, 0}, 0},
    {"French", design::columns, {0x002395, white, 0xED2939}, 3},
    {"Galician", design::own, {white, 0x0099CC, 0}, 0},
    {"German", design::rows, {black, dark_red, gold}, 3},
    {"Greek", design::own, {0x0D5EAF, white, 0}, 0},
    {"Hebrew", design::own, {white, 0x0038B8, 0}, 0},
    {"Hungarian", design::rows, {0xCD2A3E, white, 0x436F4D}, 3},
    {"Icelandic", design::cross, {0x02529C, white, 0xDC1E35}, 0},
    {"Italian", design::columns, {green, white, 0xCE2B37}, 3},
    {"Japanese", design::own, {white, 0xBC002D, 0}, 0},
    {"Korean", design::own, {white, 0xCD2E3A, 0x0047A0}, 0},
    {"Latvian", design::own, {0x9E3039, white, 0}, 0},
    {"Lithuanian", design::rows, {0xFDB913, 0x006A44, 0xC1272D}, 3},
    {"Norwegian", design::cross, {0xBA0C2F, white, 0x00205B}, 0},
    {"Polish", design::rows, {white, 0xDC143C, 0}, 2},
    {"Portuguese", design::own, {0x006600, 0xFF0000, yellow}, 0},
    {"Romanian", design::columns, {0x002B7F, yellow, 0xCE1126}, 3},
    {"Russian", design::rows, {white, 0x0039A6, 0xD52B1E}, 3},
    {"Serbian", design::rows, {0xC6363C, 0x0C4076, white}, 3},
    {"Slovak", design::own, {white, 0x0B4EA2, 0xEE1C25}, 3},
    {"Slovenian", design::own, {white, 0x005DA4, 0xED1C24}, 3},
    {"Spanish", design::own, {0xAA151B, 0xF1BF00, 0}, 0},
    {"Swedish", design::cross, {0x006AA7, 0xFECC00, 0}, 0},
    {"Turkish", design::own, {0xE30A17, white, 0}, 0},
    {"Hindi", design::own, {0xFF9933, white, 0x138808}, 0},
    {"Indonesian", design::rows, {red, white, 0}, 2},
};
// Catches a missing or surplus entry, but not two entries in the wrong order, which would show the
// wrong flag for both languages.
static_assert(std::size(flags) == flag_picture_count);

// fromRgb ignores the alpha byte, so colours written without one still paint opaque.
QColor c(QRgb rgb) { return QColor::fromRgb(rgb); }

void rows(QPainter& g, const QRgb* colours, int n) {
  for (int i = 0; i < n; ++i) {
    // Taking both edges from the same formula leaves neither gaps nor overlaps when the height
    // does not divide evenly: three bands start at 0, 4 and 8 and are 4, 4 and 5 pixels high.
    const int top = H * i / n, bottom = H * (i + 1) / n;
    g.fillRect(0, top, W, bottom - top, c(colours[i]));
  }
}

void columns(QPainter& g, const QRgb* colours, int n) {
  for (int i = 0; i < n; ++i) {
    const int left = W * i / n, right = W * (i + 1) / n;
    g.fillRect(left, 0, right - left, H, c(colours[i]));
  }
}

void nordic_cross(QPainter& g, const flag& f) {
  g.fillRect(0, 0, W, H, c(f.colours[0]));
  // The upright bar covers columns 6 to 8, left of the middle, and the level bar rows 5 to 7, the
  // exact middle of 13.
  g.fillRect(6, 0, 3, H, c(f.colours[1]));
  g.fillRect(0, 5, W, 3, c(f.colours[1]));
  // Zero stands for no inner cross, so a black one cannot be given. The inner lines at 7 and 6 are
  // one pixel wide and leave one pixel of the outer cross on either side.
  if (f.colours[2]) {
    g.fillRect(7, 0, 1, H, c(f.colours[2]));
    g.fillRect(0, 6, W, 1, c(f.colours[2]));
  }
}

void star(QPainter& g, QPointF centre, double outer, QColor colour) {
  QPolygonF p;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart alternate between the outer radius and 0.4 of it, starting
    // straight up. An outer radius of 2.6 gives inner corners at 1.04.
    const double r = i % 2 ? outer * 0.4 : outer;
    const double a = -M_PI / 2 + i * M_PI / 5;
    p << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
  }
  g.setPen(Qt::NoPen);
  g.setBrush(colour);
  g.drawPolygon(p);
}

void disc(QPainter& g, QPointF centre, double radius, QColor colour) {
  g.setPen(Qt::NoPen);
  g.setBrush(colour);
  g.drawEllipse(centre, radius, radius);
}

// A shield in the hoist of a tricolour (Slovak, Slovenian, Croatian).
void shield(QPainter& g, QRectF r, QColor field, QColor edge) {
  QPainterPath p;
  p.moveTo(r.topLeft());
  p.lineTo(r.topRight());
  p.lineTo(r.right(), r.center().y());
  // The sides run straight to half the height; from there two curves meet at the middle of the
  // lower edge.
  p.quadTo(r.right(), r.bottom(), r.center().x(), r.bottom());
  p.quadTo(r.left(), r.bottom(), r.left(), r.center().y());
  p.closeSubpath();
  g.setPen(QPen(edge, 1));
  g.setBrush(field);
  g.drawPath(p);
}

void own(QPainter& g, const flag& f) {
  // An entry of kind own needs a branch here with exactly its table name; without one the flag
  // stays white with only the border.
  const std::string name = f.language;
  const QColor a = c(f.colours[0]), b = c(f.colours[1]), third = c(f.colours[2]);
  g.setRenderHint(QPainter::Antialiasing);
  if (name == "Arabic") {  // green with a white line of writing and a sword
    g.fillRect(0, 0, W, H, a);
    g.fillRect(5, 4, 11, 2, b);
    g.fillRect(5, 8, 11, 1, b);
  } else if (name == "Catalan") {  // four red stripes on gold
    g.fillRect(0, 0, W, H, a);
    // Stripes start at rows 1, 4, 7 and 10 and are two high, which leaves gold in rows 0, 3, 6, 9
    // and 12.
    for (int i = 0; i < 4; ++i) g.fillRect(0, 1 + 3 * i, W, 2, b);
  } else if (name == "Chinese") {
    g.fillRect(0, 0, W, H, a);
    star(g, QPointF(4.5, 3.8), 2.6, b);
    for (QPointF p : {QPointF(8.5, 1.5), QPointF(10, 3.3), QPointF(10, 5.6), QPointF(8.5, 7.3)}) star(g, p, 0.9, b);
  } else if (name == "Croatian") {
    rows(g, f.colours, 3);
    shield(g, QRectF(8, 3, 5, 6.5), QColor(0xFF, 0x00, 0x00), Qt::white);
    g.fillRect(QRectF(8.5, 3.5, 2, 2), Qt::white);
    g.fillRect(QRectF(10.5, 5.5, 2, 2), Qt::white);
  } else if (name == "Czech") {
    // The odd height gives the upper half 7 rows and the lower 6. The triangle comes afterwards so
    // that it covers both.
    g.fillRect(0, 0, W, H / 2 + 1, a);
    g.fillRect(0, H / 2 + 1, W, H - H / 2 - 1, b);
    g.setPen(Qt::NoPen);
    g.setBrush(third);
    g.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(10.5, 6.5), QPointF(0, 13)}));
  } else if (name == "English") {  // the union flag
    g.fillRect(0, 0, W, H, a);
    // Each white stroke goes down before the narrower red one, which leaves a white edge on both
    // sides. The upright cross follows the diagonals because it must cover them where they meet.
    g.setPen(QPen(b, 3));
    g.drawLine(QPointF(0, 0), QPointF(W, H));
    g.drawLine(QPointF(W, 0), QPointF(0, H));
    g.setPen(QPen(third, 1));
    g.drawLine(QPointF(0, 0), QPointF(W, H));
    g.drawLine(QPointF(W, 0), QPointF(0, H));
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(8, 0, 5, H, b);
    g.fillRect(0, 4, W, 5, b);
    g.fillRect(9, 0, 3, H, third);
    g.fillRect(0, 5, W, 3, third);
  } else if (name == "Galician") {  // white with a blue band from corner to corner
    g.fillRect(0, 0, W, H, a);
    g.setPen(QPen(b, 3));
    g.drawLine(QPointF(0, 0), QPointF(W, H));
  } else if (name == "Greek") {
    // A stripe is about 1.44 pixels high. The extra half pixel reaches under the next stripe,
    // which paints over it, so no seam shows between them.
    for (int i = 0; i < 9; ++i) g.fillRect(QRectF(0, H * i / 9.0, W, H / 9.0 + 0.5), i % 2 ? b : a);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(0, 0, 8, 7, a);
    g.fillRect(3, 0, 2, 7, b);
    g.fillRect(0, 3, 8, 1, b);
  } else if (name == "Hebrew") {  // two blue stripes and the star of David
    g.fillRect(0, 0, W, H, a);
    g.fillRect(0, 1, W, 2, b);
    g.fillRect(0, 10, W, 2, b);
    g.setPen(QPen(b, 0.9));
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(QPolygonF({QPointF(10.5, 3.6), QPointF(13, 8), QPointF(8, 8)}));
    g.drawPolygon(QPolygonF({QPointF(10.5, 9.4), QPointF(13, 5), QPointF(8, 5)}));
  } else if (name == "Japanese") {
    g.fillRect(0, 0, W, H, a);
    disc(g, QPointF(10.5, 6.5), 3.9, b);
  } else if (name == "Korean") {  // the red and blue disc and four black bars
    g.fillRect(0, 0, W, H, a);
    g.setPen(Qt::NoPen);
    g.setBrush(b);
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so this pie fills
    // the upper half and the next one, starting at 180 degrees, the lower half.
    g.drawPie(QRectF(7, 3, 7, 7), 0, 180 * 16);
    g.setBrush(third);
    g.drawPie(QRectF(7, 3, 7, 7), 180 * 16, 180 * 16);
    g.setRenderHint(QPainter::Antialiasing, false);
    for (QRect r : {QRect(2, 1, 3, 2), QRect(16, 1, 3, 2), QRect(2, 10, 3, 2), QRect(16, 10, 3, 2)}) g.fillRect(r, Qt::black);
  } else if (name == "Latvian") {  // carmine, a narrow white band, carmine
    g.fillRect(0, 0, W, H, a);
    g.fillRect(0, 5, W, 3, b);
  } else if (name == "Portuguese") {  // green and red with the gold sphere on the line
    g.fillRect(0, 0, 8, H, a);
    g.fillRect(8, 0, W - 8, H, b);
    disc(g, QPointF(8, 6.5), 3, third);
    disc(g, QPointF(8, 6.5), 1.6, b);
  } else if (name == "Slovak" || name == "Slovenian") {
    rows(g, f.colours, 3);
    if (name == "Slovak") {
      shield(g, QRectF(4, 2.5, 6, 8), c(0xEE1C25), Qt::white);
      g.fillRect(QRectF(6.5, 3.5, 1, 5), Qt::white);
      g.fillRect(QRectF(5.3, 5, 3.4, 1), Qt::white);
      g.fillRect(QRectF(4.5, 8.5, 5, 1.5), c(0x0B4EA2));
    } else {
      shield(g, QRectF(4, 1.5, 5, 6.5), c(0x005DA4), c(0xED1C24));
      g.setPen(Qt::NoPen);
      g.setBrush(Qt::white);
      g.drawPolygon(QPolygonF({QPointF(4.8, 6.5), QPointF(6.5, 3.5), QPointF(8.2, 6.5)}));
    }
  } else if (name == "Spanish") {  // red, a double-width gold band, red
    g.fillRect(0, 0, W, H, a);
    // Rows 3 to 9 are gold, with three red rows above and three below.
    g.fillRect(0, 3, W, 7, b);
    g.fillRect(QRectF(4, 4.5, 3, 4), c(0xAA151B));
  } else if (name == "Turkish") {  // the white crescent and star
    g.fillRect(0, 0, W, H, a);
    disc(g, QPointF(8, 6.5), 3.7, b);
    // A smaller disc in the field colour, moved one pixel to the right, cuts the crescent: at the
    // left 4.3 to 6.0 stays white, while at the right it reaches 12, past the white edge at 11.7.
    disc(g, QPointF(9, 6.5), 3.0, a);
    star(g, QPointF(13, 6.5), 1.8, b);
  } else if (name == "Hindi") {  // saffron, white with the blue wheel, green
    const QRgb bands[] = {f.colours[0], f.colours[1], f.colours[2]};
    rows(g, bands, 3);
    g.setPen(QPen(QColor(0x00, 0x00, 0x80), 0.9));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QPointF(10.5, 6.5), 1.8, 1.8);
  }
}

}  // namespace

std::vector<QPixmap> make_language_flags() {
  std::vector<QPixmap> out;
  for (int n = 0; n < flag_picture_count; ++n) {
    const flag& f = flags[n];
    QPixmap p(W, H);
    p.fill(Qt::white);
    QPainter g(&p);
    switch (f.kind) {
      case design::rows: rows(g, f.colours, f.bands); break;
      case design::columns: columns(g, f.colours, f.bands); break;
      case design::cross: nordic_cross(g, f); break;
      case design::own: own(g, f); break;
    }
    // a thin grey edge, so that white bands stand apart from the grid's background
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QColor(128, 128, 128));
    // own can leave a brush set, such as the one for the Japanese disc, and drawRect would then
    // fill the whole flag with it.
    g.setBrush(Qt::NoBrush);
    // A one pixel outline covers one pixel more than the given size, so 20 by 12 reaches the last
    // column and row of 21 by 13.
    g.drawRect(0, 0, W - 1, H - 1);
    out.push_back(p);
  }
  return out;
}

}  // namespace kelvbook
