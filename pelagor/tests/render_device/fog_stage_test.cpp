// Linear fog and the texture stage operations on known colours.
#include <cmath>

#include "tests/render_device/device_fixture.h"

namespace {

// Two fixtures draw a quad that covers the centre of the target, read back pixel (32, 32) and
// compare it with a colour worked out on the CPU. The fog tests vary the fog mode, its range and
// the quad's depth. The stage tests set the texture stage states, feed in a known diffuse colour,
// texel and texture factor, and repeat the blend formula in floats. State set on the device lasts
// from one draw to the next within a test, so each draw depends on the settings made before it.
class FogTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    SetPerspective();
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    dev_->SetRenderState(D3DRS_FOGCOLOR, 0x000000ff);
  }
  // Both fog modes are written on each call, so a mode chosen by the previous row cannot linger.
  // The fog enable flag is left alone, which lets a caller turn fog off and still draw through
  // here.
  Rgba DrawFogged(DWORD tableMode, DWORD vertexMode, float start, float end, float z) {
    dev_->SetRenderState(D3DRS_FOGTABLEMODE, tableMode);
    dev_->SetRenderState(D3DRS_FOGVERTEXMODE, vertexMode);
    dev_->SetRenderState(D3DRS_FOGSTART, FloatToBits(start));
    dev_->SetRenderState(D3DRS_FOGEND, FloatToBits(end));
    // Depth must be cleared along with colour: the row at z 12 follows one at z 5 and would
    // otherwise be tested against the nearer depth.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    DrawQuadAt(z);
    dev_->EndScene();
    return Pixel(32, 32);
  }
  // Render states are DWORDs, but fog start and end are read as floats, so the bit pattern is
  // passed and not a converted number: 1.0f goes in as 0x3f800000, not as 1. The memcpy avoids the
  // undefined behaviour of a pointer cast.
  static DWORD FloatToBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
  }
};

TEST_F(FogTest, LinearFogOnEyeDepth) {
  struct Case {
    DWORD table, vertex;
    float start, end, z;
    // For linear fog this is (end - z) / (end - start) clamped to 0..1: with 2, 10 and z 5 it is 5
    // / 8 = 0.625. Past the end it is 0, before the start it is 1.
    float f;  // share of the object's colour
  } cases[] = {
      {D3DFOG_LINEAR, D3DFOG_NONE, 2, 10, 5, 0.625f},
      {D3DFOG_LINEAR, D3DFOG_NONE, 2, 10, 12, 0.0f},
      {D3DFOG_LINEAR, D3DFOG_NONE, 6, 10, 5, 1.0f},
      {D3DFOG_NONE, D3DFOG_LINEAR, 2, 10, 5, 0.625f},
      // Start equal to end: a hard edge, no division by zero.
      {D3DFOG_LINEAR, D3DFOG_NONE, 5, 5, 4, 1.0f},
      {D3DFOG_LINEAR, D3DFOG_NONE, 5, 5, 6, 0.0f},
      {D3DFOG_NONE, D3DFOG_LINEAR, 5, 5, 6, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << " start " << c.start << " end "
                                    << c.end << " z " << c.z);
    Rgba got = DrawFogged(c.table, c.vertex, c.start, c.end, c.z);
    // White mixed with blue fog is f * (1, 1, 1) + (1 - f) * (0, 0, 1), so red and green equal f
    // while blue stays at 1 for every row.
    EXPECT_TRUE(Near(got, {ToByte(c.f), ToByte(c.f), ToByte(c.f + (1 - c.f)), 255}));
  }
}

TEST_F(FogTest, FogOffLeavesTheColour) {
  // With a range of 0 to 1 a quad at z 5 would be wholly blue if fog applied, so a white pixel
  // shows that the enable flag overrides the table mode.
  dev_->SetRenderState(D3DRS_FOGENABLE, FALSE);
  EXPECT_TRUE(Near(DrawFogged(D3DFOG_LINEAR, D3DFOG_NONE, 0, 1, 5), {255, 255, 255, 255}));
}

// ---- texture stages ----------------------------------------------------------------------

