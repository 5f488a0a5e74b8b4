/*
 * Walks the parsed objects of a .X file and copies frames, meshes, skin weights and animations
 * into plain records. loadHierarchy sends each top-level object to loadObject with the root frame
 * as parent, and a Frame recurses through loadFrameChildren. A Mesh is built first and then given
 * to readSkinInfo, which needs the built record's sourcePositions to spread the file's weights
 * over split vertices. Objects with other template names are passed over, as are references inside
 * frames. A failed check throws XFileError, which abandons the whole load.
 */
#include "render/d3dx/xmesh/xhierarchy.h"

#include <unordered_map>

#include "render/d3dx/d3dx_matrix.h"
#include "render/xfile/xfile_error.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

namespace pelagor::d3dx {

using xfile::XDataObject;
using xfile::XFieldCursor;
using xfile::XFileError;

namespace {

std::string describe_hierarchy_object(const XDataObject& o) {
  std::string s = o.templateName;
  if (!o.name.empty()) s += " '" + o.name + "'";
  if (!o.location.empty()) s += " at " + o.location;
  return s;
}

[[noreturn]] void fail_hierarchy(const XDataObject& o, const std::string& what) {
  throw XFileError(describe_hierarchy_object(o) + ": " + what);
}

}  // namespace

// built must come from this same mesh object, since its sourcePositions are used as indices into
// tables sized by the mesh's nVertices.
SkinRecord readSkinInfo(const XDataObject& mesh, const MeshRecord& built) {
  SkinRecord skin;
  std::uint32_t filePositions = 0;
  {
    XFieldCursor c(mesh);
    filePositions = c.integer("nVertices");
  }
  // Built vertices per file position.
  std::vector<std::uint32_t> firstVertex(filePositions + 1ull, 0);
  // A counting sort that groups built vertices by file position. With 3 positions and
  // sourcePositions {0, 1, 2, 1}, the running sums give firstVertex {0, 1, 3, 4} and byPosition
  // becomes {0, 1, 3, 2}; position 1 then owns entries 1 and 2, which are vertices 1 and 3.
  for (auto p : built.sourcePositions)
    if (p < filePositions) ++firstVertex[p + 1];
  for (std::uint32_t i = 0; i < filePositions; ++i) firstVertex[i + 1] += firstVertex[i];
  std::vector<std::uint32_t> byPosition(built.sourcePositions.size());
  {
    // fill holds the next free slot of each position. It is a copy because the weights below still
    // look up their ranges in firstVertex.
    std::vector<std::uint32_t> fill(firstVertex.begin(), firstVertex.end() - 1);
    for (std::uint32_t v = 0; v < built.sourcePositions.size(); ++v)
      byPosition[fill[built.sourcePositions[v]]++] = v;
  }
  for (const auto& child : mesh.children) {
    if (child.isReference || !child.object) continue;
    const XDataObject& o = *child.object;
    if (o.templateName == "XSkinMeshHeader") {
      XFieldCursor c(o);
      skin.present = true;
      skin.maxWeightsPerVertex = c.integer("nMaxSkinWeightsPerVertex");
      skin.maxWeightsPerFace = c.integer("nMaxSkinWeightsPerFace");
      skin.numBones = c.integer("nBones");
    } else if (o.templateName == "SkinWeights") {
      skin.present = true;
      if (skin.bones.size() >= 65535) fail_hierarchy(o, "more than 65535 bones");
      XFieldCursor c(o);
      SkinBoneRecord bone;
      bone.name = c.text("transformNodeName");
      // Each weight has a vertex index and a weight; the offset matrix follows.
      const std::uint32_t n = c.count("nWeights", 2);
      // Adds the 16 matrix values to the check: 3 weights need 2 * 3 + 16 = 22 values. 2ull keeps
      // the product in 64 bits.
      if (c.remaining() < 2ull * n + 16)
        fail_hierarchy(o, "nWeights of " + std::to_string(n) + " runs past the data");
      bone.filePositions.resize(n);
      bone.fileWeights.resize(n);
      for (std::uint32_t i = 0; i < n; ++i) {
        bone.filePositions[i] = c.integer("vertexIndices");
        if (bone.filePositions[i] >= filePositions)
          fail_hierarchy(o, "vertex index " + std::to_string(bone.filePositions[i]) + " is not below " +
                      std::to_string(filePositions) + " vertices");
      }
      // The file stores all indices, then all weights, then the matrix, so these loops cannot be
      // joined into one.
      for (std::uint32_t i = 0; i < n; ++i) bone.fileWeights[i] = c.number("weights");
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) bone.offset.m[r][k] = c.number("matrixOffset");
      // Repeats each weight for every vertex made from its position: in the example above, 0.5 on
      // position 1 becomes 0.5 on vertices 1 and 3.
      for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t p = bone.filePositions[i];
        for (std::uint32_t j = firstVertex[p]; j < firstVertex[p + 1]; ++j) {
          bone.vertices.push_back(byPosition[j]);
          bone.weights.push_back(bone.fileWeights[i]);
        }
      }
      skin.bones.push_back(std::move(bone));
    }
  }
  return skin;
}

