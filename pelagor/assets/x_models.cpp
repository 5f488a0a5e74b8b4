/*
 * Builds model descriptions in memory: small shapes that each use different features of the
 * format, such as shared materials, nested frames, skinning and animation, and the gizmo shapes
 * with their file names. The public functions fill a fresh XModelDesc from the mesh, matrix and
 * material helpers at the top and return it by value. They share no state and can be called in any
 * order. Faces, normals and weights refer to vertices by index, so the order in which positions
 * are pushed matters throughout.
 */
#include "assets/x_models.h"

#include <cmath>

namespace pelagor::assets {

using namespace xfile;

namespace {

constexpr float kPi = 3.14159265358979f;

// An empty texture name stands for a material without a picture.
XMaterialDesc material(const std::string& name, Float4 color, const std::string& texture = {}) {
  XMaterialDesc m;
  m.name = name;
  m.faceColor = color;
  m.power = 8.0f;
  m.specular = {0.25f, 0.25f, 0.25f};
  m.emissive = {0.0f, 0.0f, 0.0f};
  m.texture = texture;
  return m;
}

Float16 translation(float x, float y, float z) {
  Float16 m = kIdentity16;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// Turns about y first and then moves to (x, y, z), for row vectors. With a = 90 degrees, +x goes
// to -z and +z goes to +x.
Float16 rotationY(float a, float x, float y, float z) {
  Float16 m = translation(x, y, z);
  m[0] = std::cos(a);
  m[2] = -std::sin(a);
  m[8] = std::sin(a);
  m[10] = std::cos(a);
  return m;
}

XMeshDesc triangleMesh(const std::string& name, float size) {
  XMeshDesc m;
  m.name = name;
  m.positions = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}};
  m.faces = {{0, 1, 2}};
  return m;
}

// A closed cone opening along +z: apex at z = 0, base circle of `radius` at z = length.
XMeshDesc coneMesh(const std::string& name, float radius, float length, int sides) {
  XMeshDesc m;
  m.name = name;
  for (int i = 0; i < sides; ++i) {
    const float a = 2 * kPi * i / sides;
    m.positions.push_back({radius * std::cos(a), radius * std::sin(a), length});
  }
  m.positions.push_back({0, 0, 0});
  // The ring takes indices 0 to sides - 1, so the apex pushed after it has index `sides`.
  const auto apex = static_cast<std::uint32_t>(sides);
  std::vector<std::uint32_t> base;
  for (int i = 0; i < sides; ++i) {
    // The remainder joins the last side to the first: with 12 sides, side 11 runs from vertex 11
    // to vertex 0.
    const auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>((i + 1) % sides);
    m.faces.push_back({a, apex, b});
    base.push_back(static_cast<std::uint32_t>(sides - 1 - i));
  }
  m.faces.push_back(base);
  return m;
}

XMeshDesc boxMesh(const std::string& name, Float3 lo, Float3 hi) {
  XMeshDesc m;
  m.name = name;
  // The bits of the index choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
  // (hi, lo, hi); the face lists below rely on this.
  for (int i = 0; i < 8; ++i)
    m.positions.push_back({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
  // Clockwise seen from outside (the front faces of a left-handed system).
  m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  m.normals = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  // All four corners of face f use normal f. Normals have their own indices, so eight positions
  // are enough for six flat faces.
  for (std::uint32_t f = 0; f < 6; ++f) m.faceNormals.push_back({f, f, f, f});
  return m;
}

}  // namespace

// Uses 24 vertices, four per side, because a corner needs a different texture coordinate on each
// side it belongs to.
XModelDesc cubeModel(const std::string& texture) {
  XModelDesc model;
  XMeshDesc m;
  m.name = "Cube";
  // Per face: normal and two axes spanning it (clockwise from outside).
  struct Side {
    Float3 n, u, v;
  };
  // In each entry v x u gives n; swapping the two axes would turn that side's front inward.
  const Side sides[6] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                         {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (std::uint32_t s = 0; s < 6; ++s) {
    const auto& side = sides[s];
    // The corners run bottom left, top left, top right, bottom right along u and v. The texture's
    // v axis points down, so the corner at cv = -1 has tv = 1.
    const float cu[4] = {-1, -1, 1, 1}, cv[4] = {-1, 1, 1, -1};
    const float tu[4] = {0, 0, 1, 1}, tv[4] = {1, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
      m.positions.push_back({side.n[0] + cu[k] * side.u[0] + cv[k] * side.v[0],
                             side.n[1] + cu[k] * side.u[1] + cv[k] * side.v[1],
                             side.n[2] + cu[k] * side.u[2] + cv[k] * side.v[2]});
      m.texcoords.push_back({tu[k], tv[k]});
    }
    m.faces.push_back({4 * s, 4 * s + 1, 4 * s + 2, 4 * s + 3});
    m.normals.push_back(side.n);
    m.faceNormals.push_back({s, s, s, s});
  }
  m.hasMaterialList = true;
  // One entry per side in the order of `sides`: -z, +z and +x are textured, the others blue.
  m.faceMaterials = {0, 0, 0, 1, 1, 1};
  m.materials = {{{}, material("Textured", {1, 1, 1, 1}, texture)},
                 {{}, material("Blue", {0.2f, 0.3f, 1.0f, 1.0f})}};
  model.meshes.push_back(m);
  return model;
}

XModelDesc quadModel() {
  XModelDesc model;
  XMeshDesc m;
  m.name = "Quads";
  // Column i gives vertex 2i at y = 0 and 2i + 1 at y = 1; the tip added after the loop is vertex
  // 8.
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back({static_cast<float>(i), 0, 0});
    m.positions.push_back({static_cast<float>(i), 1, 0});
  }
  m.positions.push_back({3.5f, 0.5f, 0});
  // Two quads and a pentagon, so a reader has to split faces of different sizes into triangles.
  m.faces = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 8, 6}};
  m.hasMaterialList = true;
  // There are three faces but two entries, so the pentagon is green like the second quad.
  m.faceMaterials = {0, 1};  // the last repeats
  m.materials = {{{}, material("Red", {1, 0, 0, 1})}, {{}, material("Green", {0, 1, 0, 1})}};
  model.meshes.push_back(m);
  return model;
}

