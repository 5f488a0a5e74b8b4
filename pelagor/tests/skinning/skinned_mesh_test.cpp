// Skinned models loaded from generated .X files on the off-screen device: bone matrices and
// skinned vertices against values worked by hand, load failures, a bone without a frame, the
// device release, and the pose drawn at two times into PNGs in the build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "render/d3dx/d3dx_matrix.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/scene_hooks.h"
#include "render/d3dx/mesh/fvf_layout.h"
#include "tests/support/offscreen_device.h"
#include "engine/skinning/skinned_mesh.h"
#include "assets/x_models.h"

using namespace pelagor;

namespace {

std::filesystem::path OutDir() {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return dir ? dir : ".";
}

std::vector<std::uint8_t> xtext(const std::string& s) { return {s.begin(), s.end()}; }

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The cylinder of the generated assets (rings at y = 0 ... 4, bone "Lower" from the foot,
// "Upper" 2 above it with offset -2), with the animation replaced: "Upper" turns by the
// rotation key (w, x, y, z) = (0.7071, 0.7071, 0, 0) and "Lower" has matrix keys at 0
// (identity) and 4800 ticks (a lift by 0.5).
xfile::XModelDesc ArmModel() {
  xfile::XModelDesc model = assets::skinnedCylinderModel();
  auto& set = model.animationSets.at(0);
  set.animations.at(0).keys = {
      {0, {0, 4800}, {{0.7071068f, 0.7071068f, 0, 0}, {0.7071068f, 0.7071068f, 0, 0}}}};
  set.animations.at(1).keys.at(0).times = {0, 4800};
  return model;
}

class SkinnedMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = CreateOffscreenDevice(kSize, kSize);
    ASSERT_EQ(device_.result, D3D_OK);
    TheEngineContext().device = device_.device.get();
    dir_ = std::filesystem::temp_directory_path() /
           ("skin_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    TheEngineContext().device = nullptr;
    TheSceneHooks().tank_hold = [] { return 0; };
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = dir_ / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string Write(const std::string& name, const xfile::XModelDesc& model,
                    xfile::XEncoding encoding = xfile::XEncoding::Text) {
    return Write(name, xfile::writeXModel(model, {encoding, false, 32}));
  }

  static SkinMeshContainer* SkinContainer(CSkinnedMesh& mesh) {
    SkinFrame* body = CSkinnedMesh::FindFrame(mesh.m_rootFrame, "Body");
    return body ? body->containers : nullptr;
  }

  // The skinned position of the draw-mesh vertex made from the original position p.
  static D3DXVECTOR3 SkinnedVertexAt(SkinMeshContainer& c, const D3DXVECTOR3& p) {
    ID3DXMesh* original = nullptr;
    EXPECT_EQ(c.skin->GetOriginalMesh(&original), D3D_OK);
    const FvfLayout layout = FvfLayoutOf(original->GetFVF());
    BYTE* a = nullptr;
    BYTE* b = nullptr;
    D3DXVECTOR3 found{NAN, NAN, NAN};
    original->LockVertexBuffer(D3DLOCK_READONLY, &a);
    c.mesh->LockVertexBuffer(D3DLOCK_READONLY, &b);
    for (DWORD v = 0; v < original->GetNumVertices(); ++v) {
      D3DXVECTOR3 q;
      std::memcpy(&q, a + v * layout.size, sizeof q);
      if (std::fabs(q.x - p.x) + std::fabs(q.y - p.y) + std::fabs(q.z - p.z) < 1e-5f) {
        std::memcpy(&found, b + v * layout.size, sizeof found);
        break;
      }
    }
    c.mesh->UnlockVertexBuffer();
    original->UnlockVertexBuffer();
    original->Release();
    return found;
  }

  // One draw of every frame inside a scene.
  HRESULT Draw(CSkinnedMesh& mesh, DWORD* faces = nullptr) {
    IDirect3DDevice8* dev = device_.device.get();
    dev->BeginScene();
    const HRESULT hr = mesh.DrawFrames(mesh.m_rootFrame, faces, 1, 1);
    dev->EndScene();
    return hr;
  }

  static constexpr UINT kSize = 160;
  OffscreenDevice device_;
  std::filesystem::path dir_;
};

TEST_F(SkinnedMeshTest, BonesFollowTheirFramesAtChosenTimes) {
  for (auto encoding : {xfile::XEncoding::Text, xfile::XEncoding::Binary}) {
    CSkinnedMesh mesh;
    ASSERT_EQ(mesh.Load(Write("arm.x", ArmModel(), encoding).c_str()), S_OK);
    EXPECT_EQ(mesh.m_animationLength, 4800.0f);
    EXPECT_EQ(mesh.m_maxBones, 2);
    // Centre: the mean of the cylinder's vertices; radius to a rim vertex at either end.
    ExpectNear(mesh.m_current->center, {0, 2, 0});
    EXPECT_NEAR(mesh.m_current->radius, std::sqrt(5.0f), 1e-4f);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SkinMeshContainer* c = SkinContainer(mesh);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->skin, nullptr);

    // 2500 ticks: "Lower" takes the second matrix key (lifted 0.5).
    mesh.SetTime(2500.0f / 4800.0f);
    mesh.UpdateFrames(mesh.m_rootFrame, identity);
    DWORD faces = 0;
    ASSERT_EQ(Draw(mesh, &faces), S_OK);
    EXPECT_EQ(faces, 64u);
    // Foot rim vertex (1, 0, 0), all "Lower": lifted 0.5, less the centre.
    ExpectNear(SkinnedVertexAt(*c, {1, 0, 0}), {1, -1.5f, 0});
    // Top rim vertex (1, 4, 0), all "Upper": offset to (1, 2, 0); the inverse quarter turn
    // about x gives (1, 0, -2); the frame's own 2 up, the lift and the centre: (1, 0.5, -2).
    ExpectNear(SkinnedVertexAt(*c, {1, 4, 0}), {1, 0.5f, -2});

    // 2400 ticks: the first matrix key (not lifted).
    mesh.SetTime(2400.0f / 4800.0f);
    mesh.UpdateFrames(mesh.m_rootFrame, identity);
    ASSERT_EQ(Draw(mesh), S_OK);
    ExpectNear(SkinnedVertexAt(*c, {1, 0, 0}), {1, -2, 0});
    ExpectNear(SkinnedVertexAt(*c, {1, 4, 0}), {1, 0, -2});
    // A middle vertex (1, 2, 0), half on each bone: "Lower" gives (1, 0, 0); "Upper"
    // offsets it to (1, 0, 0), turns it (unchanged on the x axis), lifts it 2 and takes the
    // centre away: (1, 0, 0) as well.
    ExpectNear(SkinnedVertexAt(*c, {1, 2, 0}), {1, 0, 0});
  }
}

TEST_F(SkinnedMeshTest, BoneWithoutFrameFollowsTheIdentity) {
  xfile::XModelDesc model = ArmModel();
  model.frames[0].children[0].meshes[0].bones[1].bone = "Nowhere";
  CSkinnedMesh mesh;
  ASSERT_EQ(mesh.Load(Write("stray.x", model).c_str()), S_OK);
  SkinMeshContainer* c = SkinContainer(mesh);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->bones[1], nullptr);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  mesh.SetTime(0);
  mesh.UpdateFrames(mesh.m_rootFrame, identity);
  ASSERT_EQ(Draw(mesh), S_OK);
  ExpectNear(SkinnedVertexAt(*c, {1, 4, 0}), {1, 2, 0});  // the offset alone
}

