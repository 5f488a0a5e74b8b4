/*
 * Builds lists of register numbers with four floats each, and writes such a list to the device one
 * register at a time. List order matters, because a later entry for the same register replaces an
 * earlier one, and the bump list uses this for c16. The bump shift and the wind angle are plain
 * values that the caller keeps and passes back in; the functions here hold no state.
 */
#include "engine/materials/effect_constants.h"

#include <cmath>

#include "render/d3dx/d3dx_matrix.h"

namespace {

void Rows(ShaderConstants& out, DWORD first, const D3DXMATRIX& m) {
  for (DWORD r = 0; r < 4; ++r)
    out.push_back({first + r, {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}});
}

D3DXMATRIX Transposed(const D3DXMATRIX& m) {
  D3DXMATRIX t;
  D3DXMatrixTranspose(&t, &m);
  return t;
}

D3DXMATRIX WorldViewProjection(const D3DMATRIX& world, const D3DMATRIX& view,
                               const D3DMATRIX& projection) {
  D3DXMATRIX wv, wvp;
  const D3DXMATRIX w(world), v(view), p(projection);
  D3DXMatrixMultiply(&wv, &w, &v);
  D3DXMatrixMultiply(&wvp, &wv, &p);
  return wvp;
}

// fmod keeps the sign of its first argument, so a negative remainder is lifted by one period. With
// a period of 10, 10.5 gives 0.5 and -1 gives 9.
float Wrap(float value, float period) {
  float v = std::fmod(value, period);
  if (v < 0.0f) v += period;
  return v;
}

}  // namespace

void SetShaderConstants(IDirect3DDevice8* device, const ShaderConstants& constants) {
  if (!device) return;
  for (const ShaderConstant& c : constants)
    device->SetVertexShaderConstant(c.reg, c.value.data(), 1);
}

ShaderConstants BumpConstants(const D3DMATRIX& world, const D3DMATRIX& view,
                              const D3DMATRIX& projection, const std::array<float, 4>& light,
                              float shift) {
  ShaderConstants c;
  const D3DXMATRIX w(world);
  Rows(c, 0, Transposed(w));
  Rows(c, 8, Transposed(WorldViewProjection(world, view, projection)));
  c.push_back({12, light});
  // The first of these four rows is replaced by the c16 entry pushed at the end; c17 to c19 keep
  // the world rows.
  Rows(c, 16, w);
  c.push_back({32, {1.0f, 1.0f, 1.0f, 1.0f}});
  c.push_back({33, {0.5f, 0.5f, 0.5f, 0.5f}});
  c.push_back({34, {10.1f, 10.1f, 10.1f, 10.1f}});
  D3DXMATRIX t, s, ts;
  D3DXMatrixTranslation(&t, shift, 0.5f, 0.0f);
  D3DXMatrixScaling(&s, 0.1f, 0.1f, 0.5f);
  // Translating before scaling scales the shift as well. For shift = 5 the transposed rows are
  // (0.1, 0, 0, 0.5) and (0, 0.1, 0, 0.05), so a dot product with (u, v, 0, 1) gives 0.1u + 0.5
  // and 0.1v + 0.05.
  D3DXMatrixMultiply(&ts, &t, &s);
  const D3DXMATRIX m = Transposed(ts);
  c.push_back({15, {m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3]}});
  c.push_back({16, {m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3]}});
  return c;
}

ShaderConstants ShellConstants(const D3DMATRIX& world, const D3DMATRIX& view,
                               const D3DMATRIX& projection, const std::array<float, 4>& light,
                               const std::array<float, 4>& camera) {
  ShaderConstants c;
  c.push_back({4, light});
  c.push_back({9, {0.0f, 0.5f, 1.0f, -1.0f}});
  c.push_back({10, camera});
  Rows(c, 0, Transposed(WorldViewProjection(world, view, projection)));
  const D3DXMATRIX w(world);
  D3DXMATRIX inverse;
  // A world matrix with a zero scale has no inverse and the call returns null; the identity then
  // keeps undefined numbers out of the registers.
  if (!D3DXMatrixInverse(&inverse, nullptr, &w)) D3DXMatrixIdentity(&inverse);
  // Written without transposing: dot products with these rows multiply a vector by the inverse
  // transpose, the form normals need under uneven scaling.
  Rows(c, 5, inverse);
  Rows(c, 11, Transposed(w));
  return c;
}

float NextBumpShift(float shift) { return Wrap(shift + kBumpShiftStep, kBumpShiftPeriod); }

float NextWindAngle(float angle) { return Wrap(angle + kWindAngleStep, kWindAnglePeriod); }

std::array<float, 3> WindVector(float angle) {
  const float a = angle * 0.25f;
  return {0.02f * std::cos(a), 0.02f * std::sin(a), 0.0f};
}
