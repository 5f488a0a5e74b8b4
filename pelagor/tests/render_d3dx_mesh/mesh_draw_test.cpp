// Subsets and shapes drawn through the device: each subset draws exactly its faces, and the
// shapes come out lit on their outer sides (saved as mesh_shapes.png in the build tree).
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/mesh/d3dx_project.h"
#include "tests/render_d3dx_mesh/mesh_fixture.h"

namespace {

struct Rgb {
  int r, g, b;
};

class MeshDrawTest : public MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(dev_->CreateRenderTarget(width_, height_, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, TRUE,
                                       &target_),
              D3D_OK);
    ASSERT_EQ(dev_->CreateDepthStencilSurface(width_, height_, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                              &depth_),
              D3D_OK);
    ASSERT_EQ(dev_->SetRenderTarget(target_, depth_), D3D_OK);
  }
  void TearDown() override {
    if (dev_) {
      IDirect3DSurface8* back = nullptr;
      dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
      IDirect3DSurface8* autoDepth = nullptr;
      dev_->GetDepthStencilSurface(&autoDepth);
      dev_->SetRenderTarget(back, nullptr);
      if (back) back->Release();
      if (autoDepth) autoDepth->Release();
      dev_->SetStreamSource(0, nullptr, 0);
      dev_->SetIndices(nullptr, 0);
    }
    if (target_) target_->Release();
    if (depth_) depth_->Release();
    MeshTest::TearDown();
  }

  void Read() {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target_->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    pixels_.resize(size_t{width_} * height_ * 4);
    for (UINT y = 0; y < height_; ++y)
      std::memcpy(pixels_.data() + size_t{y} * width_ * 4,
                  static_cast<const BYTE*>(locked.pBits) + size_t{y} * locked.Pitch, width_ * 4);
    target_->UnlockRect();
  }
  Rgb At(UINT x, UINT y) const {
    const BYTE* p = pixels_.data() + (size_t{y} * width_ + x) * 4;  // B G R A
    return {p[2], p[1], p[0]};
  }

  UINT width_ = 64, height_ = 64;
  IDirect3DSurface8* target_ = nullptr;
  IDirect3DSurface8* depth_ = nullptr;
  std::vector<BYTE> pixels_;
};

