// Frame trees, skin information and animation sets read from a .X file, as plain records.
//
// - Frame: its name, its FrameTransformMatrix (identity without one), its meshes (each
//   built by buildMeshRecord, untransformed) with their skin information, and its child
//   frames, all in file order. Top-level meshes and frames hang on an unnamed root.
// - Skin information (XSkinMeshHeader, SkinWeights): bone name, vertex indices, weights and
//   offset matrix. Vertex indices name the file's positions and must lie below the mesh's
//   vertex count; `vertices` maps them onto the built mesh, so a split position carries
//   its weight in every vertex made from it. At most 65,535 bones.
// - AnimationSet / Animation / AnimationKey: each animation's target is the name of its
//   one reference (a frame); keys by type (0 rotation w x y z, 1 scale x y z, 2 position
//   x y z, 4 matrix 16 values), each key's value count checked against its type. A second
//   reference in one animation is refused.
#pragma once

#include <string>
#include <vector>

#include "render/xfile/xfile_data.h"
#include "render/d3dx/xmesh/xmesh_record.h"

namespace pelagor::d3dx {

struct SkinBoneRecord {
  std::string name;
  std::vector<std::uint32_t> filePositions;  // as written: position indices of the file's Mesh
  std::vector<float> fileWeights;
  std::vector<std::uint32_t> vertices;  // the same, on the built mesh (split copies included)
  std::vector<float> weights;
  D3DXMATRIX offset;
};

struct SkinRecord {
  bool present = false;  // an XSkinMeshHeader or SkinWeights was found
  DWORD maxWeightsPerVertex = 0, maxWeightsPerFace = 0, numBones = 0;
  std::vector<SkinBoneRecord> bones;
};

struct FrameRecord {
  std::string name;
  D3DXMATRIX matrix;  // the frame's own transform
  std::vector<MeshRecord> meshes;
  std::vector<SkinRecord> skins;  // one per mesh
  std::vector<FrameRecord> children;
};

struct AnimationKeyRecord {
  DWORD keyType = 0;
  std::vector<std::uint32_t> times;
  std::vector<std::vector<float>> values;
};

struct AnimationRecord {
  std::string name;
  std::string target;  // empty without a reference
  std::vector<AnimationKeyRecord> keys;
};

struct AnimationSetRecord {
  std::string name;
  std::vector<AnimationRecord> animations;
};

struct HierarchyRecord {
  FrameRecord root;
  std::vector<AnimationSetRecord> animationSets;
};

SkinRecord readSkinInfo(const xfile::XDataObject& mesh, const MeshRecord& built);
AnimationKeyRecord readAnimationKey(const xfile::XDataObject& key);
AnimationRecord readAnimation(const xfile::XDataObject& animation);
HierarchyRecord loadHierarchy(const xfile::XFileDocument& document);

}  // namespace pelagor::d3dx
