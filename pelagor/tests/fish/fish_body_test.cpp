// The fish body on models with the named frames: the frame lookup and the bend binding of
// each body-kind row, the jaw and pectoral variants, the tank variant's shrunk positions,
// the guard against zero divisor words, the report of missing files, and freed meshes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_vector.h"
#include "tests/fish/fish_test_support.h"
#include "engine/materials/material_hooks.h"
#include "platform/messages.h"
#include "saver/app/camera_sway.h"
#include "engine/skinning/skinned_mesh.h"
#include "render/xfile/xfile_model.h"

namespace {

using pelagor::xfile::XFrameDesc;

// Children are taken by value and moved in, so nested calls can describe a whole subtree in one
// expression. Without a second argument the frame is a leaf.
XFrameDesc Frame(const std::string& name, std::vector<XFrameDesc> children = {}) {
  XFrameDesc f;
  f.name = name;
  f.children = std::move(children);
  return f;
}

// Every frame the fish looks up, in a skeleton like the generated models'; `skip` leaves
// names out.
pelagor::xfile::XModelDesc FishModel(const std::set<std::string>& skip = {}) {
  // Filters one list of siblings, and a dropped frame takes its subtree along: skipping "l_eye"
  // removes "l_eyeball" too. It runs on the p1 frames, on "b5" and on the direct children of
  // "fish", so a deeper name such as "b3" or "pbr_fin" in `skip` changes nothing.
  auto keep = [&](std::vector<XFrameDesc> frames) {
    std::vector<XFrameDesc> out;
    for (auto& f : frames) {
      if (!skip.count(f.name)) out.push_back(std::move(f));
    }
    return out;
  };
  // The bones form one chain, b1 > b2 > b3 > b4 > b5, with the p1 frames as leaves at its end. The
  // other parts hang side by side below "fish".
  XFrameDesc tail = Frame("b5", keep({Frame("p1_top"), Frame("p1_mid"), Frame("p1_bot")}));
  XFrameDesc spine =
      Frame("b1", {Frame("b2", {Frame("b3", {Frame("b4", keep({std::move(tail)}))})})});
  std::vector<XFrameDesc> parts = {std::move(spine)};
  for (const char* n : {"p2",     "p2_2",   "p2_3",   "p3_1",   "p3_2",  "p3_3",   "p4_1",
                        "p4_2",   "p4_3",   "_body",  "_pr",    "_pl",   "pr_top", "pr_mid",
                        "pr_bot", "pl_top", "pl_mid", "pl_bot", "m_top", "m_bot"}) {
    parts.push_back(Frame(n));
  }
  parts.push_back(Frame("_pbr", {Frame("pbr_fin")}));
  parts.push_back(Frame("_pbl", {Frame("pbl_fin")}));
  parts.push_back(Frame("l_eye", {Frame("l_eyeball")}));
  parts.push_back(Frame("r_eye", {Frame("r_eyeball")}));
  pelagor::xfile::XModelDesc model;
  model.frames = {Frame("fish", keep(std::move(parts)))};
  return model;
}

bool IsIdentity(const D3DXMATRIX& m) { return D3DXMatrixIsIdentity(&m) != 0; }

bool Finite(const D3DXMATRIX& m) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!std::isfinite(m.m[r][c])) return false;
    }
  }
  return true;
}

class FishBodyTest : public FishTest {
 protected:
  void SetUp() override {
    FishTest::SetUp();
    // The process id and the test name keep the directories apart when several test processes run
    // at once, so no test removes a model another one is reading.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("fish_body_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // The variant hook and the sway are shared by the whole process, so a value left by one test
    // would shift the model matrix in the next. Resetting them here also covers a test that a
    // failed ASSERT ends early.
    TheMaterialHooks().tank_variant = [] { return 0; };
    HorizontalSway() = 0.0f;
    FishTest::TearDown();
  }

