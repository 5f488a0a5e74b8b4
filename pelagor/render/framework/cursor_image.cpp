/*
 * Builds cursor images and hands them to the Direct3D device, and makes one colour of a texture
 * transparent. StandardArrowCursor and CursorFromImage both produce a CursorImage with colours and
 * a transparency mask. SetDeviceCursor turns such an image, or a monochrome one, into an ARGB
 * surface for the device. ApplyColorKey is separate from that path: it gets the key in the
 * texture's own format from ConvertColorKey, then compares raw texels with it.
 */
#include "render/framework/cursor_image.h"

#include <QImage>
#include <cstring>

// Each row string must hold 12 characters and there must be 19 rows, since the loop and the stored
// size rely on both. The hot spot keeps its default 0, 0, which is the arrow's tip.
CursorImage StandardArrowCursor() {
  // 1 = black outline, 2 = white fill, . = transparent.
  static const char* const kRows[] = {
      "1...........", "11..........", "121.........", "1221........", "12221.......",
      "122221......", "1222221.....", "12222221....", "122222221...", "1222222221..",
      "12222222221.", "122222211111", "1222121.....", "122112211...", "121..1221...",
      "11...1221...", "1.....1221..", "......1221..", ".......11...",
  };
  CursorImage cursor;
  cursor.width = 12;
  cursor.height = 19;
  for (const char* row : kRows) {
    for (int x = 0; x < 12; ++x) {
      const char c = row[x];
      cursor.mask.push_back(c == '.' ? 1 : 0);
      cursor.color.push_back(c == '2' ? 0xffffffffu : 0xff000000u);
    }
  }
  return cursor;
}

// Format_ARGB32 guarantees one QRgb per pixel, which the scan line cast needs, and keeps colours
// unmultiplied by alpha. Alpha 127 becomes transparent and 128 fully opaque, so soft edges turn
// hard. A null image gives size 0, which SetDeviceCursor rejects.
CursorImage CursorFromImage(const QImage& image, int hot_x, int hot_y) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  CursorImage cursor;
  cursor.width = argb.width();
  cursor.height = argb.height();
  cursor.hot_x = hot_x;
  cursor.hot_y = hot_y;
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      cursor.mask.push_back(qAlpha(row[x]) < 128 ? 1 : 0);
      cursor.color.push_back(row[x] | 0xff000000u);
    }
  }
  return cursor;
}

HRESULT SetDeviceCursor(IDirect3DDevice8* device, const CursorImage& cursor) {
  if (!device || cursor.width <= 0 || cursor.height <= 0) return E_FAIL;
  const bool monochrome = cursor.color.empty();
  const int width = cursor.width;
  // A 32 x 64 monochrome mask gives a 32 x 32 cursor. A mask one row high halves to 0 and is
  // refused below.
  const int height = monochrome ? cursor.height / 2 : cursor.height;
  const std::size_t mask_size = std::size_t(cursor.width) * std::size_t(cursor.height);
  if (height <= 0 || cursor.mask.size() < mask_size ||
      (!monochrome && cursor.color.size() < mask_size))
    return E_FAIL;
  IDirect3DSurface8* surface = nullptr;
  if (FAILED(device->CreateImageSurface(UINT(width), UINT(height), D3DFMT_A8R8G8B8, &surface)))
    return E_FAIL;
  D3DLOCKED_RECT locked{};
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) {
    surface->Release();
    return E_FAIL;
  }
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                 std::ptrdiff_t(y) * locked.Pitch);
    for (int x = 0; x < width; ++x) {
      const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(x);
      if (cursor.mask[at]) {
        out[x] = 0;
      } else if (monochrome) {
        // The XOR half starts width * height entries after the AND half. For a 32 x 32 cursor,
        // pixel (1, 2) has its AND entry at 65 and its XOR entry at 1089.
        const bool white = cursor.mask[at + std::size_t(height) * std::size_t(width)] != 0;
        out[x] = white ? 0xffffffffu : 0xff000000u;
      } else {
        out[x] = cursor.color[at] | 0xff000000u;
      }
    }
  }
  // The surface must be unlocked before the device reads it. Our reference is dropped whether or
  // not the call succeeds.
  surface->UnlockRect();
  const HRESULT hr = device->SetCursorProperties(UINT(cursor.hot_x), UINT(cursor.hot_y), surface);
  surface->Release();
  return FAILED(hr) ? E_FAIL : S_OK;
}

// The key is read as 0xAARRGGBB. The 16-bit cases ignore its alpha and force opaque: 0x00ff00ff
// becomes 0xff0f in A4R4G4B4 and 0xfc1f in A1R5G5B5. On false, converted is left untouched.
bool ConvertColorKey(D3DFORMAT format, DWORD key, DWORD* converted) {
  const DWORD r = (key >> 16) & 0xff, g = (key >> 8) & 0xff, b = key & 0xff;
  switch (format) {
    case D3DFMT_A4R4G4B4:
      *converted = 0xf000u | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
      return true;
    case D3DFMT_A1R5G5B5:
      *converted = 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
      return true;
    // Here alpha takes part in the match, so key 0x00ff00ff does not hit an opaque 0xffff00ff
    // texel.
    case D3DFMT_A8R8G8B8:
      *converted = key;
      return true;
    default:
      return false;
  }
}

HRESULT ApplyColorKey(IDirect3DTexture8* texture, DWORD key) {
  if (!texture) return E_FAIL;
  D3DSURFACE_DESC desc{};
  if (FAILED(texture->GetLevelDesc(0, &desc))) return E_FAIL;
  DWORD converted = 0;
  // Converting before the lock means an unsupported format fails with the texture unchanged.
  if (!ConvertColorKey(desc.Format, key, &converted)) return E_FAIL;
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return E_FAIL;
  for (UINT y = 0; y < desc.Height; ++y) {
    std::uint8_t* row = static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch;
    // ConvertColorKey lets three formats through, so the else branch sees just the two 16-bit
    // ones. A format of another texel size added there needs its own branch here.
    if (desc.Format == D3DFMT_A8R8G8B8) {
      auto* texels = reinterpret_cast<std::uint32_t*>(row);
      for (UINT x = 0; x < desc.Width; ++x)
        if (texels[x] == converted) texels[x] = 0;
    } else {
      auto* texels = reinterpret_cast<std::uint16_t*>(row);
      for (UINT x = 0; x < desc.Width; ++x)
        if (texels[x] == converted) texels[x] = 0;
    }
  }
  texture->UnlockRect(0);
  return S_OK;
}
