/*
 * Holds the two columns of key descriptions and paints them under a title and headings into an
 * opaque picture. HelpPicturePixels draws with Qt into an image, takes the rows of each column
 * from HelpLines, and copies the finished image into a plain vector of pixels. The layout is fixed
 * in pixels, so the length of the lists and of their texts must fit the picture size.
 */
#include "assets/help_pictures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QString>

namespace pelagor::assets {

// Both lists are built once and live until the program ends, so the returned reference stays
// valid. Any column other than 0 gives the adjustments.
const std::vector<HelpLine>& HelpLines(int column) {
  static const std::vector<HelpLine> keys = {
      {"1 ... 9", "Settings preset"},
      {"A / Q", "Sound volume down / up"},
      {"Z", "Sounds on / off"},
      {"C", "Mirror the view"},
      {"M / N", "Next / previous aquarium"},
      {"V", "Next view"},
      {"Left / Right", "Turn the view"},
      {"F1", "Help on / off"},
      {"Space", "End the screen saver"},
  };
  static const std::vector<HelpLine> adjustments = {
      {"E / D", "Water flow speed"},
      {"R / F", "Fog"},
      {"W / S", "Caustics light"},
      {"O / P", "Contrast"},
      {"Keypad 1 / 0", "Light colour saturation"},
      {"Keypad + / -", "Light intensity"},
      {"Keypad 7 8 9", "More red, green, blue"},
      {"Keypad 4 5 6", "Less red, green, blue"},
      {"Keypad *", "Colour: light, fog, fade"},
      {"Keypad 2 / 3", "Reset the preset"},
  };
  return column == 0 ? keys : adjustments;
}

std::vector<std::uint32_t> HelpPicturePixels() {
  constexpr int kW = kHelpPictureWidth, kH = kHelpPictureHeight;
  QImage image(kW, kH, QImage::Format_ARGB32);
  QPainter p(&image);
  QLinearGradient water(0, 0, 0, kH);
  water.setColorAt(0.0, QColor(10, 52, 92));
  water.setColorAt(1.0, QColor(3, 18, 40));
  // A new QImage has undefined contents; this fill covers every pixel before anything else is
  // drawn.
  p.fillRect(image.rect(), water);
  p.setPen(QPen(QColor(120, 190, 235), 3));
  // Qt draws the outline one pixel beyond a rectangle's right and bottom edge, so the 7 there
  // gives the same margin as the 6 at the left and top.
  p.drawRect(image.rect().adjusted(6, 6, -7, -7));
  p.setRenderHint(QPainter::TextAntialiasing, true);

  QFont title("Liberation Sans");
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(235, 246, 255));
  p.drawText(QRect(0, 18, kW, 52), Qt::AlignCenter, "Aquarium keys");

  QFont heading("Liberation Sans");
  heading.setPixelSize(26);
  heading.setBold(true);
  QFont body("Liberation Sans");
  body.setPixelSize(24);
  const char* const headings[] = {"Always", "While no preset blends"};
  for (int column = 0; column < 2; ++column) {
    // The columns start at x = 36 and x = 548.
    const int left = 36 + column * (kW / 2);
    p.setFont(heading);
    p.setPen(QColor(160, 215, 245));
    p.drawText(QRect(left, 82, kW / 2 - 48, 34), Qt::AlignLeft | Qt::AlignVCenter,
               headings[column]);
    p.setFont(body);
    const std::vector<HelpLine>& lines = HelpLines(column);
    constexpr int kTop = 124, kStep = 37;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The ten adjustments fill y = 124 to 494; an eleventh row would end at 531, below the 512
      // pixels of the picture.
      const int y = kTop + static_cast<int>(i) * kStep;
      p.setPen(QColor(255, 226, 120));
      p.drawText(QRect(left, y, 170, kStep), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(lines[i].keys));
      p.setPen(QColor(235, 246, 255));
      // The action text ends 500 pixels from the start of its half, leaving a gap before the next
      // column.
      p.drawText(QRect(left + 172, y, kW / 2 - 220, kStep), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromStdString(lines[i].action));
    }
  }
  // Painting must be finished before the image's memory is read.
  p.end();

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // Forces alpha to full, whatever the painting left there.
    for (int x = 0; x < kW; ++x) pixels[static_cast<std::size_t>(y) * kW + x] = row[x] | 0xff000000u;
  }
  return pixels;
}

}  // namespace pelagor::assets
