// A small lit, fogged, textured scene with one render-to-texture, saved as a PNG in the
// build tree so the look can be inspected.
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/render_device/device_fixture.h"

namespace {

// Eight packed floats, 32 bytes, in the order D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 demands. A
// new or moved field needs the same change in both places that name this format, here at buffer
// creation and in DrawScene.
struct MeshVertex {
  float x, y, z, nx, ny, nz, u, v;
};

// A unit cube (24 vertices, 36 indices, faces wound clockwise seen from outside).
void MakeCubeMesh(IDirect3DDevice8* dev, IDirect3DVertexBuffer8** vb, IDirect3DIndexBuffer8** ib) {
  static const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
  std::vector<MeshVertex> v;
  std::vector<WORD> idx;
  for (int f = 0; f < 6; ++f) {
    float nx = n[f][0], ny = n[f][1], nz = n[f][2];
    // Two axes across the face: right and up as seen from outside (left-handed).
    float ux, uy, uz, vx, vy, vz;
    if (nz != 0) {
      ux = -nz;
      uy = 0;
      uz = 0;
      vx = 0;
      vy = 1;
      vz = 0;
    } else if (nx != 0) {
      ux = 0;
      uy = 0;
      uz = nx;
      vx = 0;
      vy = 1;
      vz = 0;
    } else {
      ux = 1;
      uy = 0;
      uz = 0;
      vx = 0;
      vy = 0;
      vz = ny;
    }
    // Taken before the face's corners are pushed, so it is the index of the face's first vertex.
    // Face 2 has base 8 and indexes 8, 9, 10, 10, 9, 11.
    WORD base = static_cast<WORD>(v.size());
    // Top-left, top-right, bottom-left, bottom-right as seen from outside. The index pattern
    // relies on this order for clockwise triangles, and v is flipped so that the top edge gets v =
    // 0.
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (auto& c : corners)
      v.push_back({0.5f * (nx + c[0] * ux + c[1] * vx), 0.5f * (ny + c[0] * uy + c[1] * vy),
                   0.5f * (nz + c[0] * uz + c[1] * vz), nx, ny, nz, (c[0] + 1) / 2,
                   (1 - c[1]) / 2});
    for (WORD i : {0, 1, 2, 2, 1, 3}) idx.push_back(static_cast<WORD>(base + i));
  }
  // ASSERT_EQ leaves the function with a plain return, so this has to stay a void function that
  // hands its buffers out through pointers.
  ASSERT_EQ(
      dev->CreateVertexBuffer(static_cast<UINT>(v.size() * sizeof(MeshVertex)), D3DUSAGE_WRITEONLY,
                              D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DPOOL_MANAGED, vb),
      D3D_OK);
  BYTE* p = nullptr;
  (*vb)->Lock(0, 0, &p, 0);
  std::memcpy(p, v.data(), v.size() * sizeof(MeshVertex));
  (*vb)->Unlock();
  ASSERT_EQ(dev->CreateIndexBuffer(static_cast<UINT>(idx.size() * 2), D3DUSAGE_WRITEONLY,
                                   D3DFMT_INDEX16, D3DPOOL_MANAGED, ib),
            D3D_OK);
  (*ib)->Lock(0, 0, &p, 0);
  std::memcpy(p, idx.data(), idx.size() * 2);
  (*ib)->Unlock();
}

// Scales, then turns about y, then moves, for row vectors. A positive yaw swings +z towards +x: at
// scale 1, (0, 0, 1) lands on (sin yaw, 0, cos yaw) before the move.
D3DMATRIX Transform(float scale, float yaw, float x, float y, float z) {
  float c = std::cos(yaw), s = std::sin(yaw);
  D3DMATRIX m{};
  m._11 = c * scale;
  m._13 = -s * scale;
  m._22 = scale;
  m._31 = s * scale;
  m._33 = c * scale;
  m._41 = x;
  m._42 = y;
  m._43 = z;
  m._44 = 1;
  return m;
}

// A left-handed look-at view matrix.
D3DMATRIX LookAt(float ex, float ey, float ez, float ax, float ay, float az) {
  auto norm = [](float v[3]) {
    float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  float z[3] = {ax - ex, ay - ey, az - ez};
  norm(z);
  float x[3] = {z[2], 0, -z[0]};  // up (0,1,0) x z
  norm(x);
  // z cross x. Both are unit length and perpendicular, so y needs no normalising.
  float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  float e[3] = {ex, ey, ez};
  D3DMATRIX m{};
  // The axes go into columns because vectors are rows here: each output component is then the dot
  // product with one camera axis.
  for (int i = 0; i < 3; ++i) {
    m.m[i][0] = x[i];
    m.m[i][1] = y[i];
    m.m[i][2] = z[i];
  }
  // Moves the eye to the origin. With the eye at (-7, 3, 4) and the target at (0, -0.5, 9), the
  // target ends up at about (0, 0, 9.29).
  m._41 = -(x[0] * e[0] + x[1] * e[1] + x[2] * e[2]);
  m._42 = -(y[0] * e[0] + y[1] * e[1] + y[2] * e[2]);
  m._43 = -(z[0] * e[0] + z[1] * e[1] + z[2] * e[2]);
  m._44 = 1;
  return m;
}

// Render states are DWORDs, but the fog distances are read as float bits: 4.0f must arrive as
// 0x40800000, where a cast would pass the integer 4.
DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

class ScenePictureTest : public DeviceTest {
 protected:
  void SetUp() override { MakeDevice(320, 240); }
  // Members are destroyed only after TearDown returns, so the buffers are released by hand to go
  // before the base class's teardown.
  void TearDown() override {
    vb_.reset();
    ib_.reset();
    DeviceTest::TearDown();
  }

  // Runs once per render target. The caller sets the target and the view and opens the scene
  // first; lighting must already be on, since it is not set here.
  void DrawScene(IDirect3DTexture8* checker, float aspect) {
    // The half angle is 0.5 radian, so the vertical field of view is 1 radian.
    float zn = 0.5f, zf = 60.0f, ys = 1.0f / std::tan(0.5f);
    D3DMATRIX proj{};
    proj._11 = ys / aspect;
    proj._22 = ys;
    // With w = z, these two terms map depth zn to 0 and zf to 1: at z = 60, (60.504 - 0.504) / 60
    // = 1.
    proj._33 = zf / (zf - zn);
    proj._34 = 1;
    proj._43 = -zn * zf / (zf - zn);
    dev_->SetTransform(D3DTS_PROJECTION, &proj);
    D3DLIGHT8 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.9f, 0.85f, 0.7f, 1};
    sun.Specular = {1, 1, 1, 1};
    // The way the light travels, not the way towards it, so a negative y lights upward faces.
    sun.Direction = {-0.4f, -0.7f, 0.6f};
    dev_->SetLight(0, &sun);
    dev_->LightEnable(0, TRUE);
    D3DLIGHT8 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.2f, 0.4f, 1.0f, 1};
    lamp.Position = {2.5f, 1.0f, 4.0f};
    lamp.Range = 20;
    // Brightness is 1 / (0.2 + 0.2 d): full at distance 4, half at 9, nothing past the range.
    lamp.Attenuation0 = 0.2f;
    lamp.Attenuation1 = 0.2f;
    dev_->SetLight(1, &lamp);
    dev_->LightEnable(1, TRUE);
    D3DMATERIAL8 m{};
    m.Diffuse = {1, 1, 1, 1};
    m.Ambient = {1, 1, 1, 1};
    m.Specular = {0.6f, 0.6f, 0.6f, 1};
    m.Power = 16;
    dev_->SetMaterial(&m);
    dev_->SetRenderState(D3DRS_AMBIENT, 0x00303030);
    dev_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Same colour as the main pass's clear, so distant geometry fades into the background.
    dev_->SetRenderState(D3DRS_FOGCOLOR, 0x00405060);
    dev_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    dev_->SetRenderState(D3DRS_FOGSTART, Bits(4.0f));
    dev_->SetRenderState(D3DRS_FOGEND, Bits(22.0f));
    dev_->SetTexture(0, checker);
    dev_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    dev_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetStreamSource(0, vb_, sizeof(MeshVertex));
    dev_->SetIndices(ib_, 0);
    dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // A floor and a row of cubes walking into the fog.
    D3DMATRIX floor = Transform(1, 0, 0, -1.5f, 10);
    // Yaw is 0, so replacing the diagonal gives a plain 14 x 0.2 x 24 box. It spans z -2 to 22,
    // starting behind the main camera and ending where the fog is complete.
    floor._11 = 14;
    floor._22 = 0.2f;
    floor._33 = 24;
    dev_->SetTransform(D3DTS_WORLD, &floor);
    // The flattened box would lengthen its normals fivefold and burn out to white.
    dev_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 24, 0, 12), D3D_OK);
    dev_->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    // Cubes alternate left and right at z 3, 6, ... 18. In the main view the first centre is
    // before the fog start and the last keeps (22 - 18) / 18, about 22%, of its colour.
    for (int i = 0; i < 6; ++i) {
      D3DMATRIX w = Transform(1.2f, 0.4f * i, (i % 2 ? 1.6f : -1.6f), -0.7f, 3.0f + 3.0f * i);
      dev_->SetTransform(D3DTS_WORLD, &w);
      EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 24, 0, 12), D3D_OK);
    }
  }

  ComPtr<IDirect3DVertexBuffer8> vb_;
  ComPtr<IDirect3DIndexBuffer8> ib_;
};