  std::string Write(const std::string& name, const pelagor::xfile::XModelDesc& model) {
    const auto bytes = pelagor::xfile::writeXModel(model, {});
    const auto path = dir_ / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before a caller passes the returned path to Load.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // A fish of a body kind on a model (loaded from `path`; empty: the full fish model).
  std::unique_ptr<CFish> FishOn(int kind, std::string path = {}) {
    if (path.empty()) path = Write("fish.x", FishModel());
    auto fish = MakeFish(kind);
    // Only the mesh is attached here. The caller either calls Setup itself or goes straight to
    // Render, and the result of Load is not checked, which lets a test pass the path of a file
    // that does not exist.
    fish->m_mesh = std::make_unique<CSkinnedMesh>();
    fish->m_mesh->Load(path.c_str());
    return fish;
  }

  // Frames at 30 frames a second of fish time.
  static void Frames(CFish& fish, int count, float& time) {
    // `time` belongs to the caller, so successive calls continue one timeline. It runs at a fifth
    // of the frame delta: 30 frames add up to one second of deltas but move the fish time by 0.2.
    // The delta is set again before each Render because it is global state.
    for (int i = 0; i < count; ++i) {
      LastFrameDelta() = 1.0f / 30.0f;
      time += 0.2f / 30.0f;
      fish.Render(time);
    }
  }

  std::filesystem::path dir_;
};

TEST_F(FishBodyTest, SetupBindsTheBendsByTheRowsFinModes) {
  struct Case {
    int kind;
    int g2, g3, g4;  // 0 rest, 1 flutter, 2 spines, -1 unbound
    bool sideFin;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true},    // defaults
      {2, 1, 1, -1, false},  // triggerfish: word 22 = -1 leaves the dorsal group unbound
      {4, 1, 1, 2, false},   // lionfish: spines
      {6, 0, 0, 0, true},    // clownfish
  };
  for (const Case& c : cases) {
    auto fish = FishOn(c.kind);
    ASSERT_NE(fish->m_mesh->m_current, nullptr);
    fish->Setup();
    auto expectGroup = [&](SkinFrame* const* group, int mode, const D3DXMATRIX* rest,
                           const char* name) {
      // An ASSERT inside the lambda leaves only the lambda. It keeps a missing frame from being
      // dereferenced, and the other groups are still checked.
      for (int i = 0; i < 3; ++i) {
        ASSERT_NE(group[i], nullptr) << name << i;
        // The binding is compared by address, not by matrix contents: a frame must point at the
        // fish's own matrix for its index. Mode 1 with i = 2 expects &m_flutter[2], mode 0 expects
        // the same rest matrix for the three frames, and -1 expects no control at all.
        const D3DXMATRIX* want = mode == 0   ? rest
                                 : mode == 1 ? &fish->m_flutter[i]
                                 : mode == 2 ? &fish->m_spines[i]
                                             : nullptr;
        EXPECT_EQ(group[i]->control, want) << "kind " << c.kind << " " << name << i;
      }
    };
    expectGroup(fish->m_finGroup2, c.g2, &fish->m_rest, "group 2 ");
    expectGroup(fish->m_finGroup3, c.g3, &fish->m_rest, "group 3 ");
    expectGroup(fish->m_finGroup4, c.g4, &fish->m_dorsalRest, "group 4 ");
    // The side fin matrix is bound to the first child of parts 3 and 4, not to the parts
    // themselves, whose own control is checked to be null at the end of the loop.
    const D3DXMATRIX* side = c.sideFin ? &fish->m_sideFin : nullptr;
    EXPECT_EQ(fish->m_parts[3]->firstChild->control, side) << "kind " << c.kind;
    EXPECT_EQ(fish->m_parts[4]->firstChild->control, side) << "kind " << c.kind;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fish->m_segments[i]->control, &fish->m_segmentBend[i]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(fish->m_tail[i]->control, &fish->m_tailBend[i]);
      EXPECT_EQ(fish->m_rightPectoral[i]->control, &fish->m_rightBend[i]);
      EXPECT_EQ(fish->m_leftPectoral[i]->control, &fish->m_leftBend[i]);
    }
    EXPECT_EQ(fish->m_jaw[0]->control, &fish->m_jawBend[0]);
    EXPECT_EQ(fish->m_jaw[1]->control, &fish->m_jawBend[1]);
    ASSERT_NE(fish->m_eyes[0], nullptr);
    EXPECT_EQ(fish->m_eyes[0]->name, "l_eyeball");
    EXPECT_EQ(fish->m_eyes[1]->name, "r_eyeball");
    EXPECT_EQ(fish->m_eyes[0]->control, &fish->m_eyeBend);
    for (SkinFrame* part : fish->m_parts) EXPECT_EQ(part->control, nullptr);
  }
}