::testing::AssertionResult Near(const Rgb& a, const Rgb& e, int tolerance = 2) {
  if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
      std::abs(a.b - e.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << a.r << "," << a.g << "," << a.b << ") want ("
                                       << e.r << "," << e.g << "," << e.b << ")";
}

float Bits(D3DCOLOR c) {
  float f;
  std::memcpy(&f, &c, 4);
  return f;
}

TEST_F(MeshDrawTest, EachSubsetDrawsExactlyItsFaces) {
  // Four vertical bands in clip space, faces clockwise on screen, band b has attribute
  // b % 2 (so subset 0 is two runs of faces); colours red, green, blue, white.
  const D3DCOLOR colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  std::vector<float> v;
  std::vector<DWORD> idx, attributes;
  for (DWORD b = 0; b < 4; ++b) {
    const float x0 = -1.0f + 0.5f * b, x1 = x0 + 0.5f;
    const float corners[4][2] = {{x0, -1}, {x0, 1}, {x1, 1}, {x1, -1}};
    for (const auto& c : corners) v.insert(v.end(), {c[0], c[1], 0.5f, Bits(colours[b])});
    const DWORD k = 4 * b;
    idx.insert(idx.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    attributes.insert(attributes.end(), {b % 2, b % 2});
  }
  // Default pool with 16-bit indices, and managed with 32-bit ones.
  for (DWORD options : {DWORD{0}, D3DXMESH_MANAGED | D3DXMESH_32BIT}) {
    SCOPED_TRACE(options);
    ID3DXMesh* mesh = MakeMesh(D3DFVF_XYZ | D3DFVF_DIFFUSE, v, idx, attributes, options);
    ASSERT_NE(mesh, nullptr);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

    const Rgb black{0, 0, 0};
    const Rgb expected[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (DWORD subset = 0; subset < 3; ++subset) {
      SCOPED_TRACE(subset);
      dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
      dev_->BeginScene();
      ASSERT_EQ(mesh->DrawSubset(subset), D3D_OK);  // subset 2 has no faces: nothing drawn
      dev_->EndScene();
      Read();
      for (UINT b = 0; b < 4; ++b)
        EXPECT_TRUE(Near(At(8 + 16 * b, 32), b % 2 == subset ? expected[b] : black))
            << "band " << b;
    }
    // After sorting, subset 0 is one range and still draws the same bands.
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr),
              D3D_OK);
    DWORD ranges = 0;
    mesh->GetAttributeTable(nullptr, &ranges);
    EXPECT_EQ(ranges, 2u);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    ASSERT_EQ(mesh->DrawSubset(0), D3D_OK);
    dev_->EndScene();
    Read();
    EXPECT_TRUE(Near(At(8, 32), expected[0]));
    EXPECT_TRUE(Near(At(24, 32), black));
    EXPECT_TRUE(Near(At(40, 32), expected[2]));
    EXPECT_TRUE(Near(At(56, 32), black));
    mesh->Release();
  }
}

class ShapePictureTest : public MeshDrawTest {
 protected:
  void SetUp() override {
    width_ = 320;
    height_ = 96;
    MeshDrawTest::SetUp();
  }
};

TEST_F(ShapePictureTest, ShapesAreLitOnTheirOuterSides) {
  ID3DXMesh* shapes[4] = {};
  ASSERT_EQ(D3DXCreateBox(dev_, 1.4f, 1.4f, 1.4f, &shapes[0], nullptr), D3D_OK);
  ASSERT_EQ(D3DXCreateSphere(dev_, 0.9f, 24, 12, &shapes[1], nullptr), D3D_OK);
  ASSERT_EQ(D3DXCreateCylinder(dev_, 0.8f, 0.5f, 1.6f, 24, 2, &shapes[2], nullptr), D3D_OK);
  ASSERT_EQ(D3DXCreateTorus(dev_, 0.3f, 0.65f, 16, 32, &shapes[3], nullptr), D3D_OK);

  // Camera at the origin looking along +z; a white light shining along +z from behind it.
  D3DXMATRIX identity, proj;
  D3DXMatrixIdentity(&identity);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const float yScale = 1.0f / std::tan(0.35f);
  proj._11 = yScale / aspect;
  proj._22 = yScale;
  proj._33 = 100.0f / 99.0f;
  proj._34 = 1;
  proj._43 = -100.0f / 99.0f;
  dev_->SetTransform(D3DTS_VIEW, &identity);
  dev_->SetTransform(D3DTS_PROJECTION, &proj);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0.3f, -0.3f, 1.0f};
  dev_->SetLight(0, &light);
  dev_->LightEnable(0, TRUE);
  dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev_->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
  dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
  D3DMATERIAL8 material{};
  material.Diffuse = {0.9f, 0.6f, 0.2f, 1};
  material.Ambient = {1, 1, 1, 1};
  dev_->SetMaterial(&material);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
  dev_->BeginScene();
  const D3DVIEWPORT8 viewport{0, 0, width_, height_, 0.0f, 1.0f};
  D3DXVECTOR3 probes[4];
  for (int i = 0; i < 4; ++i) {
    D3DXMATRIX world, turn, move;
    D3DXMatrixRotationYawPitchRoll(&turn, 0.6f, i == 3 ? -0.9f : 0.5f, 0.2f);
    D3DXMatrixTranslation(&move, -3.3f + 2.2f * i, 0, 6);
    D3DXMatrixMultiply(&world, &turn, &move);
    dev_->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(shapes[i]->DrawSubset(0), D3D_OK);
    // The middle of each shape; for the torus a point of its tube (its middle is a hole).
    const D3DXVECTOR3 inside = i == 3 ? D3DXVECTOR3(0.65f, 0, 0) : D3DXVECTOR3(0, 0, 0);
    D3DXVec3Project(&probes[i], &inside, &viewport, &proj, &identity, &world);
  }
  dev_->EndScene();
  Read();

  QImage image(pixels_.data(), static_cast<int>(width_), static_cast<int>(height_),
               static_cast<int>(width_ * 4), QImage::Format_ARGB32);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/mesh_shapes.png";
  EXPECT_TRUE(
      image.copy().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path)));

  // Each shape is lit well above the ambient term (red about 29) where it faces the camera
  // and the light (an inside-out shape would show its far, unlit inner side there).
  for (int i = 0; i < 4; ++i) {
    const Rgb c = At(static_cast<UINT>(probes[i].x), static_cast<UINT>(probes[i].y));
    EXPECT_GT(c.r, 70) << "shape " << i;
    EXPECT_GT(c.r, c.b + 25) << "shape " << i;
  }
  EXPECT_TRUE(Near(At(2, 2), {0x20, 0x30, 0x40}));
  for (ID3DXMesh* m : shapes) m->Release();
}

}  // namespace
