// Box, sphere, cylinder and torus meshes.
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "render/d3dx/mesh/d3dx_shapes.h"
#include "render/d3dx/d3dx_vector.h"

namespace {

// One vertex as it lies in the D3DFVF_XYZ | D3DFVF_NORMAL buffer: 12 bytes of position, then 12 of
// normal. MakeMesh copies the array in one piece, so the members must keep this order and have no
// padding.
struct ShapeVertex {
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
};
static_assert(sizeof(ShapeVertex) == 24);

constexpr std::uint64_t kMaxVertices = 65535;  // 16-bit indices

// Collects vertices and triangles in memory before a mesh exists, since the mesh has to be created
// with the final counts.
struct Shape {
  std::vector<ShapeVertex> vertices;
  std::vector<WORD> indices;

  // Returns the new vertex's index. The cast loses nothing only while there are at most 65536
  // vertices, which is why the creators with a variable count check it before adding.
  WORD Add(const D3DXVECTOR3& p, const D3DXVECTOR3& n) {
    vertices.push_back({p, n});
    return static_cast<WORD>(vertices.size() - 1);
  }
  void Face(WORD a, WORD b, WORD c) { indices.insert(indices.end(), {a, b, c}); }
  // The quad between an upper edge (a, b) and the lower edge (c, d) below it.
  void Quad(WORD a, WORD b, WORD c, WORD d) {
    // Both triangles share the diagonal b-c and run along it in opposite directions, which makes
    // them face the same way.
    Face(a, c, b);
    Face(b, c, d);
  }
};

// Each step runs only if those before it succeeded, and all failures end in one cleanup. The
// outputs are set last, so the caller never receives a half-filled mesh.
HRESULT MakeMesh(IDirect3DDevice8* device, const Shape& shape, ID3DXMesh** mesh,
                 ID3DXBuffer** adjacency) {
  const DWORD numFaces = static_cast<DWORD>(shape.indices.size() / 3);
  const DWORD numVertices = static_cast<DWORD>(shape.vertices.size());
  ID3DXMesh* m = nullptr;
  // Without D3DXMESH_32BIT the mesh has 16-bit indices, matching the WORD array copied in below.
  HRESULT hr = D3DXCreateMeshFVF(numFaces, numVertices, D3DXMESH_MANAGED,
                                 D3DFVF_XYZ | D3DFVF_NORMAL, device, &m);
  if (FAILED(hr)) return hr;
  BYTE* p = nullptr;
  hr = m->LockVertexBuffer(0, &p);
  if (SUCCEEDED(hr)) {
    std::memcpy(p, shape.vertices.data(), shape.vertices.size() * sizeof(ShapeVertex));
    hr = m->UnlockVertexBuffer();
  }
  if (SUCCEEDED(hr)) hr = m->LockIndexBuffer(0, &p);
  if (SUCCEEDED(hr)) {
    std::memcpy(p, shape.indices.data(), shape.indices.size() * sizeof(WORD));
    hr = m->UnlockIndexBuffer();
  }
  ID3DXBuffer* adj = nullptr;
  if (SUCCEEDED(hr) && adjacency != nullptr) {
    // Three neighbours per face, four bytes each: the 12 faces of a box take 144 bytes.
    hr = D3DXCreateBuffer(numFaces * 3 * 4, &adj);
    if (SUCCEEDED(hr))
      hr = m->GenerateAdjacency(0.0f, static_cast<DWORD*>(adj->GetBufferPointer()));
  }
  if (FAILED(hr)) {
    if (adj) adj->Release();
    m->Release();
    return hr;
  }
  if (adjacency != nullptr) *adjacency = adj;
  *mesh = m;
  return D3D_OK;
}

// Shared opening of the creators. The outputs are nulled before the device is checked, so a later
// refusal leaves null pointers behind.
HRESULT Start(IDirect3DDevice8* device, ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (adjacency != nullptr) *adjacency = nullptr;
  return device == nullptr ? D3DERR_INVALIDCALL : D3D_OK;
}

// A point on the unit circle around z.
D3DXVECTOR3 Around(UINT step, UINT steps) {
  // Step 0 lies on +x and the steps turn towards +y: step 1 of 4 is (0, 1, 0) up to rounding.
  const double a = 2.0 * std::numbers::pi * step / steps;
  return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f};
}

}  // namespace