// Each corner of the box meets three normals, so a vertex format with one normal per vertex needs
// 24 vertices for these 8 positions.
XModelDesc splitNormalsModel() {
  XModelDesc model;
  model.meshes.push_back(boxMesh("Box", {-1, -1, -1}, {1, 1, 1}));
  return model;
}

// Nested frames whose matrices combine from the child up to the root. The leaf's origin is moved
// to (0, 0, 3), turned and raised by the middle frame to (3, 5, 0), and ends at (13, 5, 0) under
// the root.
XModelDesc frameTreeModel() {
  XModelDesc model;
  XFrameDesc root;
  root.name = "Root";
  root.hasMatrix = true;
  root.matrix = translation(10, 0, 0);
  root.meshes.push_back(triangleMesh("RootMesh", 1));
  XFrameDesc mid;
  mid.name = "Middle";
  mid.hasMatrix = true;
  mid.matrix = rotationY(kPi / 2, 0, 5, 0);
  mid.meshes.push_back(triangleMesh("MiddleMesh", 2));
  XFrameDesc leaf;
  leaf.name = "Leaf";
  leaf.hasMatrix = true;
  leaf.matrix = translation(0, 0, 3);
  XMeshDesc leafMesh = triangleMesh("LeafMesh", 3);
  leafMesh.hasMaterialList = true;
  leafMesh.faceMaterials = {0};
  leafMesh.materials = {{{}, material("LeafColour", {0.5f, 0.5f, 0, 1})}};
  leaf.meshes.push_back(leafMesh);
  XFrameDesc sibling;
  sibling.name = "Sibling";
  // Children are stored as copies, so each frame must be complete before it is added to its
  // parent: leaf, then middle, then root.
  mid.children.push_back(leaf);
  root.children.push_back(mid);
  root.children.push_back(sibling);
  model.frames.push_back(root);
  return model;
}

