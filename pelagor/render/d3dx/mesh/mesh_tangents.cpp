// Tangents from texture coordinates.
#include <cmath>
#include <cstring>
#include <new>

#include "render/d3dx/d3dx_vector.h"
#include "render/d3dx/mesh/fvf_layout.h"
#include "render/d3dx/mesh/mesh_data.h"

namespace {

// With wrapping a step of more than half a unit goes the short way round; a step of whole
// units (the full texture across one face) is kept, else the face would have no extent.
float WrapStep(float d, bool wrap) {
  if (!wrap || std::fabs(d) <= 0.5f) return d;
  // A step of 0.9 becomes -0.1, while a step of exactly 1 would become 0 and so is returned
  // unchanged.
  const float shortWay = d - std::round(d);
  return shortWay == 0.0f ? d : shortWay;
}

}  // namespace

// Sums a tangent and a binormal per vertex over the faces of inMesh, then makes them perpendicular
// to the normal and writes them into texture coordinate sets of outMesh. The read lock ends before
// the write lock begins, so both arguments may be the same mesh.
HRESULT D3DXComputeTangent(ID3DXMesh* inMesh, DWORD texStage, ID3DXMesh* outMesh,
                           DWORD texStageUVec, DWORD texStageVVec, DWORD wrap,
                           const DWORD* /*adjacency*/) {
  if (inMesh == nullptr || outMesh == nullptr) return D3DERR_INVALIDCALL;
  const FvfLayout in = FvfLayoutOf(inMesh->GetFVF());
  const FvfLayout out = FvfLayoutOf(outMesh->GetFVF());
  const DWORD numVertices = inMesh->GetNumVertices();
  const DWORD numFaces = inMesh->GetNumFaces();
  const bool withV = texStageVVec != D3DX_DEFAULT;
  // The source set needs two floats and each target set three. The counts must agree because
  // vertex v of one mesh is written to vertex v of the other.
  if (texStage >= in.texCount || in.texFloats[texStage] < 2 || texStageUVec >= out.texCount ||
      out.texFloats[texStageUVec] < 3 ||
      (withV && (texStageVVec >= out.texCount || out.texFloats[texStageVVec] < 3)) ||
      outMesh->GetNumVertices() != numVertices || outMesh->GetNumFaces() != numFaces)
    return D3DERR_INVALIDCALL;

  std::vector<DWORD> indices;
  HRESULT hr = ReadMeshIndices(inMesh, &indices);
  if (FAILED(hr)) return hr;
  std::vector<D3DXVECTOR3> tangents, binormals;
  std::vector<D3DXVECTOR3> normals;
  // All allocations are done before the vertex buffer is locked, so none can fail while the lock
  // is held.
  try {
    tangents.resize(numVertices);
    binormals.resize(numVertices);
    if (in.normal >= 0) normals.resize(numVertices);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  BYTE* src = nullptr;
  hr = inMesh->LockVertexBuffer(D3DLOCK_READONLY, &src);
  if (FAILED(hr)) return hr;
  auto position = [&](DWORD v) {
    D3DXVECTOR3 p;
    std::memcpy(&p, src + size_t{v} * in.size, 12);
    return p;
  };
  auto uv = [&](DWORD v, float* u, float* w) {
    const BYTE* t = src + size_t{v} * in.size + in.texOffset[texStage];
    std::memcpy(u, t, 4);
    std::memcpy(w, t + 4, 4);
  };
  for (DWORD f = 0; f < numFaces; ++f) {
    const DWORD* tri = &indices[size_t{f} * 3];
    if (tri[0] >= numVertices || tri[1] >= numVertices || tri[2] >= numVertices) continue;
    const D3DXVECTOR3 p0 = position(tri[0]);
    const D3DXVECTOR3 e1 = position(tri[1]) - p0;
    const D3DXVECTOR3 e2 = position(tri[2]) - p0;
    float u0, v0, u1, v1, u2, v2;
    uv(tri[0], &u0, &v0);
    uv(tri[1], &u1, &v1);
    uv(tri[2], &u2, &v2);
    const float du1 = WrapStep(u1 - u0, wrap != 0), dv1 = WrapStep(v1 - v0, wrap != 0);
    const float du2 = WrapStep(u2 - u0, wrap != 0), dv2 = WrapStep(v2 - v0, wrap != 0);
    // Twice the signed area of the face in texture space; it is zero when the three texture points
    // lie on a line.
    const float det = du1 * dv2 - du2 * dv1;
    if (det == 0.0f || !std::isfinite(det)) continue;  // no texture extent: no direction
    const float r = 1.0f / det;
    // Solves e1 = du1 * t + dv1 * b and e2 = du2 * t + dv2 * b. With steps (1, 0) and (0, 1) det
    // is 1, so t is e1 and b is e2.
    D3DXVECTOR3 t = (e1 * dv2 - e2 * dv1) * r;
    D3DXVECTOR3 b = (e2 * du1 - e1 * du2) * r;
    // At unit length each face has equal weight at a vertex, regardless of its size or texture
    // scale.
    D3DXVec3Normalize(&t, &t);
    D3DXVec3Normalize(&b, &b);
    for (int k = 0; k < 3; ++k) {
      tangents[tri[k]] += t;
      binormals[tri[k]] += b;
    }
  }
  // Normals are saved now because the input is no longer locked when they are used.
  for (DWORD v = 0; v < numVertices && in.normal >= 0; ++v)
    std::memcpy(&normals[v], src + size_t{v} * in.size + in.normal, 12);
  inMesh->UnlockVertexBuffer();

  BYTE* dst = nullptr;
  hr = outMesh->LockVertexBuffer(0, &dst);
  if (FAILED(hr)) return hr;
  for (DWORD v = 0; v < numVertices; ++v) {
    D3DXVECTOR3 t = tangents[v];
    D3DXVECTOR3 b = binormals[v];
    if (!normals.empty()) {
      D3DXVECTOR3 n;
      D3DXVec3Normalize(&n, &normals[v]);
      // Removes the part along the normal: n = (0, 0, 1) and t = (0.6, 0, 0.8) leave (0.6, 0, 0),
      // normalised to (1, 0, 0). The two vectors are treated separately, so a skewed mapping keeps
      // them at an angle to each other.
      t -= n * D3DXVec3Dot(&n, &t);
      b -= n * D3DXVec3Dot(&n, &b);
    }
    D3DXVec3Normalize(&t, &t);
    D3DXVec3Normalize(&b, &b);
    BYTE* vertex = dst + size_t{v} * out.size;
    std::memcpy(vertex + out.texOffset[texStageUVec], &t, 12);
    if (withV) std::memcpy(vertex + out.texOffset[texStageVVec], &b, 12);
  }
  return outMesh->UnlockVertexBuffer();
}