struct C4 {
  float r, g, b, a;
};
// Unpacks A8R8G8B8 into floats of 0..1. The alpha needs no mask because the shift of an unsigned
// 32-bit value leaves only the top byte: 0x99 is 153, and 153 / 255 = 0.6.
C4 FromColor(D3DCOLOR c) {
  return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f,
          (c >> 24) / 255.0f};
}

// The three alphas (0.6, 0.4 and 0.8) differ, so a blend weighted by the wrong one gives another
// colour.
constexpr D3DCOLOR kDiffuse = 0x99cc6633;  // a 0.6, r 0.8, g 0.4, b 0.2
constexpr D3DCOLOR kTexel = 0x668040ff;    // a 0.4, r 0.5, g 0.25, b 1.0
constexpr D3DCOLOR kFactor = 0xcc336699;   // a 0.8, r 0.2, g 0.4, b 0.6

struct StageCase {
  D3DTEXTUREOP op;
  DWORD arg1, arg2, arg0;
  // Expected colour from (arg0, arg1, arg2) and the alphas the blend operations read.
  float (*f)(float a0, float a1, float a2, float diffuseA, float texA, float factorA,
             float currentA);
};

// Picks one channel of an argument (0 to 2 for red, green and blue, 3 for alpha) after its
// modifiers. Replication comes before the complement, so the texel with both flags gives 1 - 0.4 =
// 0.6 in every channel.
float Sel(DWORD arg, const C4& v, int ch) {
  C4 x = v;
  if (arg & D3DTA_ALPHAREPLICATE) x = {v.a, v.a, v.a, v.a};
  float c = ch == 0 ? x.r : ch == 1 ? x.g : ch == 2 ? x.b : x.a;
  return (arg & D3DTA_COMPLEMENT) ? 1 - c : c;
}

// Gives the argument's source colour without modifiers, which Sel applies later. At stage 0
// nothing has been computed yet, so CURRENT is the diffuse colour.
C4 ArgValue(DWORD arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT:
      return FromColor(kDiffuse);
    case D3DTA_TEXTURE:
      return FromColor(kTexel);
    case D3DTA_TFACTOR:
      return FromColor(kFactor);
    default:
      return {0, 0, 0, 0};
  }
}

class StageTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    // A single texel gives the same sample wherever the quad's texture coordinates fall.
    tex_ = MakeTexture(1, 1, {kTexel});
    dev_->SetTexture(0, tex_);
  }
  // Members of the test object are destroyed only after TearDown returns, so the texture is
  // unbound and released here, before the base class takes down its part.
  void TearDown() override {
    dev_->SetTexture(0, nullptr);
    tex_.reset();
    DeviceTest::TearDown();
  }
  // Draws with whatever stage states the test has set. The clear keeps the result of an earlier
  // draw out of the pixel that is read.
  Rgba Draw() {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    DrawRhwQuad(0, 0, 64, 64, kDiffuse);
    dev_->EndScene();
    return Pixel(32, 32);
  }
  ComPtr<IDirect3DTexture8> tex_;
};

