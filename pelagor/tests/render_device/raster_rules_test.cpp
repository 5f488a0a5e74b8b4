// Where pixels land and what a clear writes, worked out from the rasterisation rules:
// pixel centres sit on integer screen coordinates, a pixel is drawn when its centre lies
// inside the primitive, and the viewport maps clip x -1..1 to 0..width, y 1..-1 to 0..height.
#include "tests/render_device/device_fixture.h"

namespace {

class RasterRulesTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
  }
  // Lit pixels along row y and along column x.
  int LitInRow(int y) {
    int n = 0;
    for (int x = 0; x < static_cast<int>(kWidth); ++x) n += Pixel(x, y).r > 128 ? 1 : 0;
    return n;
  }
  int LitInColumn(int x) {
    int n = 0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) n += Pixel(x, y).r > 128 ? 1 : 0;
    return n;
  }
};

TEST_F(RasterRulesTest, PixelCentresSitOnIntegerCoordinates) {
  // A rectangle from x 15.6 to 48.3 and y 20.6 to 40.3 on the screen covers the pixel
  // centres 16..48 (33 columns) and 21..40 (20 rows). Half-pixel centres would give 32
  // and 19.
  const float x0 = 15.6f, x1 = 48.3f, y0 = 20.6f, y1 = 40.3f;
  struct Case {
    const char* name;
    bool transformed;
  } cases[] = {{"pre-transformed", false}, {"through the viewport", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    if (c.transformed) {
      // Identity transforms: clip coordinates are the vertex positions.
      auto cx = [](float x) { return x / 32.0f - 1.0f; };
      auto cy = [](float y) { return 1.0f - y / 32.0f; };
      struct V {
        float x, y, z;
        D3DCOLOR c;
      } v[4] = {{cx(x0), cy(y0), 0.5f, 0xffff0000},
                {cx(x1), cy(y0), 0.5f, 0xffff0000},
                {cx(x0), cy(y1), 0.5f, 0xffff0000},
                {cx(x1), cy(y1), 0.5f, 0xffff0000}};
      dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
      ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
    } else {
      VertexRhwDiffuseTex v[4] = {{x0, y0, 0.5f, 1, 0xffff0000, 0, 0},
                                  {x1, y0, 0.5f, 1, 0xffff0000, 0, 0},
                                  {x0, y1, 0.5f, 1, 0xffff0000, 0, 0},
                                  {x1, y1, 0.5f, 1, 0xffff0000, 0, 0}};
      dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
      ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(VertexRhwDiffuseTex)),
                D3D_OK);
    }
    dev_->EndScene();
    EXPECT_EQ(LitInRow(30), 33);
    EXPECT_EQ(LitInColumn(32), 20);
    EXPECT_EQ(Pixel(16, 21).r, 255);
    EXPECT_EQ(Pixel(48, 40).r, 255);
    EXPECT_EQ(Pixel(15, 30).r, 0);
    EXPECT_EQ(Pixel(49, 30).r, 0);
    EXPECT_EQ(Pixel(32, 20).r, 0);
    EXPECT_EQ(Pixel(32, 41).r, 0);
  }
}

TEST_F(RasterRulesTest, ClearWritesTheAlphaItIsGiven) {
  struct Case {
    D3DCOLOR color;
    Rgba want;
  } cases[] = {{0x00102030, {0x10, 0x20, 0x30, 0x00}},
               {0x80405060, {0x40, 0x50, 0x60, 0x80}},
               {0xff000000, {0, 0, 0, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, c.color, 1.0f, 0), D3D_OK);
    EXPECT_TRUE(Near(Pixel(5, 5), c.want, 0));
    // Inside a scene, as a frame clears.
    dev_->BeginScene();
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c.color, 1.0f, 0),
              D3D_OK);
    dev_->EndScene();
    EXPECT_TRUE(Near(Pixel(40, 40), c.want, 0));
  }
}

TEST_F(RasterRulesTest, DepthBiasMovesLinesAndPointsForwardToo) {
  // A red quad at depth 0.5, then green lines and points at the same depth with the
  // "less" test: only a bias brings them in front of the quad.
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  const VertexRhwDiffuseTex quad[4] = {{0, 0, 0.5f, 1, 0xffff0000, 0, 0},
                                       {64, 0, 0.5f, 1, 0xffff0000, 0, 0},
                                       {0, 64, 0.5f, 1, 0xffff0000, 0, 0},
                                       {64, 64, 0.5f, 1, 0xffff0000, 0, 0}};
  const VertexRhwDiffuseTex line[2] = {{4, 10.5f, 0.5f, 1, 0xff00ff00, 0, 0},
                                       {60, 10.5f, 0.5f, 1, 0xff00ff00, 0, 0}};
  const VertexRhwDiffuseTex point[1] = {{30, 50, 0.5f, 1, 0xff00ff00, 0, 0}};
  const VertexRhwDiffuseTex tri[3] = {{20, 20, 0.5f, 1, 0xff00ff00, 0, 0},
                                      {44, 20, 0.5f, 1, 0xff00ff00, 0, 0},
                                      {20, 44, 0.5f, 1, 0xff00ff00, 0, 0}};
  for (DWORD bias : {0u, 1u}) {
    SCOPED_TRACE(bias);
    const Rgba want = bias ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    dev_->SetRenderState(D3DRS_ZBIAS, 0);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(VertexRhwDiffuseTex));
    dev_->SetRenderState(D3DRS_ZBIAS, bias);
    dev_->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(VertexRhwDiffuseTex));
    dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(VertexRhwDiffuseTex));
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(VertexRhwDiffuseTex));
    dev_->EndScene();
    EXPECT_TRUE(Near(Pixel(30, 10), want)) << "line";
    EXPECT_TRUE(Near(Pixel(30, 50), want)) << "point";
    EXPECT_TRUE(Near(Pixel(24, 24), want)) << "triangle";
    // A wireframe triangle is biased like a filled one.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    dev_->BeginScene();
    dev_->SetRenderState(D3DRS_ZBIAS, 0);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(VertexRhwDiffuseTex));
    dev_->SetRenderState(D3DRS_ZBIAS, bias);
    dev_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(VertexRhwDiffuseTex));
    dev_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    dev_->EndScene();
    EXPECT_TRUE(Near(Pixel(30, 20), want)) << "wireframe edge";
  }
}

}  // namespace