TEST_F(SkinnedMeshTest, RefusedFilesLeaveTheCurrentModel) {
  CSkinnedMesh mesh;
  ASSERT_EQ(mesh.Load(Write("good.x", ArmModel()).c_str()), S_OK);
  SkinnedModel* kept = mesh.m_current;

  xfile::XModelDesc noFrame = ArmModel();
  noFrame.animationSets[0].animations[0].target = "Missing";
  xfile::XModelDesc twice = ArmModel();
  twice.animationSets[0].animations[0].keys.push_back(twice.animationSets[0].animations[0].keys[0]);
  xfile::XModelDesc noTarget = ArmModel();
  noTarget.animationSets[0].animations[0].target = "";
  const std::string truncated = Write("cut.x", [&] {
    auto bytes = xfile::writeXModel(ArmModel(), {xfile::XEncoding::Binary, false, 32});
    bytes.resize(bytes.size() / 2);
    return bytes;
  }());
  // Counts far beyond the data: refused before anything is made for them.
  const std::string header = "xof 0302txt 0032\nFrame Bone { }\n";
  const std::string hugeKeys =
      Write("keys.x", xtext(header + "AnimationSet S { Animation A { {Bone} AnimationKey { 2; "
                                     "100000000; 0; 3; 1, 2, 3;;; } } }\n"));
  const std::string hugeWeights = Write(
      "weights.x", xtext(header + "Frame Body { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                                  "SkinWeights { \"Bone\"; 500000000; 0, 1, 2; 1, 1, 1; "
                                  "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }\n"));
  struct Case {
    std::string path;
    HRESULT expected;
  };
  const Case cases[] = {
      {Write("noframe.x", noFrame), E_INVALIDARG},
      {Write("twice.x", twice), E_INVALIDARG},
      {truncated, E_FAIL},
      {hugeKeys, E_FAIL},
      {hugeWeights, E_FAIL},
      {(dir_ / "absent.x").string(), E_FAIL},
      {"", E_FAIL},
      {"a", E_FAIL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mesh.Load(c.path.c_str()), c.expected) << c.path;
    EXPECT_EQ(mesh.m_current, kept) << c.path;
    EXPECT_EQ(mesh.m_rootFrame, kept->root) << c.path;
  }
  // An animation without a reference poses nothing and loads.
  EXPECT_EQ(mesh.Load(Write("notarget.x", noTarget).c_str()), S_OK);
  // A second good load replaces the model: one model in the list.
  ASSERT_EQ(mesh.Load(Write("again.x", ArmModel()).c_str()), S_OK);
  EXPECT_EQ(mesh.Models(), mesh.m_current);
  EXPECT_EQ(mesh.Models()->next, nullptr);
}

TEST_F(SkinnedMeshTest, OriginVerticesStayOutOfTheBoundingSphere) {
  xfile::XModelDesc model = ArmModel();
  auto& m = model.frames[0].children[0].meshes[0];
  m.positions.push_back({0, 0, 0});
  m.normals.push_back({0, 1, 0});
  m.faces.push_back({0, 1, static_cast<std::uint32_t>(m.positions.size() - 1)});
  m.faceNormals.push_back(m.faces.back());
  CSkinnedMesh mesh;
  ASSERT_EQ(mesh.Load(Write("origin.x", model).c_str()), S_OK);
  ExpectNear(mesh.m_current->center, {0, 2, 0});
  // The root is moved so that the model is centred on its origin.
  EXPECT_NEAR(mesh.m_rootFrame->R._42, -2.0f, 1e-4f);
  EXPECT_NEAR(mesh.m_rootFrame->O._42, -2.0f, 1e-4f);
}

TEST_F(SkinnedMeshTest, DeviceReleaseRebuildsAndTankHoldDrawsNothing) {
  CSkinnedMesh mesh;
  ASSERT_EQ(mesh.Load(Write("arm.x", ArmModel()).c_str()), S_OK);
  SkinMeshContainer* c = SkinContainer(mesh);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->method, CSkinnedMesh::kSoftwareSkinning);
  mesh.ReleaseDevice();
  EXPECT_EQ(c->mesh, nullptr);
  EXPECT_EQ(c->method, 3);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  mesh.UpdateFrames(mesh.m_rootFrame, identity);

  TheSceneHooks().tank_hold = [] { return 1; };
  EXPECT_EQ(Draw(mesh), S_OK);
  EXPECT_EQ(c->method, 3);  // held: not even rebuilt
  TheSceneHooks().tank_hold = [] { return 0; };
  ASSERT_EQ(Draw(mesh), S_OK);
  EXPECT_EQ(c->method, CSkinnedMesh::kSoftwareSkinning);
  ASSERT_NE(c->mesh, nullptr);
  ExpectNear(SkinnedVertexAt(*c, {1, 0, 0}), {1, -2, 0});
}

