// The mesh-building rules on small hand-written meshes.
#include "assets/x_models.h"
#include "tests/render_xfile/xfile_test_support.h"

using namespace pelagor;
using xtest::textBytes;

namespace {

// Puts the text-format header in front of `body`, parses the whole and merges its meshes into one
// record, so that a test writes just the mesh text it is about.
d3dx::MeshRecord load(const std::string& body) {
  return d3dx::buildWholeFileMesh(*xfile::parseXFile(textBytes("xof 0302txt 0032\n" + body)));
}

// Four positions on a square, then `faces`.
std::string square(const std::string& faces, const std::string& children = "") {
  // `faces` brings its own count and separators, and `children` follows it inside the Mesh braces.
  // The fifth position, 2;2;0, lies off the square; where no face names it, it shows that an
  // unused position still gets a vertex.
  return "Mesh M { 5; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;2;0;; " + faces + children + " }";
}

}  // namespace

// A face of n corners becomes n - 2 triangles that share its first index: 3,2,1,0 gives 3,2,1 and
// 3,1,0, which keeps the winding. Faces are fanned in file order.
TEST(XMeshRules, FacesAreFannedFromTheirFirstIndex) {
  struct Case {
    const char* faces;
    std::vector<std::uint32_t> indices;
  } cases[] = {
      {"1; 3;0,1,2;;", {0, 1, 2}},
      {"1; 4;3,2,1,0;;", {3, 2, 1, 3, 1, 0}},
      {"1; 5;0,1,4,2,3;;", {0, 1, 4, 0, 4, 2, 0, 2, 3}},
      {"2; 3;0,1,2;, 4;0,2,3,4;;", {0, 1, 2, 0, 2, 3, 0, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faces);
    const auto m = load(square(c.faces));
    EXPECT_EQ(m.indices, c.indices);
    // Attributes count triangles, not faces: the five-cornered face has nine indices and so three
    // attributes.
    EXPECT_EQ(m.attributes.size(), c.indices.size() / 3);
  }
}

// The first normal brought to a position stays on that position's own vertex; a corner with a
// different normal gets a new vertex after the five from the file. In "a normal per face",
// positions 0 and 2 already hold normal 0 when the second face brings normal 1, so they become
// vertices 5 and 6, while position 3 has none yet and takes normal 1 in place.
TEST(XMeshRules, PositionsMetWithAnotherNormalAreSplit) {
  struct Case {
    const char* name;
    const char* normals;  // MeshNormals of the two faces (0,1,2) and (0,2,3)
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> sources;  // file position of each vertex
    std::vector<D3DXVECTOR3> vertexNormals;
  } cases[] = {
      {"one shared normal",
       "1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;;",
       {0, 1, 2, 0, 2, 3},
       {0, 1, 2, 3, 4},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 0}}},
      {"a normal per face",
       "2; 0;0;-1;, 0;0;1;; 2; 3;0,0,0;, 3;1,1,1;;",
       {0, 1, 2, 5, 6, 3},
       {0, 1, 2, 3, 4, 0, 2},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}}},
      {"a normal per corner, one repeated",
       "3; 1;0;0;, 0;1;0;, 0;0;1;; 2; 3;0,1,2;, 3;0,1,1;;",
       {0, 1, 2, 0, 5, 3},
       {0, 1, 2, 3, 4, 2},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = load(square("2; 3;0,1,2;, 3;0,2,3;;",
                               std::string(" MeshNormals { ") + c.normals + " }" +
                                   " MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 2;2;; }"));
    EXPECT_EQ(m.fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(m.indices, c.indices);
    EXPECT_EQ(m.sourcePositions, c.sources);
    EXPECT_EQ(m.normals, c.vertexNormals);
    // A split vertex keeps the position and texture coordinate of its file position.
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
      // The first five vertices stand in file order, so a source number is also the index of the
      // unsplit vertex, and the appended copies are compared with that one.
      EXPECT_EQ(m.positions[v], m.positions[m.sourcePositions[v]]);
      EXPECT_EQ(m.texcoords[v], m.texcoords[m.sourcePositions[v]]);
    }
  }
}

TEST(XMeshRules, MaterialListRepeatsItsLastIndex) {
  struct Case {
    const char* list;
    std::vector<DWORD> attributes;
  } cases[] = {
      {"2; 3; 0,1,1;", {0, 1, 1}}, {"2; 1; 1;", {1, 1, 1}},       {"2; 2; 1,0;", {1, 0, 0}},
      {"2; 0; ;", {0, 0, 0}},      {"2; 4; 1,0,1,1;", {1, 0, 1}},  // indices beyond the faces are
                                                                   // ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // All three faces are triangles, so attributes and faces match one to one here.
    const auto m = load(square("3; 3;0,1,2;, 3;0,2,3;, 3;1,4,2;;",
                               std::string(" MeshMaterialList { ") + c.list +
                                   " Material { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; } Material { "
                                   "0;1;0;1;; 1; 0;0;0;; 0;0;0;; } }"));
    EXPECT_EQ(m.attributes, c.attributes);
    // Both materials stay in the record even when no face uses one of them, as with the empty
    // list.
    EXPECT_EQ(m.materials.size(), 2u);
  }
}

