/*
 * Converts colours between four float channels and the packed 32-bit word, and does
 * channel-by-channel arithmetic on the float form. The arithmetic does not clamp, so intermediate
 * values may leave [0, 1]; only packing limits them, through channelByte. The pointer helpers
 * build the whole result before they assign it, so out may be one of the inputs.
 */
#include "render/d3dx/d3dx_color.h"

namespace {

// A channel as a byte: 255 at 1 or more, 0 at 0 or less (and for NaN), else value x 255 + 0.5.
DWORD channelByte(float v) {
  if (v >= 1.0f) return 255;
  if (!(v > 0.0f)) return 0;
  // Adding 0.5 before the cast truncates makes it round to nearest: 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<DWORD>(v * 255.0f + 0.5f);
}

}  // namespace

D3DXCOLOR::D3DXCOLOR(D3DCOLOR argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f),
      g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f),
      a(static_cast<float>(argb >> 24) / 255.0f) {}

D3DXCOLOR::operator D3DCOLOR() const {
  return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = *a + *b;
  return out;
}
D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = *a - *b;
  return out;
}
D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s) {
  *out = *c * s;
  return out;
}
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
  *out = {a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a};
  return out;
}
// s is not limited to [0, 1]; values outside extrapolate past a or b.
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c) {
  *out = {1.0f - c->r, 1.0f - c->g, 1.0f - c->b, c->a};
  return out;
}
