// Every generated model written in each encoding loads to exactly the same mesh, materials,
// frame tree, skin and animation data as its text form.
#include <cstring>

#include "assets/x_models.h"
#include "tests/render_xfile/xfile_test_support.h"

using namespace pelagor;
using xtest::allEncodings;

namespace {

// The names only label failures through SCOPED_TRACE. A model added here is run through every
// encoding by the test below.
std::vector<std::pair<std::string, xfile::XModelDesc>> allModels() {
  std::vector<std::pair<std::string, xfile::XModelDesc>> models = {
      {"cube", assets::cubeModel()},
      {"quads", assets::quadModel()},
      {"split normals", assets::splitNormalsModel()},
      {"frame tree", assets::frameTreeModel()},
      {"skinned cylinder", assets::skinnedCylinderModel()},
      {"templates and references", assets::templatesAndReferencesModel()},
      {"grid", assets::gridModel(3)}};
  for (auto& g : assets::gizmoModels()) models.push_back(g);
  return models;
}

// Numbers are compared exactly, with no tolerance. The size checks are ASSERTs because the loops
// index b with the bounds of a; a mismatch leaves this function at once, while the calling test
// goes on.
void expectSameAnimations(const std::vector<d3dx::AnimationSetRecord>& a,
                          const std::vector<d3dx::AnimationSetRecord>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t s = 0; s < a.size(); ++s) {
    EXPECT_EQ(a[s].name, b[s].name);
    ASSERT_EQ(a[s].animations.size(), b[s].animations.size());
    for (std::size_t i = 0; i < a[s].animations.size(); ++i) {
      const auto &x = a[s].animations[i], &y = b[s].animations[i];
      EXPECT_EQ(x.name, y.name);
      EXPECT_EQ(x.target, y.target);
      ASSERT_EQ(x.keys.size(), y.keys.size());
      for (std::size_t k = 0; k < x.keys.size(); ++k) {
        EXPECT_EQ(x.keys[k].keyType, y.keys[k].keyType);
        EXPECT_EQ(x.keys[k].times, y.keys[k].times);
        EXPECT_EQ(x.keys[k].values, y.keys[k].values);
      }
    }
  }
}

}  // namespace

TEST(XFileRoundTrip, EveryEncodingLoadsTheSameModel) {
  for (const auto& [name, model] : allModels()) {
    SCOPED_TRACE(name);
    // Default options write the text form, which is the yardstick for all encodings of this model.
    const auto reference = xfile::parseXFile(xfile::writeXModel(model, {}));
    const auto refMesh = d3dx::buildWholeFileMesh(*reference);
    const auto refTree = d3dx::loadHierarchy(*reference);
    for (const auto& enc : allEncodings()) {
      SCOPED_TRACE(enc.name);
      const auto bytes = xfile::writeXModel(model, enc.options);
      const auto doc = xfile::parseXFile(bytes);
      // The document must report the encoding that was asked for. Without these three checks a
      // writer that ignored its options would still pass, since the model would load the same.
      EXPECT_EQ(doc->binary, enc.options.encoding == xfile::XEncoding::Binary);
      EXPECT_EQ(doc->compressed, enc.options.compressed);
      EXPECT_EQ(doc->floatBits, enc.options.floatBits);
      // Exact equality is fair for 64-bit files too: a float widened to double and narrowed again
      // comes back unchanged.
      xtest::expectSameMesh(d3dx::buildWholeFileMesh(*doc), refMesh);
      const auto tree = d3dx::loadHierarchy(*doc);
      xtest::expectSameFrames(tree.root, refTree.root);
      expectSameAnimations(tree.animationSets, refTree.animationSets);
    }
  }
}

TEST(XFileRoundTrip, LoadedModelMatchesItsDescription) {
  // The text form against the numbers that went in, so the comparison above is not only
  // between equally wrong loads.
  const auto model = assets::cubeModel("crate.png");
  const auto mesh = d3dx::buildWholeFileMesh(*xfile::parseXFile(xfile::writeXModel(model, {})));
  const auto& desc = model.meshes[0];
  // Four vertices for each of the six sides make 24, as corners are not shared between sides with
  // different normals. Two triangles per side make 12 faces.
  ASSERT_EQ(mesh.numVertices(), 24u);
  ASSERT_EQ(mesh.numFaces(), 12u);
  EXPECT_EQ(mesh.fvf, DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  for (DWORD v = 0; v < 24; ++v) {
    EXPECT_EQ(mesh.positions[v],
              D3DXVECTOR3(desc.positions[v][0], desc.positions[v][1], desc.positions[v][2]));
    EXPECT_EQ(mesh.texcoords[v], D3DXVECTOR2(desc.texcoords[v][0], desc.texcoords[v][1]));
  }
  // With four vertices per side, vertex 4 is the first of the second side, the one that faces +z.
  EXPECT_EQ(mesh.normals[4], D3DXVECTOR3(0, 0, 1));
  // The first three sides use material 0 and the last three material 1, two triangles each.
  EXPECT_EQ(mesh.attributes, (std::vector<DWORD>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
  ASSERT_EQ(mesh.materials.size(), 2u);
  EXPECT_TRUE(mesh.materials[0].hasTexture);
  EXPECT_EQ(mesh.materials[0].textureFilename, "crate.png");
  EXPECT_FALSE(mesh.materials[1].hasTexture);
  const auto& blue = mesh.materials[1].material;
  EXPECT_FLOAT_EQ(blue.Diffuse.b, 1.0f);
  EXPECT_FLOAT_EQ(blue.Diffuse.r, 0.2f);
  EXPECT_FLOAT_EQ(blue.Power, 8.0f);
  EXPECT_FLOAT_EQ(blue.Specular.r, 0.25f);
  // A material in an .X file has no ambient colour, so the loader leaves it at zero. Code that
  // draws with ambient light has to fill it in, as the device test does from the diffuse colour.
  EXPECT_EQ(blue.Ambient.r, 0.0f);
  EXPECT_EQ(blue.Ambient.a, 0.0f);
}

TEST(XFileRoundTrip, FrameTreeKeepsNamesMatricesAndOrder) {
  const auto tree = d3dx::loadHierarchy(*xfile::parseXFile(
      xfile::writeXModel(assets::frameTreeModel(), {xfile::XEncoding::Binary, true, 64})));
  // The tree's root is a holder above the file's own top-level frames, so the frame called Root is
  // its first child.
  ASSERT_EQ(tree.root.children.size(), 1u);
  const auto& root = tree.root.children[0];
  EXPECT_EQ(root.name, "Root");
  // Direct3D matrices keep the translation in the fourth row: _41 is the x offset, and _43, read
  // from the leaf below, the z offset.
  EXPECT_EQ(root.matrix._41, 10.0f);
  // Siblings must keep the order of the file, so Middle comes before Sibling.
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].name, "Middle");
  EXPECT_EQ(root.children[1].name, "Sibling");
  ASSERT_EQ(root.children[0].children.size(), 1u);
  const auto& leaf = root.children[0].children[0];
  EXPECT_EQ(leaf.name, "Leaf");
  EXPECT_EQ(leaf.matrix._43, 3.0f);
  ASSERT_EQ(leaf.meshes.size(), 1u);
  EXPECT_EQ(leaf.meshes[0].name, "LeafMesh");
}
