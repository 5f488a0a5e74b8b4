// Culling, depth, clip depth, texture origin, texture coordinate generation and
// matrices, and drawing into textures and cube faces.
#include "tests/render_device/device_fixture.h"

namespace {

constexpr Rgba kBlack = {0, 0, 0, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

class RasterTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    SetPerspective();
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
  }
  void Textured(IDirect3DBaseTexture8* t) {
    dev_->SetTexture(0, t);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  }
};

TEST_F(RasterTest, CullingFollowsScreenWinding) {
  struct Case {
    D3DCULL cull;
    bool clockwise;
    bool drawn;
  } cases[] = {{D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
               {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cull " << c.cull << " clockwise " << c.clockwise);
    dev_->SetRenderState(D3DRS_CULLMODE, c.cull);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    DrawQuadAt(4.0f, 1.0f, c.clockwise);
    dev_->EndScene();
    EXPECT_TRUE(Near(Pixel(32, 32), c.drawn ? Rgba{255, 255, 255, 255} : kBlack));
  }
}

TEST_F(RasterTest, DepthTestAndWrites) {
  ComPtr<IDirect3DTexture8> red = MakeTexture(1, 1, {0xffff0000});
  ComPtr<IDirect3DTexture8> green = MakeTexture(1, 1, {0xff00ff00});
  auto drawNearRedThenFarGreen = [&] {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    Textured(red);
    DrawQuadAt(4.0f);
    Textured(green);
    DrawQuadAt(6.0f, 5.0f);
    dev_->EndScene();
  };
  drawNearRedThenFarGreen();
  EXPECT_TRUE(Near(Pixel(32, 32), kRed));
  EXPECT_TRUE(Near(Pixel(8, 32), kGreen));  // only the far quad covers this pixel
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  drawNearRedThenFarGreen();
  EXPECT_TRUE(Near(Pixel(32, 32), kGreen));
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  drawNearRedThenFarGreen();
  EXPECT_TRUE(Near(Pixel(32, 32), kGreen));
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);  // treated as a Z-buffer
  drawNearRedThenFarGreen();
  EXPECT_TRUE(Near(Pixel(32, 32), kRed));
  dev_->SetTexture(0, nullptr);
}

TEST_F(RasterTest, EachStageSamplesWithItsOwnStates) {
  // One texture (red, green) on two stages read at u = 1.25: stage 0 clamps (the last
  // texel, green), stage 1 wraps (u 0.25, the first texel, red); stage 1 adds the two.
  // Filters differ too: stage 0 points, stage 1 would blend the texels when linear.
  ComPtr<IDirect3DTexture8> pair = MakeTexture(2, 1, {0xffff0000, 0xff00ff00});
  dev_->SetTexture(0, pair);
  dev_->SetTexture(1, pair);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  dev_->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  struct V {
    float x, y, z, rhw;
    D3DCOLOR c;
    float u, v;
  } quad[4] = {{0, 0, 0.5f, 1, 0xffffffff, 1.25f, 0.5f},
               {64, 0, 0.5f, 1, 0xffffffff, 1.25f, 0.5f},
               {0, 64, 0.5f, 1, 0xffffffff, 1.25f, 0.5f},
               {64, 64, 0.5f, 1, 0xffffffff, 1.25f, 0.5f}};
  dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  dev_->BeginScene();
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 0, 255}));
  // Setting a state on one stage leaves the other's sampling alone.
  dev_->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  dev_->BeginScene();
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0, 255, 0, 255}));
  dev_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  dev_->BeginScene();
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 0, 255}));
  dev_->SetTexture(0, nullptr);
  dev_->SetTexture(1, nullptr);
}

TEST_F(RasterTest, ClipDepthRunsFromZeroToW) {
  // Near plane at 0.1: a quad at 0.07 lies in front of it and is clipped away; one at
  // 0.15 is drawn. (GL's own -w..w range would keep the first one.)
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev_->BeginScene();
  DrawQuadAt(0.07f, 0.01f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), kBlack));
  dev_->BeginScene();
  DrawQuadAt(0.15f, 0.02f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 255, 255}));
}