AnimationKeyRecord readAnimationKey(const XDataObject& obj) {
  XFieldCursor c(obj);
  AnimationKeyRecord key;
  key.keyType = c.integer("keyType");
  std::uint32_t expected = 0;
  // expected is the number of floats in a key of this type. It also sets the smallest key size for
  // the nKeys check: a rotation key takes 2 + 4 = 6 values.
  switch (key.keyType) {
    case 0:
      expected = 4;
      break;
    case 1:
    case 2:
      expected = 3;
      break;
    case 3:
      expected = 3;
      break;
    case 4:
      expected = 16;
      break;
    default:
      fail_hierarchy(obj, "keyType " + std::to_string(key.keyType) + " is not 0, 1, 2, 3 or 4");
  }
  // Each key: time, value count, values.
  const std::uint32_t n = c.count("nKeys", 2 + expected);
  key.times.resize(n);
  key.values.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    key.times[i] = c.integer("time");
    const std::uint32_t nv = c.count("nValues", 1);
    // Guarantees that all entries of key.values have the length its keyType calls for.
    if (nv != expected)
      fail_hierarchy(obj, "key " + std::to_string(i) + " has " + std::to_string(nv) +
                    " values where its type needs " + std::to_string(expected));
    key.values[i].resize(nv);
    for (auto& v : key.values[i]) v = c.number("values");
  }
  return key;
}

// The target is kept as a name only; nothing here looks the frame up.
AnimationRecord readAnimation(const XDataObject& obj) {
  AnimationRecord a;
  a.name = obj.name;
  bool referenced = false;
  for (const auto& child : obj.children) {
    if (child.isReference) {
      if (referenced) fail_hierarchy(obj, "names a second frame '" + child.referenceName + "'");
      referenced = true;
      a.target = child.referenceName;
    } else if (child.object && child.object->templateName == "AnimationKey") {
      a.keys.push_back(readAnimationKey(*child.object));
    }
  }
  return a;
}

namespace {

// Declared ahead because loadObject and loadFrameChildren call each other.
void loadFrameChildren(const XDataObject& frame, FrameRecord& into, int depth);

void loadObject(const XDataObject& o, FrameRecord& into, std::vector<AnimationSetRecord>* sets,
                int depth) {
  if (o.templateName == "Mesh") {
    // meshes and skins grow together, so skins[i] belongs to meshes[i]; a mesh without skin data
    // still gets a record, with present false.
    into.meshes.push_back(buildMeshRecord(o));
    into.skins.push_back(readSkinInfo(o, into.meshes.back()));
  } else if (o.templateName == "FrameTransformMatrix") {
    into.matrix = readFrameTransformMatrix(o);
  } else if (o.templateName == "Frame") {
    FrameRecord f;
    f.name = o.name;
    // Set before the children are read, so that a FrameTransformMatrix among them replaces it.
    D3DXMatrixIdentity(&f.matrix);
    loadFrameChildren(o, f, depth + 1);
    into.children.push_back(std::move(f));
  } else if (o.templateName == "AnimationSet" && sets) {
    AnimationSetRecord set;
    set.name = o.name;
    for (const auto& c : o.children)
      if (!c.isReference && c.object && c.object->templateName == "Animation")
        set.animations.push_back(readAnimation(*c.object));
    sets->push_back(std::move(set));
  }
}

// Passes null for sets, so an AnimationSet nested in a frame is skipped and only top-level ones
// are collected.
void loadFrameChildren(const XDataObject& frame, FrameRecord& into, int depth) {
  for (const auto& c : frame.children)
    if (!c.isReference && c.object) loadObject(*c.object, into, nullptr, depth);
}

}  // namespace

HierarchyRecord loadHierarchy(const xfile::XFileDocument& document) {
  HierarchyRecord h;
  D3DXMatrixIdentity(&h.root.matrix);
  for (const auto& o : document.objects) loadObject(*o, h.root, &h.animationSets, 0);
  return h;
}

}  // namespace pelagor::d3dx