TEST_F(SkinnedMeshTest, PlainMeshAfterASkinnedOneDrawsWithItsFrame) {
  xfile::XModelDesc model = ArmModel();
  auto& meshes = model.frames[0].children[0].meshes;
  xfile::XMeshDesc plain;
  plain.name = "Fin";
  plain.positions = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  plain.faces = {{0, 1, 2}};
  meshes.insert(meshes.begin(), plain);  // listed first, so drawn after the skinned mesh
  CSkinnedMesh mesh;
  ASSERT_EQ(mesh.Load(Write("fin.x", model).c_str()), S_OK);
  SkinFrame* body = CSkinnedMesh::FindFrame(mesh.m_rootFrame, "Body");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->containers, nullptr);
  ASSERT_NE(body->containers->skin, nullptr);
  ASSERT_NE(body->containers->next, nullptr);
  EXPECT_EQ(body->containers->next->skin, nullptr);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  mesh.UpdateFrames(mesh.m_rootFrame, identity);
  ASSERT_EQ(Draw(mesh), S_OK);
  D3DMATRIX world;
  device_.device->GetTransform(D3DTS_WORLD, &world);
  EXPECT_EQ(std::memcmp(&world, &body->C, sizeof world), 0);
  EXPECT_NE(body->C._42, 0.0f);
}