TEST_F(RasterTest, TextureRowZeroIsTheTop) {
  // Top row red, bottom row green; v = 0 at the top of the quad.
  ComPtr<IDirect3DTexture8> t = MakeTexture(1, 2, {0xffff0000, 0xff00ff00});
  Textured(t);
  dev_->BeginScene();
  DrawRhwQuad(0, 0, 64, 64, 0xffffffff);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 8), kRed));
  EXPECT_TRUE(Near(Pixel(32, 56), kGreen));
  // An X8R8G8B8 texture reads alpha 1 whatever its bytes hold.
  ComPtr<IDirect3DTexture8> x = MakeTexture(1, 1, {0x00336699}, D3DFMT_X8R8G8B8);
  Textured(x);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev_->BeginScene();
  DrawRhwQuad(0, 0, 64, 64, 0x00ffffff);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0x33, 0x66, 0x99, 255}));
  dev_->SetTexture(0, nullptr);
}

TEST_F(RasterTest, TextureMatrixAndGeneratedCoordinates) {
  ComPtr<IDirect3DTexture8> t = MakeTexture(2, 1, {0xffff0000, 0xff00ff00});
  Textured(t);
  // Two-component coordinates are transformed as (u, v, 1, 0): the offset sits in row 3.
  D3DMATRIX shift = IdentityMatrixForTest();
  shift._31 = 0.5f;
  dev_->SetTransform(D3DTS_TEXTURE0, &shift);
  dev_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  struct V {
    float x, y, z, u, v;
  } quad[4] = {{-1, 1, 4, 0.1f, 0}, {1, 1, 4, 0.4f, 0}, {-1, -1, 4, 0.1f, 1}, {1, -1, 4, 0.4f, 1}};
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
  dev_->BeginScene();
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), kGreen));
  // Camera-space position through a matrix: u = 0.25 x + 0.5 splits the quad at x = 0.
  D3DMATRIX m{};
  m._11 = 0.25f;
  m._41 = 0.5f;
  m._44 = 1.0f;
  dev_->SetTransform(D3DTS_TEXTURE0, &m);
  dev_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
  dev_->BeginScene();
  DrawQuadAt(4.0f, 1.5f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(24, 32), kRed));
  EXPECT_TRUE(Near(Pixel(40, 32), kGreen));
  // The camera's own placement counts: moving the view moves the split.
  D3DMATRIX view = IdentityMatrixForTest();
  view._41 = 0.9f;  // the world moves right by 0.9 in camera space
  dev_->SetTransform(D3DTS_VIEW, &view);
  dev_->BeginScene();
  DrawQuadAt(4.0f, 3.0f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(31, 32), kRed));
  dev_->SetTexture(0, nullptr);
}

ComPtr<IDirect3DCubeTexture8> MakeCube(IDirect3DDevice8* dev, const D3DCOLOR colors[6]) {
  ComPtr<IDirect3DCubeTexture8> cube;
  EXPECT_EQ(dev->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.out()), D3D_OK);
  for (DWORD f = 0; f < 6; ++f) {
    D3DLOCKED_RECT lr;
    cube->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &lr, nullptr, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = colors[f];
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0);
  }
  return cube;
}

TEST_F(RasterTest, ReflectionVectorLooksUpTheCube) {
  const D3DCOLOR faces[6] = {0xffff0000, 0xff00ffff, 0xff00ff00,
                             0xffff00ff, 0xff0000ff, 0xffffff00};
  ComPtr<IDirect3DCubeTexture8> cube = MakeCube(dev_, faces);
  Textured(cube);
  // A quad facing the camera reflects the view straight back: the -z face.
  dev_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
  dev_->BeginScene();
  DrawQuadAt(20.0f, 1.0f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 0, 255}));
  // The camera-space normal itself points along -z as well; position points along +z.
  dev_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
  dev_->BeginScene();
  DrawQuadAt(20.0f, 1.0f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0, 0, 255, 255}));
  dev_->SetTexture(0, nullptr);
}

