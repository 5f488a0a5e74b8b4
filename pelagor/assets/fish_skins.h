// The skins of the tank's fish: one A8R8G8B8 DDS picture per species skin file, a side
// view of the species' model (fish_shapes.h) painted with a simple colour pattern of the
// species: a back-to-belly shade, bands, stripes, spots, bars, an eye and the fins.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pelagor::assets {

constexpr int kSkinWidth = 256;
constexpr int kSkinHeight = 128;

// Pixels of the skin of one species skin file (top row first, 0xAARRGGBB); empty when the
// file is not a species skin. `model` receives the model file the skin is painted for.
std::vector<std::uint32_t> FishSkinPixels(const std::string& skinFile,
                                          std::string* model = nullptr);

// A DDS file (uncompressed A8R8G8B8, one level) of a picture.
std::vector<std::uint8_t> DdsFile(const std::vector<std::uint32_t>& pixels, int width, int height);

// (skin file, DDS bytes) for every species skin.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> fishSkins();

// The species skin files, in species order.
std::vector<std::string> FishSkinFiles();

}  // namespace pelagor::assets