// Draws the model of the generated assets (the upper half turning about z, growing and
// rising) at two times and keeps both pictures.
TEST_F(SkinnedMeshTest, PoseAtTwoTimesPictures) {
  IDirect3DDevice8* dev = device_.device.get();
  CSkinnedMesh mesh;
  ASSERT_EQ(mesh.Load(Write("cylinder.x", assets::skinnedCylinderModel()).c_str()), S_OK);
  D3DXMATRIX view, proj, world;
  D3DXMatrixIdentity(&view);
  D3DXMatrixIdentity(&proj);
  const float f = 1.0f / std::tan(0.5f);
  proj._11 = f, proj._22 = f, proj._33 = 100.0f / 99.0f, proj._34 = 1, proj._43 = -100.0f / 99.0f,
  proj._44 = 0;
  dev->SetTransform(D3DTS_VIEW, &view);
  dev->SetTransform(D3DTS_PROJECTION, &proj);
  D3DXMatrixTranslation(&world, 0, 0, 9);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0.4f, -0.3f, 1.0f};
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_AMBIENT, 0xFF303030);
  dev->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

  std::vector<std::vector<BYTE>> pictures;
  for (float seconds : {0.0f, 0.5f}) {
    mesh.SetTime(seconds);
    mesh.UpdateFrames(mesh.m_rootFrame, world);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    dev->BeginScene();
    ASSERT_EQ(mesh.DrawFrames(mesh.m_rootFrame, nullptr, 1, 1), S_OK);
    dev->EndScene();
    ComPtr<IDirect3DSurface8> target;
    ASSERT_EQ(dev->GetRenderTarget(target.out()), D3D_OK);
    pictures.push_back(ReadSurface(target.get()));
    ASSERT_EQ(pictures.back().size(), kSize * kSize * 4);
    QImage image(pictures.back().data(), kSize, kSize, kSize * 4, QImage::Format_ARGB32);
    const std::string name = seconds == 0.0f ? "skinned_pose_0s.png" : "skinned_pose_half_s.png";
    EXPECT_TRUE(image.copy()
                    .convertToFormat(QImage::Format_RGB32)
                    .save(QString::fromStdString((OutDir() / name).string())));
  }
  // At 0 s the cylinder stands upright: the pixel column through the middle is lit above
  // the centre. At 0.5 s the upper half is turned by 45 degrees, so the two differ.
  EXPECT_NE(pictures[0], pictures[1]);
  auto lit = [&](const std::vector<BYTE>& px, int x, int y) {
    const BYTE* p = &px[(static_cast<std::size_t>(y) * kSize + x) * 4];
    return p[0] != 0x40 || p[1] != 0x30 || p[2] != 0x20;
  };
  EXPECT_TRUE(lit(pictures[0], kSize / 2, kSize / 2 - 20));
}

}  // namespace
