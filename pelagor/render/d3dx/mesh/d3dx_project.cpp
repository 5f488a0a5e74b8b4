/*
 * Maps points to the screen and back by folding world, view and projection into one matrix and
 * then applying the viewport, or undoing both in reverse order. Both functions return null when
 * out, v or viewport is null.
 */
#include "render/d3dx/mesh/d3dx_project.h"

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_vector.h"

namespace {

D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  // Row vectors meet the leftmost matrix first, so the order has to be world, view, projection.
  if (world) D3DXMatrixMultiply(&m, &m, world);
  if (view) D3DXMatrixMultiply(&m, &m, view);
  if (projection) D3DXMatrixMultiply(&m, &m, projection);
  return m;
}

}  // namespace

D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view,
                             const D3DXMATRIX* world) {
  if (out == nullptr || v == nullptr || viewport == nullptr) return nullptr;
  const D3DXMATRIX m = Combined(projection, view, world);
  D3DXVECTOR3 c;
  D3DXVec3TransformCoord(&c, v, &m);
  // Maps -1..1 to the viewport: with X 0 and Width 640, c.x = 0.5 gives 1.5 * 0.5 * 640 = 480. y
  // is flipped because clip space points up.
  out->x =
      static_cast<float>(viewport->X) + (1.0f + c.x) * 0.5f * static_cast<float>(viewport->Width);
  out->y =
      static_cast<float>(viewport->Y) + (1.0f - c.y) * 0.5f * static_cast<float>(viewport->Height);
  out->z = viewport->MinZ + c.z * (viewport->MaxZ - viewport->MinZ);
  return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world) {
  if (out == nullptr || v == nullptr || viewport == nullptr) return nullptr;
  const D3DXMATRIX m = Combined(projection, view, world);
  D3DXMATRIX inverse;
  if (D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr) return nullptr;
  const float depth = viewport->MaxZ - viewport->MinZ;
  // Reverses the mapping above: 2 * 480 / 640 - 1 = 0.5. An empty width, height or depth range
  // yields 0 instead of a division by zero.
  const D3DXVECTOR3 c(
      viewport->Width ? 2.0f * (v->x - static_cast<float>(viewport->X)) / viewport->Width - 1.0f
                      : 0.0f,
      viewport->Height ? 1.0f - 2.0f * (v->y - static_cast<float>(viewport->Y)) / viewport->Height
                       : 0.0f,
      depth != 0.0f ? (v->z - viewport->MinZ) / depth : 0.0f);
  D3DXVec3TransformCoord(out, &c, &inverse);
  return out;
}