TEST_F(FishBodyTest, MissingFramesAreSkipped) {
  // Without "m_top" the lower jaw stays unbound too; without a "_pbr" child no side fin.
  auto fish = FishOn(0, Write("partial.x", FishModel({"m_top", "_pbr", "p3_2", "l_eye"})));
  fish->Setup();
  EXPECT_EQ(fish->m_jaw[0], nullptr);
  ASSERT_NE(fish->m_jaw[1], nullptr);
  // The frame was found but its partner was not, and the jaw is bound as a pair or not at all. The
  // left side fin below follows the same rule, although its child exists.
  EXPECT_EQ(fish->m_jaw[1]->control, nullptr);
  EXPECT_EQ(fish->m_parts[3], nullptr);
  EXPECT_EQ(fish->m_parts[4]->firstChild->control, nullptr);
  EXPECT_EQ(fish->m_finGroup3[1], nullptr);
  // A gap in a group does not end the binding: "p3_2" leaves entry 1 null, and entry 2 still gets
  // the rest matrix that row 0 uses for this group.
  EXPECT_EQ(fish->m_finGroup3[2]->control, &fish->m_rest);
  EXPECT_EQ(fish->m_eyes[0], nullptr);
  EXPECT_NE(fish->m_eyes[1], nullptr);
}

TEST_F(FishBodyTest, AModelWithoutTheNamedFramesStillSwims) {
  pelagor::xfile::XModelDesc model;
  model.frames = {Frame("Root", {Frame("Head"), Frame("Tail")})};
  auto fish = FishOn(1, Write("plain.x", model));
  float time = 0.0f;
  // One frame runs first, so that the start position is read after the first Render has done its
  // work and the comparison below sees swimming alone.
  Frames(*fish, 1, time);
  const D3DXVECTOR3 start = fish->m_position;
  Frames(*fish, 30, time);
  EXPECT_NE(start.x, fish->m_position.x);
  for (SkinFrame* part : fish->m_parts) EXPECT_EQ(part, nullptr);
  EXPECT_EQ(fish->m_segments[0], nullptr);
}

TEST_F(FishBodyTest, JawVariantOfBaseKind4MovesOnlyTheLowerJaw) {
  // Rows 4 and 5 (row 5 is a copy of row 4) have base kind 4.
  for (int kind : {1, 3, 4, 5}) {
    auto fish = FishOn(kind);
    float time = 0.0f;
    bool lowerMoved = false;
    // Sixty samples five frames apart cover 300 frames, or 2 units of fish time, which gives the
    // mouth time to open at least once.
    for (int i = 0; i < 60; ++i) {
      Frames(*fish, 5, time);
      const D3DXMATRIX& top = fish->m_jawBend[0];
      const D3DXMATRIX& bottom = fish->m_jawBend[1];
      // The flag collects over the samples because a closed jaw is a valid state at any one of
      // them. Without it a jaw that never moved would pass, as two identity matrices also satisfy
      // the mirror check.
      lowerMoved = lowerMoved || !IsIdentity(bottom);
      if (kind == 4 || kind == 5) {
        EXPECT_TRUE(IsIdentity(top)) << "kind " << kind;
      } else {
        EXPECT_NEAR(top._12, -bottom._12, 1e-6f) << "kind " << kind;  // RotZ(j), RotZ(-j)
      }
    }
    EXPECT_TRUE(lowerMoved) << "kind " << kind;
  }
}

TEST_F(FishBodyTest, PectoralModesMirrorOrSwayTheFins) {
  struct Case {
    int kind;
    const char* what;
  };
  for (const Case c :
       {Case{1, "mirror flag 1: right = RotY(g), left = RotY(-g)"},
        Case{3, "mirror flag 0: both RotY(-g)"}, Case{4, "swaying: the middle pair turns alike"}}) {
    auto fish = FishOn(c.kind);
    float time = 0.0f;
    bool differ = false;
    for (int i = 0; i < 40; ++i) {
      Frames(*fish, 3, time);
      const D3DXMATRIX* r = fish->m_rightBend;
      const D3DXMATRIX* l = fish->m_leftBend;
      // RotY(a) carries -sin a in _31.
      switch (c.kind) {
        case 1:
          // Sine is odd, so opposite angles show up as opposite entries and equal angles as equal
          // ones. Comparing this one entry is enough to tell the two mirror settings apart.
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k]._31, -l[k]._31, 1e-6f) << c.what;
          break;
        case 3:
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k]._31, l[k]._31, 1e-6f) << c.what;
          break;
        default:
          EXPECT_NEAR(r[1]._31, l[1]._31, 1e-6f) << c.what;
          // The outer pairs may cross at single samples, so it is enough that either the upper or
          // the lower pair differs once during the run.
          differ = differ || std::fabs(r[0]._31 - l[0]._31) > 1e-4f ||
                   std::fabs(r[2]._31 - l[2]._31) > 1e-4f;
      }
    }
    if (c.kind == 4) {
      EXPECT_TRUE(differ) << "the upper and lower fins sway apart";
    }
  }
}