TEST_F(StageTest, ColourOperations) {
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  const float dA = FromColor(kDiffuse).a, tA = FromColor(kTexel).a, fA = FromColor(kFactor).a;
  struct Case {
    D3DTEXTUREOP op;
    // The 0 given as arg0 in most rows equals D3DTA_DIFFUSE. It has no effect on the expected
    // colour there, since only MULTIPLYADD and LERP use a0.
    DWORD arg1, arg2, arg0;
  } cases[] = {
      {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0},
      {D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0},
      {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0},
      {D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0},
      {D3DTOP_PREMODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATECOLOR_ADDALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATEINVALPHA_ADDCOLOR, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATEINVCOLOR_ADDALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR},
      {D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR},
      // Modifiers.
      {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0},
      {D3DTOP_SELECTARG1, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0},
      {D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT, D3DTA_CURRENT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "op " << c.op << " args " << c.arg1 << "," << c.arg2 << "," << c.arg0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
    // Alpha is pinned to the diffuse alpha, so each row tests the colour operation alone.
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    C4 v1 = ArgValue(c.arg1), v2 = ArgValue(c.arg2), v0 = ArgValue(c.arg0);
    float out[3];
    // Each channel is moved from 0..1 to a signed value around 0.5 before the product. Texel and
    // diffuse are written in directly, matching the arguments of the one DOTPRODUCT3 row. The sum
    // is about -0.125, times 4 is -0.5, which the clamp turns into 0.
    float dot = 4 * ((FromColor(kTexel).r - .5f) * (FromColor(kDiffuse).r - .5f) +
                     (FromColor(kTexel).g - .5f) * (FromColor(kDiffuse).g - .5f) +
                     (FromColor(kTexel).b - .5f) * (FromColor(kDiffuse).b - .5f));
    for (int ch = 0; ch < 3; ++ch) {
      float a1 = Sel(c.arg1, v1, ch), a2 = Sel(c.arg2, v2, ch), a0 = Sel(c.arg0, v0, ch);
      // Some operations use the alpha of argument 1 as a scale or an addend for all three colour
      // channels, so it is taken with the same modifiers as the colour.
      float a1a = Sel(c.arg1, v1, 3);
      float r = 0;
      switch (c.op) {
        case D3DTOP_SELECTARG1:
          r = a1;
          break;
        case D3DTOP_SELECTARG2:
          r = a2;
          break;
        case D3DTOP_MODULATE:
          r = a1 * a2;
          break;
        case D3DTOP_MODULATE2X:
          r = 2 * a1 * a2;
          break;
        case D3DTOP_MODULATE4X:
          r = 4 * a1 * a2;
          break;
        case D3DTOP_ADD:
          r = a1 + a2;
          break;
        case D3DTOP_ADDSIGNED:
          r = a1 + a2 - 0.5f;
          break;
        case D3DTOP_ADDSIGNED2X:
          // The bias is taken off before doubling: green gives 2 * (0.25 + 0.4 - 0.5) = 0.3.
          r = 2 * (a1 + a2 - 0.5f);
          break;
        case D3DTOP_SUBTRACT:
          r = a1 - a2;
          break;
        case D3DTOP_ADDSMOOTH:
          // For inputs in 0..1 this cannot exceed 1: red gives 0.5 + 0.8 - 0.4 = 0.9.
          r = a1 + a2 - a1 * a2;
          break;
        case D3DTOP_BLENDDIFFUSEALPHA:
          r = a1 * dA + a2 * (1 - dA);
          break;
        case D3DTOP_BLENDTEXTUREALPHA:
          r = a1 * tA + a2 * (1 - tA);
          break;
        case D3DTOP_BLENDFACTORALPHA:
          r = a1 * fA + a2 * (1 - fA);
          break;
        case D3DTOP_BLENDTEXTUREALPHAPM:
          // Argument 1 counts as already multiplied by its alpha, so only argument 2 is scaled:
          // red is 0.2 + 0.8 * 0.6 = 0.68, against 0.56 for BLENDTEXTUREALPHA with the same
          // arguments.
          r = a1 + a2 * (1 - tA);
          break;
        case D3DTOP_BLENDCURRENTALPHA:
          // The current alpha at stage 0 is the diffuse alpha, hence dA again.
          r = a1 * dA + a2 * (1 - dA);
          break;
        case D3DTOP_PREMODULATE:
          r = a1;
          break;  // no next stage: nothing to modulate with
        case D3DTOP_MODULATEALPHA_ADDCOLOR:
          r = a1 + a1a * a2;
          break;
        case D3DTOP_MODULATECOLOR_ADDALPHA:
          r = a1 * a2 + a1a;
          break;
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
          r = (1 - a1a) * a2 + a1;
          break;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
          r = (1 - a1) * a2 + a1a;
          break;
        case D3DTOP_DOTPRODUCT3:
          r = dot;
          break;
        case D3DTOP_MULTIPLYADD:
          r = a0 + a1 * a2;
          break;
        case D3DTOP_LERP:
          // Argument 0 is the weight of argument 1, channel by channel: red is 0.2 * 0.5 + 0.8 *
          // 0.8 = 0.74.
          r = a0 * a1 + (1 - a0) * a2;
          break;
        default:
          break;
      }
      // Results saturate only after the whole formula: MODULATE4X gives 1.6 in red and becomes 1,
      // SUBTRACT gives -0.3 and becomes 0.
      out[ch] = clamp(r);
    }
    // DOTPRODUCT3 writes its scalar to alpha as well and so overrides the alpha operation set
    // above.
    int alpha = c.op == D3DTOP_DOTPRODUCT3 ? ToByte(clamp(dot)) : ToByte(dA);
    EXPECT_TRUE(Near(Draw(), {ToByte(out[0]), ToByte(out[1]), ToByte(out[2]), alpha}));
  }
}

// The steps build on each other: every block changes a few states and inherits the rest, so moving
// one changes what the later ones test.
TEST_F(StageTest, AlphaOperationsAndStageChains) {
  const C4 d = FromColor(kDiffuse), t = FromColor(kTexel), f = FromColor(kFactor);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  // The arguments are the defaults, texture and current, so alpha is 0.4 * 0.6 = 0.24 while the
  // colour stays diffuse.
  EXPECT_TRUE(Near(Draw(), {ToByte(d.r), ToByte(d.g), ToByte(d.b), ToByte(t.a * d.a)}));
  // Colour on with alpha off lets the diffuse alpha through.
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  EXPECT_TRUE(Near(Draw(), {ToByte(t.r * d.r), ToByte(t.g * d.g), ToByte(t.b * d.b), ToByte(d.a)}));
  // Stage 0 off turns all texturing off, whatever later stages say.
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  // Stage 1 would show the factor's (0.2, 0.4, 0.6) if it ran; the diffuse (0.8, 0.4, 0.2) shows
  // that it did not.
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  EXPECT_TRUE(Near(Draw(), {ToByte(d.r), ToByte(d.g), ToByte(d.b), ToByte(d.a)}));
  // Stage 1 reads the current result of stage 0; the temporary register carries over.
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // With the texel sent to the temporary register, CURRENT still holds the diffuse colour when
  // stage 1 adds the two: red 0.5 + 0.8 saturates, green is 0.65. Stage 0 alpha is still disabled
  // from above, so the diffuse alpha comes out.
  dev_->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEMP);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  auto c = [](float v) { return ToByte(std::min(1.0f, v)); };
  EXPECT_TRUE(Near(Draw(), {c(t.r + d.r), c(t.g + d.g), c(t.b + d.b), ToByte(d.a)}));
  (void)f;
}

