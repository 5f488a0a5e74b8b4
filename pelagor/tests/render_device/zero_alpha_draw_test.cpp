// A lit draw of alpha 0 blended by its alpha leaves the target as it is: the device skips it
// (no fragment reaches the target), and draws everything that could change a pixel, a depth
// or a stencil value.
#include <epoxy/gl.h>

#include <functional>

#include "tests/render_device/device_fixture.h"

namespace {

// Opaque, with three unequal channels that differ from the quad's red, so a pixel read back as
// {0x33, 0x66, 0x99, 0xff} is one that no draw has changed.
constexpr D3DCOLOR kClear = 0xff336699;

class ZeroAlphaDrawTest : public DeviceTest {
 protected:
  // The starting point is a draw without effect: at alpha 0 the blend gives 0 * source + (1 - 0) *
  // target, which is the target itself, and depth writes are off. The cases below each depart from
  // this state, so a difference in the outcome comes from that departure.
  void SetUp() override {
    DeviceTest::SetUp();
    SetPerspective();
    dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev_->SetRenderState(D3DRS_AMBIENT, 0xffffffff);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Stage 0 hands on the lit diffuse colour and alpha, so the fragment's alpha is the material's
    // alpha and no texture is needed.
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    SetMaterialAlpha(0.0f);
  }

  // The red comes from the ambient term under the white D3DRS_AMBIENT and needs no light.
  // Fixed-function lighting takes the output alpha from the diffuse colour, so the ambient alpha
  // of 1 does not count.
  void SetMaterialAlpha(float alpha) {
    D3DMATERIAL8 m{};
    m.Diffuse = {1.0f, 0.0f, 0.0f, alpha};
    m.Ambient = {1.0f, 0.0f, 0.0f, 1.0f};
    dev_->SetMaterial(&m);
  }

  // The samples of a quad at depth 5 that reached the target.
  GLuint64 DrawnSamples(const std::function<void()>& draw) {
    GLuint query = 0;
    glGenQueries(1, &query);
    // The query counts samples that pass the depth and stencil tests even when blending leaves
    // their colour as it was. That tells a skipped draw from one that ran without a visible
    // effect, which reading a pixel cannot do.
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    // GL_QUERY_RESULT waits until the count is ready, so no flush or polling is needed.
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
  }
  void Quad() { DrawQuadAt(5.0f); }
};

TEST_F(ZeroAlphaDrawTest, SkippedOnlyWhereItChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(IDirect3DDevice8*)> change;
    bool skipped;
    bool vertexColour = false;  // the quad's vertices bring a colour of alpha 1
  };
  const Case cases[] = {
      {"material alpha 0", [](IDirect3DDevice8*) {}, true},
      {"alpha modulated by a texture stage",
       [](IDirect3DDevice8* d) {
         // The first argument is still the diffuse alpha of 0, and 0 times whatever the texture
         // factor holds stays 0.
         d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
       },
       true},
      {"alpha a little above 0",
       [](IDirect3DDevice8* d) {
         D3DMATERIAL8 m{};
         // 0.01 * 255 is about 2.6, a small but real contribution, so only an alpha of exactly 0
         // may be skipped.
         m.Diffuse = {1.0f, 0.0f, 0.0f, 0.01f};
         d->SetMaterial(&m);
       },
       false},
      {"depth written", [](IDirect3DDevice8* d) { d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE); },
       false},
      {"stencil written",
       [](IDirect3DDevice8* d) {
         d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
         d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
       },
       false},
      {"added, not blended by alpha",
       [](IDirect3DDevice8* d) {
         // With both factors ONE the source colour is added whatever its alpha, so alpha 0 no
         // longer means no change.
         d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
         d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
       },
       false},
      {"blending off", [](IDirect3DDevice8* d) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); },
       false},
      {"alpha from the texture factor",
       [](IDirect3DDevice8* d) {
         // Alpha now comes from the factor's 0x80, about one half, and the material's 0 plays no
         // part.
         d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80ffffff);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
       },
       false},
      {"alpha complemented",
       [](IDirect3DDevice8* d) {
         // The complement turns the material's 0 into 1 - 0 = 1, an opaque quad.
         d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE | D3DTA_COMPLEMENT);
       },
       false},
      {"alpha from the vertex colour",
       [](IDirect3DDevice8* d) {
         // The lit alpha is now read from the vertex, 0xff in the quad drawn below, although the
         // material still says 0.
         d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
         d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
       },
       false, true},
      {"unlit", [](IDirect3DDevice8* d) { d->SetRenderState(D3DRS_LIGHTING, FALSE); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilding the fixture keeps one case's states out of the next. Tearing down first pairs
    // with the SetUp that ran before the test body, and the last SetUp pairs with the TearDown
    // after it.
    TearDown();
    SetUp();
    c.change(dev_.get());
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                          kClear, 1.0f, 0),
              D3D_OK);
    ASSERT_EQ(dev_->BeginScene(), D3D_OK);
    const GLuint64 samples = DrawnSamples([&] {
      if (c.vertexColour) {
        // The member order must follow the vertex format: position, normal, then diffuse colour.
        struct V {
          float x, y, z, nx, ny, nz;
          D3DCOLOR diffuse;
        } v[4] = {{-1, 1, 5, 0, 0, -1, 0xffffffff},
                  {1, 1, 5, 0, 0, -1, 0xffffffff},
                  {-1, -1, 5, 0, 0, -1, 0xffffffff},
                  {1, -1, 5, 0, 0, -1, 0xffffffff}};
        dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
        EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
      } else {
        Quad();
      }
    });
    dev_->EndScene();
    if (c.skipped) {
      EXPECT_EQ(samples, 0u);
      EXPECT_TRUE(Near(Pixel(32, 32), {0x33, 0x66, 0x99, 0xff}, 0));
    } else {
      // Colour is not compared here, because a draw that only writes depth or stencil leaves the
      // pixel as it was.
      EXPECT_GT(samples, 0u);
    }
  }
}

// A draw of alpha 0 that writes depth is drawn: what lies behind it stays hidden.
TEST_F(ZeroAlphaDrawTest, AnInvisibleDrawThatWritesDepthStillHidesWhatIsBehind) {
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  Quad();
  // From here on the draw is opaque red. It lies at depth 8, behind the invisible quad at 5, so it
  // fails the depth test in the middle and shows only near the corner, at (2, 2).
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  SetMaterialAlpha(1.0f);
  DrawQuadAt(8.0f, 8.0f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0x33, 0x66, 0x99, 0xff}, 0));
  EXPECT_TRUE(Near(Pixel(2, 2), {0xff, 0x00, 0x00, 0xff}));
}

}  // namespace
