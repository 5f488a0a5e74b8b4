// Which frames of a creature's model follow which bone matrix, per model scheme: the Kupus
// shapes (tree, algae, grass, worm, spined body), the plant's three stems and the clam.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "saver/creatures/creature_bones.h"
#include "engine/skinning/skin_frame.h"

namespace {

// A model tree: the names hang as one chain under an unnamed root (each frame the child of
// the one before), so the lookup has to search deep.
std::unique_ptr<SkinFrame> Chain(const std::vector<std::string>& names) {
  // The order of names is the nesting: {"b1", "b2"} gives root, b1 below it, b2 below b1. Only the
  // root is held by the returned pointer; the other frames are reached through their parents.
  auto root = std::make_unique<SkinFrame>();
  SkinFrame* parent = root.get();
  for (const std::string& name : names) {
    auto* frame = new SkinFrame();
    frame->name = name;
    parent->AddChild(frame);
    parent = frame;
  }
  return root;
}

SkinFrame* Find(SkinFrame* root, const std::string& name) {
  return FindCreatureBone(root, name.c_str());
}

// Both ends are included, so ("b", 1, 5) gives b1 to b5; first above last gives an empty list.
std::vector<std::string> Names(const char* prefix, int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Keeps the order of the parts, which Chain turns into depth in the tree.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// name -> matrix index; -1: the frame is there and follows no matrix.
using Expected = std::vector<std::pair<std::string, int>>;

// Pairs a run of bones with consecutive matrices: ("m2b", 1, 2, 0) gives m2b1 -> 0 and m2b2 -> 1.
Expected Numbering(const char* prefix, int first, int last, int firstMatrix) {
  Expected out;
  for (int i = first; i <= last; ++i) out.push_back({prefix + std::to_string(i), firstMatrix++});
  return out;
}

// Goes through all frames of the model, not just the expected ones, so a frame wrongly bound is
// caught too: a name without an entry keeps want at null. If a name is listed twice, the last
// entry counts.
void ExpectBound(SkinFrame* root, const D3DXMATRIX* matrices, const Expected& expected,
                 const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    SkinFrame* frame = Find(root, name);
    ASSERT_NE(frame, nullptr) << name;
    const D3DXMATRIX* want = nullptr;
    for (const auto& [bone, index] : expected)
      if (bone == name && index >= 0) want = &matrices[index];
    // Compares addresses, not contents, so the matrices never need values.
    EXPECT_EQ(frame->control, want) << name;
  }
}

struct KupusCase {
  const char* label;
  std::vector<std::string> frames;
  int variant;
  Expected bound;
  const char* firstMain;  // the frame the first main bone is, or null
};

TEST(CreatureBones, KupusSchemes) {
  const auto b15 = Names("b", 1, 5);
  const auto b17 = Names("b", 1, 7);
  const Expected b15Bound = Numbering("b", 1, 5, 0);
  const Expected b17Bound = Numbering("b", 1, 7, 0);
  // Separate chains share matrices: w1, p1, p6 and q1 all follow matrix 0. q5 and q6 are in the
  // model below but not listed here, so they must stay unbound.
  Expected worm = Numbering("w", 1, 5, 0);
  for (const auto& e : Numbering("p", 1, 5, 0)) worm.push_back(e);
  worm.push_back({"p6", 0});
  for (const auto& e : Numbering("q", 1, 4, 0)) worm.push_back(e);
  // Four s bones take 0 to 3 and d1 to d5 take 0 to 4, with d6 back on 0. The model below also has
  // s5, w2 and w3, which must stay free.
  Expected spined = Numbering("s", 1, 4, 0);
  for (const auto& e : Numbering("d", 1, 5, 0)) spined.push_back(e);
  spined.push_back({"d6", 0});

  // The variant alone does not decide how many bones are bound: grass stops at b5, but a
  // purple-tree frame in the same model brings b6 and b7 in. A missing bone does not shift the
  // others: with b1, b3 and b5 present, b3 still takes matrix 2.
  const KupusCase cases[] = {
      {"plain body", b15, kKupusDefault, b15Bound, "b1"},
      {"purple tree", Join({b17, {"purple-tree"}}), kKupusPurpleTree, b17Bound, "b1"},
      {"algae", Join({{"algae"}, b17}), kKupusAlgae, b17Bound, "b1"},
      {"grass leaves b6, b7 free", Join({b17, {"grass"}}), kKupusGrass, b15Bound, "b1"},
      {"mushroom", Join({b15, {"mushroom"}}), kKupusGrass, b15Bound, "b1"},
      {"tree and grass: grass wins, b6 and b7 bound", Join({{"purple-tree"}, b17, {"grass"}}),
       kKupusGrass, b17Bound, "b1"},
      {"worm", Join({Names("w", 1, 5), Names("p", 1, 6), Names("q", 1, 6)}), kKupusWorm, worm,
       "w1"},
      {"spined body, no fifth main bone",
       Join({Names("s", 1, 5), Names("d", 1, 6), Names("w", 2, 3)}), kKupusDefault, spined, "s1"},
      {"no known bone", {"trunk", "B1", "W1", "leaf"}, kKupusDefault, {}, nullptr},
      {"missing bones are skipped",
       {"b1", "b3", "b5"},
       kKupusDefault,
       {{"b1", 0}, {"b3", 2}, {"b5", 4}},
       "b1"},
      {"spined body with gaps",
       {"s2", "d1", "d6"},
       kKupusDefault,
       {{"s2", 1}, {"d1", 0}, {"d6", 0}},
       nullptr},
  };
  for (const KupusCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto root = Chain(c.frames);
    D3DXMATRIX m[KupusBones::kMatrices];
    KupusBones bones;
    // No case expects -1, so the check below shows that the binding sets the variant itself, even
    // for the default shape.
    bones.variant = -1;
    BindKupusBones(root.get(), m, bones);
    EXPECT_EQ(bones.variant, c.variant);
    ExpectBound(root.get(), m, c.bound, c.frames);
    // Without the first main bone the entry is null, even where later ones were bound, as with s2
    // in the last case.
    EXPECT_EQ(bones.main[0], c.firstMain ? Find(root.get(), c.firstMain) : nullptr);
  }
}

TEST(CreatureBones, PlantAndClam) {
  // The model has more bones than the scheme uses: m1b5, m2b3 and m2b4 get no entry below and must
  // stay free. Each stem starts again at matrix 0, so m1b1, m2b1 and m3b1 move together.
  const auto plantFrames = Join({Names("m1b", 1, 5), Names("m2b", 1, 4), Names("m3b", 1, 4)});
  Expected plant = Numbering("m1b", 1, 4, 0);
  for (const auto& e : Numbering("m2b", 1, 2, 0)) plant.push_back(e);
  for (const auto& e : Numbering("m3b", 1, 4, 0)) plant.push_back(e);
  auto plantRoot = Chain(plantFrames);
  D3DXMATRIX pm[PlantBones::kMatrices];
  PlantBones plantBones;
  BindPlantBones(plantRoot.get(), pm, plantBones);
  ExpectBound(plantRoot.get(), pm, plant, plantFrames);
  EXPECT_EQ(plantBones.first, Find(plantRoot.get(), "m1b1"));

  // "Front" lies above "front" in the chain, so a lookup that ignored case would stop at the wrong
  // frame.
  const std::vector<std::string> clamFrames = {"shell", "Front", "back", "front"};
  auto clamRoot = Chain(clamFrames);
  D3DXMATRIX cm[ClamBones::kMatrices];
  ClamBones clamBones;
  BindClamBones(clamRoot.get(), cm, clamBones);
  ExpectBound(clamRoot.get(), cm, {{"front", 0}, {"back", 1}}, clamFrames);
  EXPECT_EQ(clamBones.front, Find(clamRoot.get(), "front"));

  // Without a model nothing is bound and a Kupus keeps its default shape.
  KupusBones kupus;
  // Starts from another variant, so that the default found afterwards can only come from the call.
  kupus.variant = kKupusWorm;
  D3DXMATRIX km[KupusBones::kMatrices];
  BindKupusBones(nullptr, km, kupus);
  EXPECT_EQ(kupus.variant, kKupusDefault);
  EXPECT_EQ(kupus.main[0], nullptr);
}

// Two frames are named "back": one is the root's child, the other lies below its sibling. The one
// below the sibling is found, so a sibling's whole subtree is searched before the root's own
// children.
TEST(CreatureBones, LookupTakesTheRootThenSiblingsThenChildren) {
  SkinFrame root;
  root.name = "front";
  auto* child = new SkinFrame();
  child->name = "back";
  root.AddChild(child);
  auto* sibling = new SkinFrame();
  sibling->name = "side";
  auto* siblingChild = new SkinFrame();
  siblingChild->name = "back";
  sibling->AddChild(siblingChild);
  root.sibling = sibling;

  EXPECT_EQ(FindCreatureBone(&root, "front"), &root);
  EXPECT_EQ(FindCreatureBone(&root, "back"), siblingChild);
  EXPECT_EQ(FindCreatureBone(&root, "none"), nullptr);
}

}  // namespace