HRESULT D3DXCreateBox(IDirect3DDevice8* device, float width, float height, float depth,
                      ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  HRESULT hr = Start(device, mesh, adjacency);
  if (FAILED(hr)) return hr;
  // Written as a negated test so that NaN is refused along with negative sizes; zero is allowed.
  if (!(width >= 0.0f && height >= 0.0f && depth >= 0.0f)) return D3DERR_INVALIDCALL;
  const D3DXVECTOR3 half(width / 2, height / 2, depth / 2);
  static const D3DXVECTOR3 kNormals[6] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0},
                                          {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  Shape s;
  try {
    // Each side gets four vertices of its own, 24 in all, because a corner needs a different
    // normal on each of the three sides that meet there. The y sides take x as tangent, since a
    // tangent parallel to n would make the cross product zero.
    for (const D3DXVECTOR3& n : kNormals) {
      // Tangents with s x t = n, so that (-s -t), (s -t), (s t) runs clockwise seen from outside.
      const D3DXVECTOR3 t = n.y != 0.0f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
      D3DXVECTOR3 sv;
      D3DXVec3Cross(&sv, &t, &n);
      static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      WORD first = 0;
      for (int c = 0; c < 4; ++c) {
        // u is a corner of the cube from -1 to 1, which the half sizes then stretch. For n = (0,
        // 0, 1) the first corner is (-1, -1, 1); a box of 2 by 4 by 6 puts it at (-1, -2, 3).
        const D3DXVECTOR3 u = n + sv * kCorners[c][0] + t * kCorners[c][1];
        const WORD i = s.Add({u.x * half.x, u.y * half.y, u.z * half.z}, n);
        if (c == 0) first = i;
      }
      s.Face(first, first + 1, first + 2);
      s.Face(first, first + 2, first + 3);
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return MakeMesh(device, s, mesh, adjacency);
}

HRESULT D3DXCreateSphere(IDirect3DDevice8* device, float radius, UINT slices, UINT stacks,
                         ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  HRESULT hr = Start(device, mesh, adjacency);
  if (FAILED(hr)) return hr;
  // The vertices are two poles plus stacks - 1 rings: 8 slices and 4 stacks give 2 + 24 = 26.
  // Multiplying in 64 bits keeps huge arguments from wrapping round below the limit.
  if (!(radius >= 0.0f) || slices < 2 || stacks < 2 ||
      2 + std::uint64_t{slices} * (stacks - 1) > kMaxVertices)
    return D3DERR_INVALIDCALL;
  Shape s;
  try {
    const WORD top = s.Add({0, 0, radius}, {0, 0, 1});
    std::vector<WORD> rings;  // (stacks - 1) rings of slices vertices, from +z down
    for (UINT i = 1; i < stacks; ++i) {
      // Angle down from the +z pole. With 4 stacks the rings lie at 45, 90 and 135 degrees; the
      // poles are separate single vertices.
      const double theta = std::numbers::pi * i / stacks;
      const float z = static_cast<float>(std::cos(theta));
      const float r = static_cast<float>(std::sin(theta));
      for (UINT j = 0; j < slices; ++j) {
        const D3DXVECTOR3 c = Around(j, slices);
        // On a unit sphere centred at the origin a point is its own normal, so the position is
        // just this scaled by the radius.
        const D3DXVECTOR3 n(c.x * r, c.y * r, z);
        rings.push_back(s.Add(n * radius, n));
      }
    }
    const WORD bottom = s.Add({0, 0, -radius}, {0, 0, -1});
    // Column slices wraps to column 0, which closes the surface without a second set of seam
    // vertices.
    auto at = [&](UINT ring, UINT j) { return rings[size_t{ring} * slices + j % slices]; };
    for (UINT j = 0; j < slices; ++j) s.Face(top, at(0, j), at(0, j + 1));
    // Joins neighbouring rings. With 2 stacks there is one ring, this loop does nothing, and the
    // two fans alone make up the shape.
    for (UINT i = 0; i + 1 < stacks - 1; ++i)
      for (UINT j = 0; j < slices; ++j)
        s.Quad(at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
    // The neighbours are swapped compared with the top fan, because this cap is seen from the
    // other side.
    for (UINT j = 0; j < slices; ++j) s.Face(bottom, at(stacks - 2, j + 1), at(stacks - 2, j));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return MakeMesh(device, s, mesh, adjacency);
}

HRESULT D3DXCreateCylinder(IDirect3DDevice8* device, float radius1, float radius2, float length,
                           UINT slices, UINT stacks, ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  HRESULT hr = Start(device, mesh, adjacency);
  if (FAILED(hr)) return hr;
  if (!(radius1 >= 0.0f && radius2 >= 0.0f && length >= 0.0f) || slices < 2 || stacks < 1 ||
      2 + 2 * std::uint64_t{slices} + std::uint64_t{slices} * (stacks + 1) > kMaxVertices)
    return D3DERR_INVALIDCALL;
  Shape s;
  try {
    const float half = length / 2;
    // The side's normal leans along z by the change of radius over the length.
    const float lean = length > 0.0f ? (radius1 - radius2) / length : 0.0f;
    const WORD topCentre = s.Add({0, 0, half}, {0, 0, 1});
    // The caps get rings of their own: they share positions with the ends of the side but need
    // normals straight along z.
    std::vector<WORD> topRing, side, bottomRing;
    for (UINT j = 0; j < slices; ++j)
      topRing.push_back(s.Add(Around(j, slices) * radius2 + D3DXVECTOR3(0, 0, half), {0, 0, 1}));
    // Runs to stacks inclusive, since n bands need n + 1 rings.
    for (UINT k = 0; k <= stacks; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(stacks);
      const float z = half - f * length;
      // The radius goes from radius2 at +z to radius1 at -z. With radius1 = 2, radius2 = 1, length
      // 4 and 2 stacks, the middle ring has f = 0.5, z = 0 and r = 1.5, and lean is 0.25.
      const float r = radius2 + f * (radius1 - radius2);
      for (UINT j = 0; j < slices; ++j) {
        const D3DXVECTOR3 c = Around(j, slices);
        D3DXVECTOR3 n(c.x, c.y, lean);
        D3DXVec3Normalize(&n, &n);
        side.push_back(s.Add(c * r + D3DXVECTOR3(0, 0, z), n));
      }
    }
    for (UINT j = 0; j < slices; ++j)
      bottomRing.push_back(
          s.Add(Around(j, slices) * radius1 + D3DXVECTOR3(0, 0, -half), {0, 0, -1}));
    const WORD bottomCentre = s.Add({0, 0, -half}, {0, 0, -1});

    for (UINT j = 0; j < slices; ++j) s.Face(topCentre, topRing[j], topRing[(j + 1) % slices]);
    auto at = [&](UINT k, UINT j) { return side[size_t{k} * slices + j % slices]; };
    for (UINT k = 0; k < stacks; ++k)
      for (UINT j = 0; j < slices; ++j)
        s.Quad(at(k, j), at(k, j + 1), at(k + 1, j), at(k + 1, j + 1));
    // Swapped neighbours again, so that this cap faces down.
    for (UINT j = 0; j < slices; ++j)
      s.Face(bottomCentre, bottomRing[(j + 1) % slices], bottomRing[j]);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return MakeMesh(device, s, mesh, adjacency);
}

HRESULT D3DXCreateTorus(IDirect3DDevice8* device, float innerRadius, float outerRadius, UINT sides,
                        UINT rings, ID3DXMesh** mesh, ID3DXBuffer** adjacency) {
  HRESULT hr = Start(device, mesh, adjacency);
  if (FAILED(hr)) return hr;
  if (!(innerRadius >= 0.0f && outerRadius >= 0.0f) || sides < 3 || rings < 3 ||
      std::uint64_t{sides} * rings > kMaxVertices)
    return D3DERR_INVALIDCALL;
  Shape s;
  try {
    // rings counts the steps around the z axis and sides those around the tube. Both directions
    // close on themselves, so sides * rings vertices are enough.
    for (UINT i = 0; i < rings; ++i) {
      const D3DXVECTOR3 c = Around(i, rings);
      for (UINT j = 0; j < sides; ++j) {
        const double phi = 2.0 * std::numbers::pi * j / sides;
        const float cp = static_cast<float>(std::cos(phi));
        // The tube's circle lies in the plane of c and the z axis, with phi = 0 pointing away from
        // the axis.
        const D3DXVECTOR3 n(cp * c.x, cp * c.y, static_cast<float>(std::sin(phi)));
        // outerRadius reaches to the middle of the tube and innerRadius is the tube's own radius:
        // with 3 and 1 the torus spans distances 2 to 4 from the axis.
        s.Add(c * outerRadius + n * innerRadius, n);
      }
    }
    // The arithmetic relies on vertices having been added ring by ring, sides at a time. The
    // remainders join the last ring and side to the first.
    auto at = [&](UINT i, UINT j) { return static_cast<WORD>((i % rings) * sides + j % sides); };
    for (UINT i = 0; i < rings; ++i)
      for (UINT j = 0; j < sides; ++j)
        s.Quad(at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return MakeMesh(device, s, mesh, adjacency);
}
