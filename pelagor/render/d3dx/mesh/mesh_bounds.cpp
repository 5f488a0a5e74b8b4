// Bounding box and sphere of vertices in a flexible vertex format.
#include <cmath>
#include <cstring>

#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/d3dx/mesh/fvf_layout.h"

namespace {

// The position is read as the first 12 bytes of a vertex. Copying it out with memcpy works for a
// buffer of any alignment.
D3DXVECTOR3 BoundsPositionAt(const void* points, UINT stride, DWORD v) {
  D3DXVECTOR3 p;
  std::memcpy(&p, static_cast<const BYTE*>(points) + size_t{v} * stride, 12);
  return p;
}

}  // namespace

HRESULT D3DXComputeBoundingBox(const void* pointsFVF, DWORD numVertices, DWORD fvf,
                               D3DXVECTOR3* min, D3DXVECTOR3* max) {
  const FvfLayout layout = FvfLayoutOf(fvf);
  if (pointsFVF == nullptr || numVertices == 0 || min == nullptr || max == nullptr ||
      layout.positionSize == 0)
    return D3DERR_INVALIDCALL;
  // Starting from vertex 0 instead of zeros keeps the origin out of the box: a single vertex at
  // (5, 5, 5) gives min and max both (5, 5, 5).
  D3DXVECTOR3 lo = BoundsPositionAt(pointsFVF, layout.size, 0);
  D3DXVECTOR3 hi = lo;
  for (DWORD v = 1; v < numVertices; ++v) {
    const D3DXVECTOR3 p = BoundsPositionAt(pointsFVF, layout.size, v);
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate drops out as
    // soon as it is paired with a number.
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  *min = lo;
  *max = hi;
  return D3D_OK;
}

HRESULT D3DXComputeBoundingSphere(const void* pointsFVF, DWORD numVertices, DWORD fvf,
                                  D3DXVECTOR3* center, float* radius) {
  const FvfLayout layout = FvfLayoutOf(fvf);
  if (pointsFVF == nullptr || numVertices == 0 || center == nullptr || radius == nullptr ||
      layout.positionSize == 0)
    return D3DERR_INVALIDCALL;
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (DWORD v = 0; v < numVertices; ++v) {
    const D3DXVECTOR3 p = BoundsPositionAt(pointsFVF, layout.size, v);
    sx += p.x;
    sy += p.y;
    sz += p.z;
  }
  // The centre is the average of the vertices, not the middle of their extent: x values 0, 0 and 3
  // give centre 1 and radius 2, where the tightest sphere would have radius 1.5.
  const D3DXVECTOR3 c(static_cast<float>(sx / numVertices), static_cast<float>(sy / numVertices),
                      static_cast<float>(sz / numVertices));
  float largest = 0.0f;
  for (DWORD v = 0; v < numVertices; ++v) {
    const D3DXVECTOR3 d = BoundsPositionAt(pointsFVF, layout.size, v) - c;
    largest = std::fmax(largest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  }
  *center = c;
  *radius = largest;
  return D3D_OK;
}