TEST_F(RasterTest, RenderToTextureKeepsTheOrientation) {
  ComPtr<IDirect3DTexture8> target;
  ASSERT_EQ(dev_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                target.out()),
            D3D_OK);
  ComPtr<IDirect3DSurface8> depth;
  ASSERT_EQ(dev_->CreateDepthStencilSurface(32, 32, D3DFMT_D32, D3DMULTISAMPLE_NONE, depth.out()),
            D3D_OK);
  ComPtr<IDirect3DSurface8> oldTarget, oldDepth, level;
  dev_->GetRenderTarget(oldTarget.out());
  dev_->GetDepthStencilSurface(oldDepth.out());
  target->GetSurfaceLevel(0, level.out());
  ASSERT_EQ(dev_->SetRenderTarget(level, depth), D3D_OK);
  D3DVIEWPORT8 vp;
  dev_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 32u);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xffff0000, 1.0f, 0);
  dev_->BeginScene();
  DrawRhwQuad(0, 0, 16, 8, 0xff00ff00);  // the top-left corner
  dev_->EndScene();
  EXPECT_TRUE(Near(PixelOf(level, 2, 2), kGreen));
  EXPECT_TRUE(Near(PixelOf(level, 2, 20), kRed));
  // Back on the back buffer, the texture shows the same way up.
  ASSERT_EQ(dev_->SetRenderTarget(oldTarget, oldDepth), D3D_OK);
  Textured(target);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
  dev_->BeginScene();
  DrawRhwQuad(0, 0, 64, 64, 0xffffffff);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(4, 4), kGreen));
  EXPECT_TRUE(Near(Pixel(4, 40), kRed));
  EXPECT_TRUE(Near(Pixel(40, 4), kRed));
  dev_->SetTexture(0, nullptr);
  level.reset();
  oldTarget.reset();
  oldDepth.reset();
  depth.reset();
  EXPECT_EQ(target.reset(), 0u);
}

TEST_F(RasterTest, RenderToCubeFace) {
  ComPtr<IDirect3DCubeTexture8> cube;
  ASSERT_EQ(dev_->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    cube.out()),
            D3D_OK);
  ComPtr<IDirect3DSurface8> oldTarget, oldDepth;
  dev_->GetRenderTarget(oldTarget.out());
  dev_->GetDepthStencilSurface(oldDepth.out());
  for (DWORD f = 0; f < 6; ++f) {
    ComPtr<IDirect3DSurface8> face;
    cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(f), 0, face.out());
    ASSERT_EQ(dev_->SetRenderTarget(face, nullptr), D3D_OK);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET,
                f == D3DCUBEMAP_FACE_POSITIVE_Z ? 0xff0000ff : 0xff808080, 1.0f, 0);
    if (f == D3DCUBEMAP_FACE_POSITIVE_Z) {
      dev_->BeginScene();
      DrawRhwQuad(0, 0, 16, 8, 0xff00ff00);  // top half of the +z face
      dev_->EndScene();
      EXPECT_TRUE(Near(PixelOf(face, 8, 2), kGreen));
      EXPECT_TRUE(Near(PixelOf(face, 8, 12), kBlue));
    }
    face.reset();
  }
  dev_->SetRenderTarget(oldTarget, oldDepth);
  oldTarget.reset();
  oldDepth.reset();
  Textured(cube);
  // Look up the cube with explicit 3D coordinates: up (+y) and down (-y) on the +z face.
  struct V {
    float x, y, z, rhw, u, v, w;
  };
  auto drawLookup = [&](float dy) {
    V quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, dy, 1},
                 {63.5f, -0.5f, 0.5f, 1, 0, dy, 1},
                 {-0.5f, 63.5f, 0.5f, 1, 0, dy, 1},
                 {63.5f, 63.5f, 0.5f, 1, 0, dy, 1}};
    dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
    dev_->EndScene();
    return Pixel(32, 32);
  };
  EXPECT_TRUE(Near(drawLookup(0.5f), kGreen));
  EXPECT_TRUE(Near(drawLookup(-0.5f), kBlue));
  dev_->SetTexture(0, nullptr);
  EXPECT_EQ(cube.reset(), 0u);
}

