// Building meshes from .X data objects.
//
// Rules (the loaders' contract):
// - One Mesh data object makes one mesh. Its vertex format is XYZ, plus NORMAL with a
//   MeshNormals child, DIFFUSE with MeshVertexColors and TEX1 with MeshTextureCoords.
// - A face of n >= 3 indices becomes n - 2 triangles fanned from its first index:
//   (0, 1, 2), (0, 2, 3), ... in that order. Faces of fewer than three indices are refused.
// - MeshNormals has its own index list per face (as many lists as faces, each as long as
//   its face). A position met with a second normal is split: vertex i keeps position i
//   with the first normal it is used with; each further (position, normal) pair becomes a
//   new vertex appended after the file's vertices, in the order the faces first use it.
//   Positions no face uses keep their place with a zero normal.
// - Texture coordinates are one per position (at least as many as vertices; extras are
//   ignored). Vertex colours name their position; positions without one are opaque white.
// - MeshMaterialList gives each face its material; when it lists fewer indices than faces
//   the last one repeats (no indices: every face uses material 0); indices beyond the face
//   count are ignored. Its materials are Material objects or references to named ones.
// - Material: diffuse = faceColor, power, specular and emissive from their RGB (alpha 1),
//   ambient 0; the texture file name from a TextureFilename child.
// - A mesh without a material list (or with zero materials) gets one material: diffuse
//   (1, 1, 1, 1), everything else 0, no texture, so it has one subset to draw.
// - Safe form: every count is checked against the values that remain before anything is
//   allocated; every index against its array (face index < vertices, normal index <
//   normals, material index < materials, colour index < vertices). A fault throws
//   XFileError naming the object, the member and where it starts; nothing is returned.
// - A whole file: every Mesh at the top level and in every Frame (depth first, in file
//   order) is transformed by its accumulated FrameTransformMatrix (local x parent; when
//   that is not the identity, normals go by its inverse transpose and are renormalised) and merged
//   into one mesh whose format is the union of theirs (missing normals and texture coordinates
//   zero, colours white); the materials are concatenated and each mesh's attributes shifted past
//   the materials before it. A file without a mesh is refused.
#pragma once

#include "render/xfile/xfile_data.h"
#include "render/d3dx/xmesh/xmesh_record.h"

namespace pelagor::d3dx {

MeshRecord buildMeshRecord(const xfile::XDataObject& mesh);
MeshRecord buildWholeFileMesh(const xfile::XFileDocument& document);
// Appends `part` transformed by `world` (identity: unchanged) to `into`.
void appendMeshRecord(MeshRecord& into, const MeshRecord& part, const D3DXMATRIX& world);
XMeshMaterial readMaterial(const xfile::XDataObject& material);
D3DXMATRIX readFrameTransformMatrix(const xfile::XDataObject& matrix);

}  // namespace pelagor::d3dx