TEST_F(ScenePictureTest, RendersAndSavesTheScene) {
  MakeCubeMesh(dev_, vb_.out(), ib_.out());
  std::vector<D3DCOLOR> texels(64);
  // Row plus column parity picks the colour: texel 9 is row 1, column 1, an even sum, so dark.
  for (int i = 0; i < 64; ++i) texels[i] = ((i / 8 + i % 8) % 2) ? 0xffe0c080 : 0xff806040;
  ComPtr<IDirect3DTexture8> checker = MakeTexture(8, 8, texels);
  // The picture on the wall: the same scene seen from the side, rendered into a texture.
  ComPtr<IDirect3DTexture8> picture;
  ASSERT_EQ(dev_->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                D3DPOOL_DEFAULT, picture.out()),
            D3D_OK);
  ComPtr<IDirect3DSurface8> pictureDepth, pictureLevel, back, backDepth;
  ASSERT_EQ(dev_->CreateDepthStencilSurface(128, 128, D3DFMT_D24X8, D3DMULTISAMPLE_NONE,
                                            pictureDepth.out()),
            D3D_OK);
  picture->GetSurfaceLevel(0, pictureLevel.out());
  // The original surfaces are fetched before the switch, because SetRenderTarget replaces both and
  // the main pass needs them back.
  dev_->GetRenderTarget(back.out());
  dev_->GetDepthStencilSurface(backDepth.out());

  ASSERT_EQ(dev_->SetRenderTarget(pictureLevel, pictureDepth), D3D_OK);
  D3DMATRIX side = LookAt(-7, 3, 4, 0, -0.5f, 9);
  dev_->SetTransform(D3DTS_VIEW, &side);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff602020, 1.0f, 0);
  dev_->BeginScene();
  DrawScene(checker, 1.0f);
  dev_->EndScene();

  ASSERT_EQ(dev_->SetRenderTarget(back, backDepth), D3D_OK);
  D3DMATRIX view = IdentityMatrixForTest();
  dev_->SetTransform(D3DTS_VIEW, &view);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff405060, 1.0f, 0);
  dev_->BeginScene();
  DrawScene(checker, 320.0f / 240.0f);
  // The picture, unlit and unfogged, in the top-right corner.
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev_->SetRenderState(D3DRS_FOGENABLE, FALSE);
  // Bound only once the back buffer is the target again, as a texture cannot be sampled while it
  // is being rendered to.
  dev_->SetTexture(0, picture);
  DrawRhwQuad(200, 10, 310, 120, 0xffffffff, 0.0f);
  dev_->EndScene();
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  UINT w = 0, h = 0;
  std::vector<BYTE> pixels = ReadTarget(&w, &h);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * h * 4);
  // QImage wraps the vector's memory without copying, so pixels must outlive it.
  QImage image(pixels.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(w * 4),
               QImage::Format_ARGB32);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  std::string path = std::string(dir ? dir : ".") + "/device_scene.png";
  EXPECT_TRUE(
      image.copy().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path)));

  // Loose checks on the look: the near cube is lit and textured, the far end is fog,
  // and the picture is not the background.
  auto at = [&](int x, int y) {
    // Bytes are stored blue, green, red, alpha. Alpha is fixed at 255 so that only colour is
    // compared.
    return Rgba{pixels[(y * w + x) * 4 + 2], pixels[(y * w + x) * 4 + 1], pixels[(y * w + x) * 4],
                255};
  };
  // Fails only if both points still show the exact clear colour.
  EXPECT_FALSE(Near(at(160, 5), {0x40, 0x50, 0x60, 255}, 0) &&
               Near(at(100, 180), {0x40, 0x50, 0x60, 255}, 0));
  // The centre of the picture quad, which covers x 200 to 310 and y 10 to 120.
  EXPECT_FALSE(Near(at(255, 65), {0x40, 0x50, 0x60, 255}, 4));
  // The floor's top faces the sun (N.L = 0.7): far brighter than the ambient light alone
  // (0x30 of a texel of at most 0xe0) would make it.
  EXPECT_GT(at(160, 232).r, 90);

  // The device holds references to bound resources, so they are unbound before the test's own
  // references go.
  dev_->SetTexture(0, nullptr);
  dev_->SetStreamSource(0, nullptr, 0);
  dev_->SetIndices(nullptr, 0);
}

}  // namespace
