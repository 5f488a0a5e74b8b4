// Indexed triangle meshes on the device: a vertex buffer in one flexible vertex format, an
// index buffer of three indices per face (16-bit, or 32-bit with D3DXMESH_32BIT) and one
// attribute (subset number) per face.
//
// Subsets. The attribute table is the list of runs of consecutive faces that share an
// attribute, each with the range of vertices its faces use. It always follows the
// attribute and index buffers (it is rebuilt after they were locked for writing), so a
// mesh whose faces are sorted by attribute (Optimize with D3DXMESHOPT_ATTRSORT) has one
// range per attribute. DrawSubset(a) draws every face whose attribute is a, in face order,
// as indexed triangle lists from the mesh's buffers, with whatever states are set; it
// leaves the mesh's buffers, its vertex format and base index 0 set on the device.
//
// Locks. LockVertexBuffer, LockIndexBuffer and LockAttributeBuffer hand out the whole
// buffer; Unlock must follow before the mesh is drawn, cloned or optimised. The buffers of
// every pool can be read back.
//
// Results: D3D_OK; D3DERR_INVALIDCALL for missing or out-of-range arguments; otherwise the
// device's own failure (E_OUTOFMEMORY, D3DERR_OUTOFVIDEOMEMORY).
#pragma once

#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_buffer.h"
#include "render/d3dx/d3dx_math_types.h"
#include "render/d3dx/mesh/d3dx_mesh_constants.h"

struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};
static_assert(sizeof(D3DXATTRIBUTERANGE) == 20);

// One ray hit (D3DXIntersect's list of all hits).
struct D3DXINTERSECTINFO {
  DWORD FaceIndex;
  float U;
  float V;
  float Dist;
};

class ID3DXMesh;

class ID3DXBaseMesh : public IDirect3DUnknown8 {
 public:
  virtual HRESULT DrawSubset(DWORD attribId) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  // The creation options (D3DXMESH_*).
  virtual DWORD GetOptions() = 0;
  // Adds a reference to the device.
  virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
  // A copy in another vertex format, with the options given (which choose the pools and
  // the index size) on the given device. Components both formats have are copied; an added
  // normal, specular colour or texture coordinate is zero, an added diffuse colour opaque
  // white (0xFFFFFFFF); blend weights beyond the source's are zero.
  virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device,
                               ID3DXMesh** cloneMesh) = 0;
  // Add a reference to the buffer.
  virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer8** vertexBuffer) = 0;
  virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer8** indexBuffer) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, BYTE** data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  virtual HRESULT LockIndexBuffer(DWORD flags, BYTE** data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  // With a null table only *attribTableSize is set (the number of ranges); otherwise that
  // many ranges are copied into the table.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) = 0;
  // Three entries per face: the face across edge (v0, v1), (v1, v2) and (v2, v0), or
  // D3DX_UNUSED_ADJACENCY. Vertices within epsilon of each other (per axis) count as one.
  virtual HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) = 0;
};
using LPD3DXBASEMESH = ID3DXBaseMesh*;

class ID3DXMesh : public ID3DXBaseMesh {
 public:
  // One DWORD per face.
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  // A reordered copy (Optimize) or this mesh reordered (OptimizeInplace), by the
  // D3DXMESHOPT_* flags. adjacencyIn may be null; adjacencyOut (3 per face) receives it
  // remapped, faceRemap (one per face) the old face number of each new face, vertexRemap a
  // buffer of one DWORD per new vertex: its old number.
  virtual HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                           DWORD* faceRemap, ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh) = 0;
  virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                                  DWORD* faceRemap, ID3DXBuffer** vertexRemap) = 0;
};
using LPD3DXMESH = ID3DXMesh*;

// An empty mesh (vertices, indices and attributes zero) of numFaces faces and numVertices
// vertices. D3DERR_INVALIDCALL for zero counts, a format without a position, or more than
// 65535 vertices with 16-bit indices.
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice8* device, ID3DXMesh** mesh);

// The size in bytes of one vertex of the format (position, blend weights, normal, point
// size, diffuse, specular, then each texture coordinate set at its declared size).
UINT D3DXGetFVFVertexSize(DWORD fvf);

// Vertex normals: for each vertex the normalised sum of the unit normals of the faces that
// use it. With adjacency given, vertices at one position shared by neighbouring faces
// count as one (a smooth surface across split vertices). The format must hold a normal.
HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency = nullptr);

// A ray against every face (both sides). *hit tells whether any face at a distance >= 0
// was met; then faceIndex, u, v (hit = v0 + u (v1 - v0) + v (v2 - v0)) and dist (in units
// of dir's length) describe the nearest. allHits, when given, receives every hit as
// D3DXINTERSECTINFO records in face order (null when there is none), countOfHits their
// number. Out pointers other than hit may be null.
HRESULT D3DXIntersect(ID3DXBaseMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir,
                      BOOL* hit, DWORD* faceIndex, float* u, float* v, float* dist,
                      ID3DXBuffer** allHits = nullptr, DWORD* countOfHits = nullptr);

// Bounds of numVertices points laid out in the vertex format fvf (the position is the
// first three floats of each vertex). The sphere's centre is the mean of the points, its
// radius the largest distance from it. D3DERR_INVALIDCALL without points.
HRESULT D3DXComputeBoundingBox(const void* pointsFVF, DWORD numVertices, DWORD fvf,
                               D3DXVECTOR3* min, D3DXVECTOR3* max);
HRESULT D3DXComputeBoundingSphere(const void* pointsFVF, DWORD numVertices, DWORD fvf,
                                  D3DXVECTOR3* center, float* radius);

// Tangents for bump mapping: for each vertex the normalised sum of the directions in which
// texture coordinate u grows on the faces that use it (texture set texStage, at least two
// floats), made perpendicular to the vertex normal when the format has one, written into
// texture set texStageUVec (at least three floats) of outMesh. texStageVVec, unless
// D3DX_DEFAULT, receives the direction in which v grows the same way. With wrap set,
// texture coordinates wrap around: a step of more than half a unit between two corners of
// a face is taken the short way (a step of whole units, the full texture across one face,
// is kept). outMesh may be inMesh; otherwise it must have the same
// faces and vertices (a clone). adjacency is accepted and not needed.
HRESULT D3DXComputeTangent(ID3DXMesh* inMesh, DWORD texStage, ID3DXMesh* outMesh,
                           DWORD texStageUVec, DWORD texStageVVec, DWORD wrap,
                           const DWORD* adjacency = nullptr);
