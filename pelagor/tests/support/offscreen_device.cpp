/*
 * Creates a device without a window and reads its surfaces back, so tests can compare rendered
 * pixels with expected colors. OffscreenParams fills the settings, CreateOffscreenDevice uses
 * them, and TargetPixel fetches the current render target for PixelOf. Failures come back as null
 * pointers, empty data or channels of -1, not as test failures. The readers assume 4 bytes per
 * pixel.
 */
#include "tests/support/offscreen_device.h"

#include <cstdlib>
#include <cstring>

::testing::AssertionResult Near(const Rgba& a, const Rgba& e, int tol) {
  // The tolerance is inclusive and applies to each channel alone: with tol 2, a difference of 2 in
  // all four still passes.
  if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol &&
      std::abs(a.a - e.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << a.r << "," << a.g << "," << a.b << "," << a.a << ") want (" << e.r << ","
         << e.g << "," << e.b << "," << e.a << ")";
}

D3DPRESENT_PARAMETERS OffscreenParams(UINT w, UINT h, bool depth) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = w;
  pp.BackBufferHeight = h;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = depth ? TRUE : FALSE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  return pp;
}

OffscreenDevice CreateOffscreenDevice(const D3DPRESENT_PARAMETERS& params, D3DDEVTYPE type) {
  OffscreenDevice d;
  // Must come before the interface is created, so that settings of an earlier test don't carry
  // over.
  Direct3DResetSystemConfig();
  d.d3d = ComPtr<IDirect3D8>(Direct3DCreate8(D3D_SDK_VERSION));
  if (!d.d3d) return d;
  d.params = params;
  DWORD behaviour = type == D3DDEVTYPE_HAL ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                           : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  d.result = d.d3d->CreateDevice(0, type, nullptr, behaviour, &d.params, d.device.out());
  return d;
}

std::vector<BYTE> ReadSurface(IDirect3DSurface8* s, UINT* width, UINT* height) {
  std::vector<BYTE> out;
  D3DSURFACE_DESC d{};
  // On this path width and height stay untouched. If only the lock fails, they are set while the
  // data is empty.
  if (!s || s->GetDesc(&d) != D3D_OK) return out;
  D3DLOCKED_RECT lr;
  if (s->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    out.resize(static_cast<std::size_t>(d.Width) * d.Height * 4);
    // Copies row by row because the pitch may exceed Width * 4; the result has no padding.
    for (UINT y = 0; y < d.Height; ++y)
      std::memcpy(out.data() + static_cast<std::size_t>(y) * d.Width * 4,
                  static_cast<BYTE*>(lr.pBits) + static_cast<std::ptrdiff_t>(y) * lr.Pitch,
                  d.Width * 4);
    s->UnlockRect();
  }
  if (width) *width = d.Width;
  if (height) *height = d.Height;
  return out;
}

Rgba PixelOf(IDirect3DSurface8* s, int x, int y) {
  D3DLOCKED_RECT lr;
  // A byte can't give -1, so a failed read never looks like a real color, not even black.
  Rgba p{-1, -1, -1, -1};
  if (!s || s->LockRect(&lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return p;
  const BYTE* b = static_cast<const BYTE*>(lr.pBits) + static_cast<std::ptrdiff_t>(y) * lr.Pitch +
                  static_cast<std::ptrdiff_t>(x) * 4;
  // A8R8G8B8 lies in memory as blue, green, red, alpha. The caller must keep x and y inside the
  // surface.
  p = {b[2], b[1], b[0], b[3]};
  s->UnlockRect();
  return p;
}

Rgba TargetPixel(IDirect3DDevice8* device, int x, int y) {
  // GetRenderTarget adds a reference, which the ComPtr gives back on return.
  ComPtr<IDirect3DSurface8> rt;
  if (device->GetRenderTarget(rt.out()) != D3D_OK) return {-1, -1, -1, -1};
  return PixelOf(rt, x, y);
}