TEST(XMeshRules, MeshWithoutMaterialsGetsOneWhiteMaterial) {
  // A missing list and a list that holds no materials must end in the same default.
  for (const char* children : {"", " MeshMaterialList { 0; 0; }"}) {
    SCOPED_TRACE(children);
    const auto m = load(square("1; 3;0,1,2;;", children));
    ASSERT_EQ(m.materials.size(), 1u);
    const auto& d = m.materials[0].material;
    EXPECT_EQ(d.Diffuse.r + d.Diffuse.g + d.Diffuse.b + d.Diffuse.a, 4.0f);
    EXPECT_EQ(d.Ambient.a + d.Specular.r + d.Emissive.r + d.Power, 0.0f);
    EXPECT_FALSE(m.materials[0].hasTexture);
    EXPECT_EQ(m.attributes, (std::vector<DWORD>{0}));
  }
}

TEST(XMeshRules, VertexColoursNameTheirPosition) {
  // Each entry starts with the position it colours; positions left out become opaque white. Entry
  // 3 is blue with alpha 0.5, and 0.5 * 255 = 127.5 is rounded up to 0x80 in the top byte.
  const auto m = load(square("1; 3;0,1,2;;", " MeshVertexColors { 2; 1;1;0;0;1;, 3;0;0;1;0.5;; }"));
  EXPECT_EQ(m.fvf, DWORD(D3DFVF_XYZ | D3DFVF_DIFFUSE));
  EXPECT_EQ(m.colors,
            (std::vector<D3DCOLOR>{0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0x800000FF, 0xFFFFFFFF}));
}

TEST(XMeshRules, WholeFileMergesEveryMeshTransformedWithShiftedMaterials) {
  const auto m = load(
      "Mesh Top { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
      "  MeshNormals { 1; 0;0;-1;; 1; 3;0,0,0;; }\n"
      "  MeshMaterialList { 2; 1; 1; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n"
      "                              Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } }\n"
      "Frame Outer { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }\n"
      "  Frame Inner { FrameTransformMatrix { 0,1,0,0, -1,0,0,0, 0,0,1,0, 0,5,0,1;; }\n"
      "    Mesh Deep { 3; 1;0;0;, 2;0;0;, 1;1;0;; 1; 3;0,1,2;;\n"
      "      MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }\n"
      "      MeshMaterialList { 1; 1; 0; Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; } } } } }\n");
  EXPECT_EQ(m.fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  // The vector is multiplied as a row, inner matrix first. Deep's third position (1,1,0) turns
  // into (-1,1,0), rises to (-1,6,0) and moves to (9,6,0).
  ASSERT_EQ(m.numVertices(), 6u);
  // Inner: rotation by 90 degrees about z then up 5; then Outer moves 10 along x.
  EXPECT_EQ(m.positions[3], D3DXVECTOR3(10, 6, 0));
  EXPECT_EQ(m.positions[4], D3DXVECTOR3(10, 7, 0));
  EXPECT_EQ(m.positions[5], D3DXVECTOR3(9, 6, 0));
  EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  // Deep's own material 0 becomes 2, because Top's two materials come before it; its vertex
  // indices are shifted by Top's three vertices in the same way.
  EXPECT_EQ(m.attributes, (std::vector<DWORD>{1, 2}));
  ASSERT_EQ(m.materials.size(), 3u);
  EXPECT_EQ(m.materials[2].material.Diffuse.b, 1.0f);
  // Parts without a component get zero normals and texture coordinates.
  EXPECT_EQ(m.normals[0], D3DXVECTOR3(0, 0, -1));
  EXPECT_EQ(m.normals[3], D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(m.texcoords[0], D3DXVECTOR2(0, 0));
  EXPECT_EQ(m.texcoords[5], D3DXVECTOR2(0, 1));
}

TEST(XMeshRules, GizmoModelsMergeIntoOneMeshEach) {
  for (const auto& [name, model] : assets::gizmoModels()) {
    SCOPED_TRACE(name);
    std::size_t meshes = model.meshes.size();
    // Counts meshes at the top, in each frame and in a frame's first child. A gizmo with meshes in
    // a second child or deeper would need a wider count.
    for (const auto& f : model.frames)
      meshes += f.meshes.size() + (f.children.empty() ? 0 : f.children[0].meshes.size());
    const auto m = d3dx::buildWholeFileMesh(*xfile::parseXFile(xfile::writeXModel(model, {})));
    EXPECT_EQ(m.materials.size(), meshes);  // one default material per merged mesh
    EXPECT_GT(m.numFaces(), 6u);
  }
}

// The skin names file positions, so each weight has to be copied to all vertices split from its
// position: two corners with three normals each give six entries.
TEST(XMeshRules, SkinWeightsFollowSplitVertices) {
  auto model = assets::splitNormalsModel();
  auto& box = model.meshes[0];
  box.hasSkin = true;
  box.bones = {{"Bone", {0, 7}, {0.25f, 1.0f}, xfile::kIdentity16}};
  const auto doc = xfile::parseXFile(xfile::writeXModel(model, {}));
  const auto tree = d3dx::loadHierarchy(*doc);
  ASSERT_EQ(tree.root.meshes.size(), 1u);
  const auto& mesh = tree.root.meshes[0];
  EXPECT_EQ(mesh.numVertices(), 24u);  // each corner of the box meets three normals
  const auto& skin = tree.root.skins[0];
  ASSERT_TRUE(skin.present);
  ASSERT_EQ(skin.bones.size(), 1u);
  const auto& bone = skin.bones[0];
  EXPECT_EQ(bone.name, "Bone");
  ASSERT_EQ(bone.vertices.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::uint32_t source = mesh.sourcePositions[bone.vertices[i]];
    EXPECT_EQ(bone.weights[i], source == 0 ? 0.25f : 1.0f);
    // The copies follow the order of the bone's own list, first the three of position 0, then the
    // three of position 7.
    EXPECT_EQ(source, i < 3 ? 0u : 7u);
  }
}
