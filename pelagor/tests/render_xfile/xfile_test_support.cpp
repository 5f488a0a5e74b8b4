/*
 * Compares loaded records field by field and exactly, so that two ways of loading one model can be
 * held against each other. The frame comparison walks both trees together, passes each mesh to the
 * mesh comparison and calls itself for the children. Sizes are asserted before a loop indexes both
 * sides, and a mismatch ends only the call it occurs in.
 */
#include "tests/render_xfile/xfile_test_support.h"

#include <cstring>

namespace xtest {

void expectSameMesh(const pelagor::d3dx::MeshRecord& a, const pelagor::d3dx::MeshRecord& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.fvf, b.fvf);
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_EQ(a.normals, b.normals);
  EXPECT_EQ(a.texcoords, b.texcoords);
  EXPECT_EQ(a.colors, b.colors);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.attributes, b.attributes);
  EXPECT_EQ(a.materials, b.materials);
  EXPECT_EQ(a.sourcePositions, b.sourcePositions);
}

void expectSameFrames(const pelagor::d3dx::FrameRecord& a, const pelagor::d3dx::FrameRecord& b) {
  EXPECT_EQ(a.name, b.name);
  // The bytes are compared, not the values, so even 0 and -0 count as different.
  EXPECT_EQ(std::memcmp(&a.matrix, &b.matrix, sizeof a.matrix), 0) << a.name;
  ASSERT_EQ(a.meshes.size(), b.meshes.size()) << a.name;
  for (std::size_t i = 0; i < a.meshes.size(); ++i) expectSameMesh(a.meshes[i], b.meshes[i]);
  ASSERT_EQ(a.skins.size(), b.skins.size());
  for (std::size_t i = 0; i < a.skins.size(); ++i) {
    ASSERT_EQ(a.skins[i].bones.size(), b.skins[i].bones.size());
    EXPECT_EQ(a.skins[i].numBones, b.skins[i].numBones);
    for (std::size_t k = 0; k < a.skins[i].bones.size(); ++k) {
      const auto &x = a.skins[i].bones[k], &y = b.skins[i].bones[k];
      EXPECT_EQ(x.name, y.name);
      EXPECT_EQ(x.vertices, y.vertices);
      EXPECT_EQ(x.weights, y.weights);
      EXPECT_EQ(std::memcmp(&x.offset, &y.offset, sizeof x.offset), 0);
    }
  }
  ASSERT_EQ(a.children.size(), b.children.size()) << a.name;
  for (std::size_t i = 0; i < a.children.size(); ++i)
    expectSameFrames(a.children[i], b.children[i]);
}

}  // namespace xtest
