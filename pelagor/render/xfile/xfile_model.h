// A model description (frames, meshes, materials, skin weights, animation sets) and its
// writer into any .X encoding, for tests and for the generated assets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/xfile/xfile_writer.h"

namespace pelagor::xfile {

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;
using Float16 = std::array<float, 16>;

constexpr Float16 kIdentity16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct XMaterialDesc {
  std::string name;
  Float4 faceColor{1, 1, 1, 1};
  float power = 0.0f;
  Float3 specular{0, 0, 0};
  Float3 emissive{0, 0, 0};
  std::string texture;  // empty: no TextureFilename
};

// A material of a mesh's material list: written in place, or a reference to a top-level one.
struct XMaterialUse {
  std::string reference;  // non-empty: `{ reference }`
  XMaterialDesc material;
};

struct XSkinWeightsDesc {
  std::string bone;
  std::vector<std::uint32_t> vertices;
  std::vector<float> weights;
  Float16 offset = kIdentity16;
};

struct XMeshDesc {
  std::string name;
  std::vector<Float3> positions;
  std::vector<std::vector<std::uint32_t>> faces;
  std::vector<Float3> normals;  // with faceNormals: a MeshNormals child
  std::vector<std::vector<std::uint32_t>> faceNormals;
  std::vector<Float2> texcoords;                         // a MeshTextureCoords child
  std::vector<std::pair<std::uint32_t, Float4>> colors;  // a MeshVertexColors child
  bool hasMaterialList = false;
  std::vector<std::uint32_t> faceMaterials;
  std::vector<XMaterialUse> materials;
  bool hasSkin = false;  // an XSkinMeshHeader and SkinWeights children
  std::uint32_t maxWeightsPerVertex = 0, maxWeightsPerFace = 0;
  std::vector<XSkinWeightsDesc> bones;
};

struct XFrameDesc {
  std::string name;
  bool hasMatrix = false;
  Float16 matrix = kIdentity16;
  std::vector<XMeshDesc> meshes;
  std::vector<XFrameDesc> children;
};

struct XAnimationKeyDesc {
  std::uint32_t keyType = 0;  // 0 rotation (w x y z), 1 scale, 2 position, 4 matrix
  std::vector<std::uint32_t> times;
  std::vector<std::vector<float>> values;  // one list per key
};

struct XAnimationDesc {
  std::string name;
  std::string target;  // the frame, written as a reference
  std::vector<XAnimationKeyDesc> keys;
};

struct XAnimationSetDesc {
  std::string name;
  std::vector<XAnimationDesc> animations;
};

struct XModelDesc {
  bool header = true;                    // a Header object first
  bool inlineTemplates = false;          // declare the templates used, as exporters do
  bool unknownObject = false;            // an object of a template no reader knows
  std::vector<XMaterialDesc> materials;  // top-level, named (targets of references)
  std::vector<XMeshDesc> meshes;         // top-level
  std::vector<XFrameDesc> frames;
  std::vector<XAnimationSetDesc> animationSets;
};

struct XWriteOptions {
  XEncoding encoding = XEncoding::Text;
  bool compressed = false;
  int floatBits = 32;
};

std::vector<std::uint8_t> writeXModel(const XModelDesc& model, const XWriteOptions& options);

}  // namespace pelagor::xfile