// A tube of five rings with eight vertices each, bent by two bones. Bone names, frame names and
// animation targets must agree, since they are linked by name only.
XModelDesc skinnedCylinderModel() {
  XModelDesc model;
  constexpr int kSides = 8, kRings = 5;
  XMeshDesc m;
  m.name = "Cylinder";
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSides; ++s) {
      const float a = 2 * kPi * s / kSides;
      m.positions.push_back({std::cos(a), static_cast<float>(r), std::sin(a)});
      m.normals.push_back({std::cos(a), 0, std::sin(a)});
    }
  for (int r = 0; r + 1 < kRings; ++r)
    for (int s = 0; s < kSides; ++s) {
      const auto a = static_cast<std::uint32_t>(r * kSides + s);
      // The remainder closes the ring: on ring 0, side 7 joins vertex 7 to vertex 0.
      const auto b = static_cast<std::uint32_t>(r * kSides + (s + 1) % kSides);
      m.faces.push_back({a, a + kSides, b + kSides, b});
      m.faceNormals.push_back(m.faces.back());
    }
  m.hasSkin = true;
  m.maxWeightsPerVertex = 2;
  // The whole mesh has two bones, so no face can meet more than two.
  m.maxWeightsPerFace = 2;
  XSkinWeightsDesc lower, upper;
  lower.bone = "Lower";
  upper.bone = "Upper";
  // Undoes the shift of (0, 2, 0) in upperFrame's matrix, so that vertices turn about the joint at
  // y = 2.
  upper.offset = translation(0, -2, 0);
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSides; ++s) {
      const auto v = static_cast<std::uint32_t>(r * kSides + s);
      // The weight of the upper bone grows from 0 on the lowest ring to 1 on the top one. Ring 1
      // has 0.75 lower and 0.25 upper, and the two always add up to 1.
      const float w = static_cast<float>(r) / (kRings - 1);
      // Zero weights are left out, so the bottom ring belongs to Lower alone and the top ring to
      // Upper alone.
      if (w < 1) {
        lower.vertices.push_back(v);
        lower.weights.push_back(1 - w);
      }
      if (w > 0) {
        upper.vertices.push_back(v);
        upper.weights.push_back(w);
      }
    }
  m.bones = {lower, upper};
  XFrameDesc body;
  body.name = "Body";
  body.meshes.push_back(m);
  XFrameDesc lowerFrame;
  lowerFrame.name = "Lower";
  lowerFrame.hasMatrix = true;
  XFrameDesc upperFrame;
  upperFrame.name = "Upper";
  upperFrame.hasMatrix = true;
  upperFrame.matrix = translation(0, 2, 0);
  lowerFrame.children.push_back(upperFrame);
  XFrameDesc scene;
  scene.name = "Scene";
  scene.children = {body, lowerFrame};
  model.frames.push_back(scene);

  XAnimationSetDesc set;
  set.name = "Bend";
  XAnimationDesc rot;
  rot.name = "UpperTurn";
  rot.target = "Upper";
  // Key type 0 is a rotation, a quaternion with w first: from no turn to a quarter turn about z.
  rot.keys.push_back({0, {0, 4800}, {{1, 0, 0, 0}, {0.7071068f, 0, 0, 0.7071068f}}});
  rot.keys.push_back({1, {0, 4800}, {{1, 1, 1}, {1, 2, 1}}});
  // Key type 2 is a position. It starts and ends at the frame's own height of 2, and has a middle
  // key that the rotation and scale tracks lack.
  rot.keys.push_back({2, {0, 2400, 4800}, {{0, 2, 0}, {0, 2.5f, 0}, {0, 2, 0}}});
  XAnimationDesc mat;
  mat.name = "LowerMatrix";
  mat.target = "Lower";
  std::vector<float> m0(kIdentity16.begin(), kIdentity16.end());
  const Float16 t = translation(0, 0.5f, 0);
  std::vector<float> m1(t.begin(), t.end());
  // Key type 4 holds whole matrices of 16 floats. This track lasts twice as long as those of the
  // upper bone.
  mat.keys.push_back({4, {0, 9600}, {m0, m1}});
  set.animations = {rot, mat};
  model.animationSets.push_back(set);
  return model;
}

XModelDesc templatesAndReferencesModel() {
  XModelDesc model;
  model.inlineTemplates = true;
  model.unknownObject = true;
  model.materials = {material("SharedRed", {1, 0, 0, 1}),
                     material("SharedWhite", {1, 1, 1, 0.5f}, "white.bmp")};
  XMeshDesc m = triangleMesh("Pair", 1);
  m.positions.push_back({1, 1, 0});
  m.faces.push_back({1, 3, 2});
  m.hasMaterialList = true;
  // Indices into the list below: the first triangle is SharedWhite, the second SharedRed.
  m.faceMaterials = {1, 0};
  // A name in the first member refers to a material declared on the model; the other models leave
  // it empty and describe the material in place.
  m.materials = {{"SharedRed", {}}, {"SharedWhite", {}}};
  XFrameDesc f;
  f.name = "Holder";
  f.meshes.push_back(m);
  model.frames.push_back(f);
  return model;
}