TEST_F(FishBodyTest, TankVariant2ShrinksThePositionButNotTheSize) {
  struct Case {
    int variant;
    float sway, q;
  };
  const Case cases[] = {{0, 0.0f, 1.0f}, {1, 0.0f, 1.0f}, {2, 0.0f, 0.1f},
                        {3, 0.0f, 0.1f}, {0, 0.5f, 1.0f}, {2, 0.5f, 0.1f}};
  for (const Case& c : cases) {
    // The variant is captured by value, and both the hook and the sway are set before the fish is
    // made, so its frames run under the case's settings from the start.
    TheMaterialHooks().tank_variant = [v = c.variant] { return v; };
    HorizontalSway() = c.sway;
    auto fish = FishOn(1);
    float time = 0.0f;
    Frames(*fish, 3, time);
    const D3DXVECTOR3 p = fish->m_position;
    // The shrink factor applies to the position but not to the constant 6. For p = (45, 17, 10), q
    // = 0.1 and sway 0.5 this gives 4.5 + (0.022 + 6) x 0.5 = 7.511. Only x takes the sway; y and
    // z are just scaled by q.
    const float x = c.q * p.x + (c.q * p.z * 0.022222223f + 6.0f) * c.sway;
    EXPECT_NEAR(fish->m_model._41, x, 1e-4f) << c.variant << " " << c.sway;
    EXPECT_NEAR(fish->m_model._42, c.q * p.y, 1e-4f) << c.variant;
    EXPECT_NEAR(fish->m_model._43, c.q * p.z, 1e-4f) << c.variant;
    // Scale(size) and two quarter turns: every axis keeps the length `size`.
    const D3DXVECTOR3 axis(fish->m_model._11, fish->m_model._12, fish->m_model._13);
    EXPECT_NEAR(std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z), fish->m_size,
                1e-5f);
    // The size is drawn from a half-open range, here 0.033 up to 0.039, and the factor q must not
    // show in it.
    EXPECT_GE(fish->m_size, 1.1f * 0.03f);
    EXPECT_LT(fish->m_size, (1.1f + 0.2f) * 0.03f);
  }
}

TEST_F(FishBodyTest, TheHeadingTurnsTheFishAboutTheVerticalOntoItsVelocity) {
  // The models head along -x with z up; the root frame's RotZ(-h) then the model matrix must
  // carry that onto the swimming direction (-sin h, 0, cos h), and z onto the vertical.
  auto fish = FishOn(1);
  fish->Setup();
  for (float h : {0.0f, 0.7f, 1.57f, 3.0f, 4.71f, 6.0f}) {
    D3DXMATRIX turn, m;
    D3DXMatrixRotationZ(&turn, -h);
    // Vectors are rows here, so the left factor acts first: the heading turn, then the model
    // matrix. At h = 0 the head direction ends up on +z, at h = 1.57 nearly on -x.
    D3DXMatrixMultiply(&m, &turn, &fish->m_model);
    // Dividing by the size leaves unit vectors, so one tolerance suits any drawn size.
    // TransformNormal ignores the translation, so the fish's position does not matter either.
    const float k = 1.0f / fish->m_size;
    D3DXVECTOR3 forward, up;
    const D3DXVECTOR3 head(-1, 0, 0), top(0, 0, 1);
    D3DXVec3TransformNormal(&forward, &head, &m);
    D3DXVec3TransformNormal(&up, &top, &m);
    EXPECT_NEAR(forward.x * k, -std::sin(h), 1e-3f) << h;
    EXPECT_NEAR(forward.y * k, 0.0f, 1e-3f) << h;
    EXPECT_NEAR(forward.z * k, std::cos(h), 1e-3f) << h;
    EXPECT_NEAR(up.y * k, 1.0f, 1e-3f) << h;
  }
}

