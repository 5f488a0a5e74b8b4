// The two pictures of the toon layer, made by the program's own generator:
// "textures\64shade.bmp", a 64 x 1 band of three grey levels the lighting term looks up
// (dark, middle, bright from left to right), and "textures\edgeimage.dds", a 64 x 1
// A8R8G8B8 line that is black where the surface turns away from the eye (the
// silhouette) and white elsewhere.
#pragma once

#include <cstdint>
#include <vector>

namespace pelagor::assets {

constexpr int kToonTextureWidth = 64;

std::vector<std::uint8_t> ToonShadeBmp();
std::vector<std::uint8_t> ToonEdgeDds();

// The grey level of texel x of each picture.
std::uint8_t ToonShadeLevel(int x);
std::uint8_t ToonEdgeLevel(int x);

}  // namespace pelagor::assets