TEST_F(StageTest, BumpMappingOffsetsTheNextStage) {
  // Stage 0: a bump map (du 0.5); stage 1: left texel red, right green, sampled at u 0.25.
  ComPtr<IDirect3DTexture8> bump;
  ASSERT_EQ(dev_->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, bump.out()), D3D_OK);
  D3DLOCKED_RECT lr;
  bump->LockRect(0, &lr, nullptr, 0);
  // The 0.5 shift is this 1.0 times the matrix entry of 0.5. It moves u from 0.25 to 0.75, the
  // centre of the right texel, so green means the offset was applied and red that it was not.
  static_cast<signed char*>(lr.pBits)[0] = 127;  // du = 1.0
  static_cast<signed char*>(lr.pBits)[1] = 0;
  bump->UnlockRect(0);
  ComPtr<IDirect3DTexture8> pair = MakeTexture(2, 1, {0xffff0000, 0xff00ff00});
  dev_->SetTexture(0, bump);
  dev_->SetTexture(1, pair);
  float half = 0.5f, zero = 0.0f;
  DWORD h, z;
  std::memcpy(&h, &half, 4);
  std::memcpy(&z, &zero, 4);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, h);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, z);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, z);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, z);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  // Stage 1 uses coordinate set 1 by default, but the vertices carry only set 0.
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  struct V {
    // Direct3D 8 puts pixel centres at whole coordinates, so -0.5 to 63.5 covers exactly 64
    // pixels. The field order must match the vertex format set below.
    float x, y, z, rhw, u, v;
  } quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0.25f, 0.5f},
               {63.5f, -0.5f, 0.5f, 1, 0.25f, 0.5f},
               {-0.5f, 63.5f, 0.5f, 1, 0.25f, 0.5f},
               {63.5f, 63.5f, 0.5f, 1, 0.25f, 0.5f}};
  dev_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  dev_->BeginScene();
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {0, 255, 0, 255}));
  dev_->SetTexture(0, nullptr);
  // TearDown unbinds stage 0 only, so stage 1 has to be cleared here, or the device would keep its
  // reference to the texture.
  dev_->SetTexture(1, nullptr);
}

}  // namespace
