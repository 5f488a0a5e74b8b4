/*
 * Copies an X display's root window pixel by pixel into a QImage, and estimates how varied such a
 * picture is by sampling every sixteenth pixel both ways.
 */
#include "tests/datapack/screen_shot.h"

#include <algorithm>
#include <vector>

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The display's screen, or a null image.
QImage Screenshot(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return {};
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  QImage shot;
  // If the grab fails, shot stays null and the display is still closed.
  if (XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
    shot = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
      for (int x = 0; x < attributes.width; ++x)
        shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) | 0xff000000u));
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return shot;
}

int Colours(const QImage& shot) {
  std::vector<QRgb> seen;
  for (int y = 0; y < shot.height(); y += 16)
    for (int x = 0; x < shot.width(); x += 16) {
      // Keeping the top four bits of each channel merges near shades and drops alpha: 0x12 and
      // 0x1f both become 0x10, while 0x20 stays apart.
      const QRgb p = shot.pixel(x, y) & 0xf0f0f0u;
      if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    }
  return static_cast<int>(seen.size());
}
