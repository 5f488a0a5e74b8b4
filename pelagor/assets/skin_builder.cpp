/*
 * Collects vertices, triangles and named bones in one space and turns them into a mesh description
 * with skin weights in another. Vertex hands out the indices that Triangle and Quad take, so
 * vertices come first; Mesh comes last, changes the space and matches weights to bones by name.
 * Positions, normals, texture coordinates and weights are parallel arrays, and two-sided triangles
 * append to them as well, so the vertex count can grow while faces are added.
 */
#include "assets/skin_builder.h"

#include <algorithm>
#include <cmath>

namespace pelagor::assets {

namespace {

// Row vector times matrix, with the translation in elements 12 to 14. A direction has w = 0, so
// the translation does not touch it.
Float3 Transform(const Float16& m, Float3 v, bool point) {
  const float w = point ? 1.0f : 0.0f;
  return {v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + w * m[12],
          v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + w * m[13],
          v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + w * m[14]};
}

}  // namespace

// A vector too short to divide by becomes +y, so the result has unit length even for a zero
// normal.
Float3 Normalized(Float3 v) {
  const float l = std::sqrt(Dot(v, v));
  return l > 1e-12f ? Mul(v, 1.0f / l) : Float3{0, 1, 0};
}

Float16 Translation(Float3 t) {
  Float16 m = xfile::kIdentity16;
  m[12] = t[0];
  m[13] = t[1];
  m[14] = t[2];
  return m;
}

SkinBuilder::SkinBuilder(std::string name, Float16 toModel)
    : name_(std::move(name)), toModel_(toModel) {}

void SkinBuilder::Bone(const std::string& name, Float3 at) { bones_.emplace_back(name, at); }

std::uint32_t SkinBuilder::Vertex(Float3 p, Float3 n, Float2 uv, const Weights& w) {
  positions_.push_back(p);
  normals_.push_back(Normalized(n));
  uvs_.push_back(uv);
  weights_.push_back(w);
  return static_cast<std::uint32_t>(positions_.size() - 1);
}

// Returns the back-side twin of a vertex, made on first use and remembered, so neighbouring
// two-sided triangles share their back vertices too.
std::uint32_t SkinBuilder::Mirror(std::uint32_t v) {
  auto it = mirrored_.find(v);
  if (it != mirrored_.end()) return it->second;
  const std::uint32_t m = Vertex(positions_[v], Mul(normals_[v], -1.0f), uvs_[v], weights_[v]);
  mirrored_[v] = m;
  return m;
}

void SkinBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Float3 outward,
                           bool twoSided) {
  const Float3 n = Cross(Sub(positions_[b], positions_[a]), Sub(positions_[c], positions_[a]));
  // The length of n is twice the triangle's area; without an area there is no side to turn
  // outward.
  if (Dot(n, n) < 1e-12f) return;  // degenerate
  // The front of a triangle (a, b, c) faces (b - a) x (c - a).
  if (Dot(n, outward) < 0) std::swap(b, c);
  faces_.push_back({a, b, c});
  // The back face takes the corners in reverse: front (0, 1, 2) gives the twins of 0, 2, 1.
  if (twoSided) faces_.push_back({Mirror(a), Mirror(c), Mirror(b)});
}

void SkinBuilder::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                       Float3 outward, bool twoSided) {
  // The corners must go round the quad, as it is split along a-c. Each half finds its own winding
  // from `outward`, and a half without area drops out.
  Triangle(a, b, c, outward, twoSided);
  Triangle(a, c, d, outward, twoSided);
}

xfile::XMeshDesc SkinBuilder::Mesh(Float4 colour, float power, float glow) const {
  xfile::XMeshDesc m;
  m.name = name_;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    m.positions.push_back(Transform(toModel_, positions_[i], true));
    m.normals.push_back(Normalized(Transform(toModel_, normals_[i], false)));
  }
  m.faces = faces_;
  // There is one normal per vertex, so the same indices serve for both.
  m.faceNormals = faces_;
  m.texcoords = uvs_;
  m.hasMaterialList = true;
  m.faceMaterials = {0};
  xfile::XMaterialDesc mat;
  mat.name = name_ + "Material";
  mat.faceColor = colour;
  mat.power = power;
  mat.specular = {0.3f, 0.3f, 0.3f};
  mat.emissive = {colour[0] * glow, colour[1] * glow, colour[2] * glow};
  m.materials = {{{}, mat}};
  m.hasSkin = true;
  std::uint32_t perVertex = 1;
  for (const Weights& w : weights_) perVertex = std::max<std::uint32_t>(perVertex, w.size());
  m.maxWeightsPerVertex = perVertex;
  // Three corners may each bring their own bones: 2 per vertex gives 6 per face, while 5 would
  // give 15 and is held at 12.
  m.maxWeightsPerFace = std::min<std::uint32_t>(3 * perVertex, 12);
  // The inverse of toModel_ (a rotation): its transpose.
  Float16 back = xfile::kIdentity16;
  // This holds only while toModel_ is a pure rotation; a scale or a translation in it would not be
  // undone.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) back[r * 4 + c] = toModel_[c * 4 + r];
  for (const auto& [bone, at] : bones_) {
    xfile::XSkinWeightsDesc s;
    s.bone = bone;
    for (std::size_t v = 0; v < weights_.size(); ++v)
      for (const auto& [name, weight] : weights_[v])
        if (name == bone && weight > 1e-4f) {
          s.vertices.push_back(static_cast<std::uint32_t>(v));
          s.weights.push_back(weight);
        }
    // A bone without any weight above the threshold gets no entry in the mesh.
    if (s.vertices.empty()) continue;
    // Model space back to the builder's space, then to the bone's own.
    s.offset = back;
    // With row vectors the shift follows the rotation, so the product of the two is the rotation
    // with -at in its last row.
    s.offset[12] = -at[0];
    s.offset[13] = -at[1];
    s.offset[14] = -at[2];
    m.bones.push_back(s);
  }
  return m;
}

}  // namespace pelagor::assets