// A ground of n by n squares, 100 units wide and deep, with (n + 1)^2 vertices and 2n^2 triangles.
// n must be at least 1, since the coordinates are divided by it.
XModelDesc gridModel(int n) {
  XModelDesc model;
  XMeshDesc m;
  m.name = "Grid";
  const auto w = static_cast<std::uint32_t>(n + 1);
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      const float fx = static_cast<float>(x) / n, fy = static_cast<float>(y) / n;
      m.positions.push_back(
          {fx * 100.0f, 0.25f * std::sin(fx * 20.0f) * std::cos(fy * 20.0f), fy * 100.0f});
      m.texcoords.push_back({fx, fy});
    }
  // One upward normal serves the whole grid, ripples included; each face normal entry below points
  // to it.
  m.normals = {{0, 1, 0}};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const auto a = static_cast<std::uint32_t>(y) * w + static_cast<std::uint32_t>(x);
      // With n = 2 a row has 3 vertices, so the first square gives (0, 3, 1) and (1, 3, 4), both
      // facing up.
      m.faces.push_back({a, a + w, a + 1});
      m.faces.push_back({a + 1, a + w, a + w + 1});
      m.faceNormals.push_back({0, 0, 0});
      m.faceNormals.push_back({0, 0, 0});
    }
  m.hasMaterialList = true;
  m.faceMaterials = {0};
  m.materials = {{{}, material("Ground", {0.6f, 0.7f, 0.5f, 1}, "ground.png")}};
  model.meshes.push_back(m);
  return model;
}

// Each entry pairs a file name with its model; the generator uses that name as it stands.
std::vector<std::pair<std::string, XModelDesc>> gizmoModels() {
  std::vector<std::pair<std::string, XModelDesc>> out;
  {
    // A spot light: a cone opening along +z from a small box.
    XModelDesc spot;
    XFrameDesc f;
    f.name = "Spot";
    // The box ends at z = 0, where the apex of the beam's cone sits.
    f.meshes.push_back(boxMesh("SpotBody", {-0.15f, -0.15f, -0.3f}, {0.15f, 0.15f, 0.0f}));
    XFrameDesc beam;
    beam.name = "SpotBeam";
    beam.hasMatrix = true;
    beam.matrix = translation(0, 0, 0.0f);
    beam.meshes.push_back(coneMesh("SpotCone", 0.35f, 0.8f, 12));
    f.children.push_back(beam);
    spot.frames.push_back(f);
    out.emplace_back("spot.x", spot);
  }
  {
    // A point light: an octahedron.
    XModelDesc point;
    XMeshDesc m;
    m.name = "Point";
    m.positions = {{0.25f, 0, 0},  {-0.25f, 0, 0}, {0, 0.25f, 0},
                   {0, -0.25f, 0}, {0, 0, 0.25f},  {0, 0, -0.25f}};
    // Vertices 2 and 3 are the top and bottom tips; four faces meet at each.
    m.faces = {{2, 0, 4}, {2, 4, 1}, {2, 1, 5}, {2, 5, 0},
               {3, 4, 0}, {3, 1, 4}, {3, 5, 1}, {3, 0, 5}};
    point.meshes.push_back(m);
    out.emplace_back("point.x", point);
  }
  {
    // A camera: a body and a lens cone looking along +z.
    XModelDesc camera;
    XFrameDesc f;
    f.name = "Camera";
    f.meshes.push_back(boxMesh("CameraBody", {-0.2f, -0.25f, -0.4f}, {0.2f, 0.25f, 0.2f}));
    XFrameDesc lens;
    lens.name = "CameraLens";
    lens.hasMatrix = true;
    // Moves the cone's apex to the front of the body at z = 0.2, so the lens reaches z = 0.5.
    lens.matrix = translation(0, 0, 0.2f);
    lens.meshes.push_back(coneMesh("CameraCone", 0.2f, 0.3f, 10));
    f.children.push_back(lens);
    camera.frames.push_back(f);
    out.emplace_back("camera.x", camera);
  }
  return out;
}

}  // namespace pelagor::assets
