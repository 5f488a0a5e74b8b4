// A small builder of skinned .X meshes for the generated models: vertices with their
// normals, texture coordinates and bone weights in a model's own space, triangles that turn
// their front to a given side (or to both, for thin fins), and the skin weights with each
// bone's offset, given where each bone sits.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/xfile/xfile_model.h"

namespace pelagor::assets {

using xfile::Float16;
using xfile::Float2;
using xfile::Float3;
using xfile::Float4;

inline Float3 Add(Float3 a, Float3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Float3 Sub(Float3 a, Float3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Float3 Mul(Float3 a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
inline float Dot(Float3 a, Float3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Float3 Cross(Float3 a, Float3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Float3 Normalized(Float3 v);

Float16 Translation(Float3 t);

// Bone weights of one vertex: (bone name, weight).
using Weights = std::vector<std::pair<std::string, float>>;

class SkinBuilder {
 public:
  // `toModel` turns the builder's space into the space the file's meshes are stored in (a
  // rotation); bones sit at points of the builder's space.
  explicit SkinBuilder(std::string name, Float16 toModel = xfile::kIdentity16);

  // Declares a bone at a point (its frame's position when the model is at rest).
  void Bone(const std::string& name, Float3 at);
  std::uint32_t Vertex(Float3 p, Float3 n, Float2 uv, const Weights& w);
  // A triangle whose front faces `outward` (a direction); both sides when `twoSided`
  // (the back side gets its own vertices with reversed normals).
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Float3 outward,
                bool twoSided = false);
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Float3 outward,
            bool twoSided = false);
  Float3 Position(std::uint32_t v) const { return positions_[v]; }
  std::size_t VertexCount() const { return positions_.size(); }

  // The mesh with one material of the given colour (no texture file: the owner sets it);
  // `glow` of the colour is emissive, so that sides away from the light are not black.
  xfile::XMeshDesc Mesh(Float4 colour = {1, 1, 1, 1}, float power = 8.0f, float glow = 0.0f) const;

 private:
  std::uint32_t Mirror(std::uint32_t v);

  std::string name_;
  Float16 toModel_;
  std::vector<Float3> positions_, normals_;
  std::vector<Float2> uvs_;
  std::vector<Weights> weights_;
  std::vector<std::vector<std::uint32_t>> faces_;
  std::vector<std::pair<std::string, Float3>> bones_;
  std::map<std::uint32_t, std::uint32_t> mirrored_;
};

}  // namespace pelagor::assets
