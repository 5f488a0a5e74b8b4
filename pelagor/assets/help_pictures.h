// The tank's help screen (F1): the saver's keys and what they do, drawn into the picture of
// the "help1" panel of the aquarium scene (the "help2" panel behind it is its plain backing).
// Drawing text needs a Qt GUI application object (off-screen will do).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pelagor::assets {

constexpr int kHelpPictureWidth = 1024;
constexpr int kHelpPictureHeight = 512;

struct HelpLine {
  std::string keys;
  std::string action;
};

// Column 0: the keys that always act; column 1: the adjustments of the current preset.
const std::vector<HelpLine>& HelpLines(int column);

// The help screen as A8R8G8B8 pixels, row by row from the top.
std::vector<std::uint32_t> HelpPicturePixels();

}  // namespace pelagor::assets