TEST_F(RasterTest, VertexLayoutWithEveryElement) {
  // Position, normal, point size, diffuse, specular and two coordinate sets; the stage
  // reads set 1 and the specular colour is added.
  struct V {
    float x, y, z, nx, ny, nz, psize;
    D3DCOLOR diffuse, specular;
    float u0, v0, u1, v1;
  };
  ComPtr<IDirect3DTexture8> t = MakeTexture(2, 1, {0xff800000, 0xff000080});
  Textured(t);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
  dev_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  V quad[4];
  const float xy[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i)
    quad[i] = {xy[i][0],   xy[i][1],   4,     0,    0,     -1,  1,
               0xffffffff, 0xff004000, 0.25f, 0.5f, 0.75f, 0.5f};
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                        D3DFVF_SPECULAR | D3DFVF_TEX2);
  dev_->BeginScene();
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0, 0x40, 0x80, 255}));  // texel 1 of set 1, plus specular green
  // Projected coordinates divide by the last counted component.
  D3DMATRIX m = IdentityMatrixForTest();
  dev_->SetTransform(D3DTS_TEXTURE0, &m);
  dev_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  dev_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
  for (auto& v : quad) {
    v.u0 = 1.5f;  // (1.5, v, 1) / 2 -> u 0.75
    v.v0 = 0.5f;
  }
  dev_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  m._33 = 2.0f;  // third component 2
  dev_->SetTransform(D3DTS_TEXTURE0, &m);
  dev_->BeginScene();
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0, 0, 0x80, 255}));
  dev_->SetTexture(0, nullptr);
}

TEST_F(RasterTest, UserClipPlanesCutInWorldSpace) {
  const float keepRight[4] = {1, 0, 0, 0};  // keeps world x >= 0
  ASSERT_EQ(dev_->SetClipPlane(0, keepRight), D3D_OK);
  dev_->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
  auto draw = [&] {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    DrawQuadAt(4.0f, 1.5f);
    dev_->EndScene();
  };
  draw();
  EXPECT_TRUE(Near(Pixel(26, 32), kBlack));
  EXPECT_TRUE(Near(Pixel(34, 32), {255, 255, 255, 255}));
  // The plane stays in the world when the camera moves: the cut moves right by 0.9.
  D3DMATRIX view = IdentityMatrixForTest();
  view._41 = 0.9f;
  dev_->SetTransform(D3DTS_VIEW, &view);
  draw();
  EXPECT_TRUE(Near(Pixel(34, 32), kBlack));
  EXPECT_TRUE(Near(Pixel(44, 32), {255, 255, 255, 255}));
  // Mask 0 turns clipping off again; pre-transformed vertices are never clipped.
  dev_->SetTransform(D3DTS_VIEW, &IdentityMatrixForTest());
  dev_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  draw();
  EXPECT_TRUE(Near(Pixel(26, 32), {255, 255, 255, 255}));
  dev_->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
  dev_->BeginScene();
  DrawRhwQuad(0, 0, 64, 64, 0xff00ff00);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(4, 32), kGreen));
  float back[4] = {};
  EXPECT_EQ(dev_->GetClipPlane(0, back), D3D_OK);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(dev_->SetClipPlane(6, keepRight), D3DERR_INVALIDCALL);
}

TEST_F(RasterTest, AlphaBlendAndAlphaTest) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.0f, 0);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  dev_->BeginScene();
  DrawRhwQuad(0, 0, 32, 64, 0x40ff0000);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  dev_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  DrawRhwQuad(32, 0, 48, 64, 0x80ff0000);  // alpha equal to the reference: rejected
  DrawRhwQuad(48, 0, 64, 64, 0x81ff0000);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(16, 32), {64, 0, 191, 207}));  // alpha blends too: 0.25 * 0.25 + 0.75
  EXPECT_TRUE(Near(Pixel(40, 32), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(56, 32), {255, 0, 0, 0x81}));
}

}  // namespace
