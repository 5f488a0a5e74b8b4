// The device cursor made from a system cursor image, and the colour key that
// makes texels of one colour transparent in a texture.
#pragma once

#include <cstdint>
#include <vector>

#include "render/device/d3d8.h"

class QImage;

// A cursor as the system keeps it: a hot spot, an optional colour image and
// a mask. Rows run top first. With a colour image the mask has the image's
// size (a set bit = transparent); without one the cursor is monochrome and
// the mask holds both halves, the AND half over the XOR half (the image is
// half the mask's height; the XOR half's bit gives white or black).
struct CursorImage {
  int width = 0;
  int height = 0;  // of the mask
  int hot_x = 0, hot_y = 0;
  std::vector<std::uint32_t> color;  // ARGB, width x height, empty when monochrome
  std::vector<std::uint8_t> mask;    // one byte per pixel, 0 or 1
};

// The arrow that render windows show.
CursorImage StandardArrowCursor();
// A cursor from a picture: pixels with alpha below 128 are transparent.
CursorImage CursorFromImage(const QImage& image, int hot_x, int hot_y);

HRESULT SetDeviceCursor(IDirect3DDevice8* device, const CursorImage& cursor);

// Sets every level-0 texel equal to the key (converted to the texture's
// format: A4R4G4B4, A1R5G5B5 or A8R8G8B8) to 0. Other formats: E_FAIL.
HRESULT ApplyColorKey(IDirect3DTexture8* texture, DWORD key);

// The key in one of the three formats; false for any other format.
bool ConvertColorKey(D3DFORMAT format, DWORD key, DWORD* converted);