TEST_F(FishBodyTest, ZeroDivisorWordsNeverPutANaNIntoAMatrix) {
  // Copies of rows with every divisor word 0 (w3..w8, w10, w17), as the parameter window
  // could leave them.
  for (int kind : {0, 2, 4}) {
    // A copy, so the shared table stays intact for other tests. It is declared before the fish,
    // which keeps a pointer to it, and is therefore destroyed after it.
    FishBodyKind row = *BodyKindRow(kind);
    row.elasticityB1 = row.elasticityB2 = row.elasticityB3 = 0.0f;
    row.elasticityB4 = row.elasticityB5 = row.tailElasticity = 0.0f;
    row.finFlutterDivisor = 0.0f;
    row.maxSpeed = 0.0f;
    auto fish = FishOn(kind);
    fish->m_bodyKind = &row;
    float time = 0.0f;
    // The matrices are inspected once, after the run. That is enough for values carried from frame
    // to frame, since a NaN that enters such a sum stays in it.
    Frames(*fish, 3000, time);
    std::vector<const D3DXMATRIX*> all = {&fish->m_rest,    &fish->m_dorsalRest,
                                          &fish->m_sideFin, &fish->m_eyeBend,
                                          &fish->m_model,   &fish->m_mesh->m_rootFrame->R};
    for (auto* group : {fish->m_segmentBend, fish->m_tailBend, fish->m_flutter, fish->m_spines,
                        fish->m_rightBend, fish->m_leftBend, fish->m_jawBend}) {
      for (int i = 0; i < 3; ++i) all.push_back(&group[i]);
    }
    // The segments have five matrices; the loop above took the first three of each group, so the
    // last two are added here.
    for (int i = 3; i < 5; ++i) all.push_back(&fish->m_segmentBend[i]);
    for (const D3DXMATRIX* m : all) EXPECT_TRUE(Finite(*m)) << "kind " << kind;
    EXPECT_TRUE(std::isfinite(fish->m_rollBend));
    EXPECT_TRUE(std::isfinite(fish->m_position.x) && std::isfinite(fish->m_position.y) &&
                std::isfinite(fish->m_position.z));
    // A bend whose angle is never a number keeps its starting value.
    EXPECT_TRUE(IsIdentity(fish->m_sideFin));
  }
}

TEST_F(FishBodyTest, AMissingModelOrSkinIsReportedOncePerFile) {
  std::vector<std::string> texts;
  MessageBoxHook previous = SetMessageBoxHook([&](std::string_view, std::string_view text) {
    // The view is only good for the duration of the call, so the text is copied into a string.
    texts.emplace_back(text);
    return kMessageOk;
  });
  FishSpecies* species = SpeciesSlot(4);  // "percula.X", "percula.dds"
  ASSERT_NE(species, nullptr);
  species->textureId = 0;
  float time = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A new fish each time shows that the report is remembered per file and not per fish: nine
    // Render calls on three fish must give two messages, the model's first and the skin's second.
    auto fish = FishOn(6, (dir_ / species->meshFile).string());  // not written: missing
    fish->m_species = 4;
    Frames(*fish, 2, time);
    EXPECT_FALSE(fish->Drawable());
    EXPECT_EQ(fish->Render(time), S_OK);
  }
  // The hook refers to the local `texts`, so it is taken out before the ASSERT below can leave the
  // function.
  SetMessageBoxHook(previous);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("percula.X"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("percula.dds"), std::string::npos) << texts[1];
}

TEST_F(FishBodyTest, AFreedMeshLeavesNoFramesBehind) {
  auto fish = FishOn(4);
  float time = 0.0f;
  Frames(*fish, 2, time);
  ASSERT_NE(fish->m_segments[0], nullptr);
  // The frame pointers are plain pointers into the mesh's hierarchy, so freeing the mesh has to
  // clear them; a later bend through an old one would touch freed memory.
  EXPECT_EQ(fish->DestroyMesh(), 1);
  EXPECT_EQ(fish->m_segments[0], nullptr);
  EXPECT_EQ(fish->m_eyes[0], nullptr);
  EXPECT_EQ(fish->m_jaw[1], nullptr);
  Frames(*fish, 2, time);  // still swims, draws nothing, touches no freed frame
  EXPECT_FALSE(fish->Drawable());
  // Both calls still report 1 after the mesh has been destroyed.
  EXPECT_EQ(fish->InvalidateMesh(), 1);
  EXPECT_EQ(fish->RestoreMesh(), 1);
  EXPECT_EQ(fish->GetFish(), fish.get());
}

}  // namespace
