// Vertex programs: declarations, program names, the shared constant registers, and
// pixels drawn by each built-in program.
#include <array>
#include <string>

#include "tests/render_device/device_fixture.h"
#include "render/device/vertex_program.h"

namespace {

// Takes 12 + 12 + 8 = 32 bytes per vertex, the layout of ShellVertex: position in v0, normal in
// v3, texture coordinates in v7.
std::vector<DWORD> FurDeclaration() {
  return {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(3, D3DVSDT_FLOAT3),
          D3DVSD_REG(7, D3DVSDT_FLOAT2), D3DVSD_END()};
}
// Also 32 bytes, so the same ShellVertex data can feed it, but the normal goes to v1 and the last
// two floats to v2 and v3 separately.
std::vector<DWORD> ToonDeclaration() {
  return {D3DVSD_STREAM(0),
          D3DVSD_REG(0, D3DVSDT_FLOAT3),
          D3DVSD_REG(1, D3DVSDT_FLOAT3),
          D3DVSD_REG(2, D3DVSDT_FLOAT1),
          D3DVSD_REG(3, D3DVSDT_FLOAT1),
          D3DVSD_END()};
}
// The fur layout with a tangent in v8 added, 44 bytes in all, matching BumpVertex field by field.
std::vector<DWORD> BumpDeclaration() {
  return {D3DVSD_STREAM(0),
          D3DVSD_REG(0, D3DVSDT_FLOAT3),
          D3DVSD_REG(3, D3DVSDT_FLOAT3),
          D3DVSD_REG(7, D3DVSDT_FLOAT2),
          D3DVSD_REG(8, D3DVSDT_FLOAT3),
          D3DVSD_END()};
}

TEST(VertexDeclarationTest, ReadsRegistersOffsetsAndStride) {
  // Offsets add up across the skip: 12 bytes of position and 4 skipped put the colour at 16, its 4
  // bytes put the last element at 20, and 8 more give a stride of 28. The NOP takes no space.
  std::vector<DWORD> tokens = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3),
                               D3DVSD_SKIP(1),   D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
                               D3DVSD_NOP(),     D3DVSD_REG(8, D3DVSDT_FLOAT2),
                               D3DVSD_END()};
  VertexDeclaration d;
  std::string error;
  ASSERT_TRUE(ParseVertexDeclaration(tokens.data(), &d, &error)) << error;
  ASSERT_EQ(d.elements.size(), 3u);
  EXPECT_EQ(d.elements[0].offset, 0u);
  EXPECT_EQ(d.elements[1].reg, 5u);
  EXPECT_EQ(d.elements[1].offset, 16u);  // after the skipped dword
  EXPECT_EQ(d.elements[2].offset, 20u);
  EXPECT_EQ(d.stride, 28u);
  // Types are stored plus one so that 0 can mean an unused register; D3DVSDT_FLOAT1 is itself 0
  // and would otherwise look absent.
  EXPECT_EQ(d.registerTypes[5], D3DVSDT_D3DCOLOR + 1);
  EXPECT_EQ(d.registerTypes[1], 0);
  // Parses into the same object again: 44 shows that the earlier elements and stride were
  // replaced, not added to.
  ASSERT_TRUE(ParseVertexDeclaration(BumpDeclaration().data(), &d, &error));
  EXPECT_EQ(d.stride, 44u);
}

TEST(VertexDeclarationTest, RefusesWhatTheDeviceCannotRead) {
  // Has no end token, so the parser must give up by itself within these 300 tokens or it would
  // read past the vector.
  std::vector<DWORD> noEnd(300, D3DVSD_NOP());
  noEnd[0] = D3DVSD_STREAM(0);
  noEnd[1] = D3DVSD_REG(0, D3DVSDT_FLOAT3);
  // In order: a stream other than 0, data with no stream, one register loaded twice, a register
  // above v15, an unknown data type, constants embedded in the declaration, no elements, and a
  // missing end token.
  const std::vector<std::vector<DWORD>> bad = {
      {D3DVSD_STREAM(1), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()},
      {D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()},  // data before a stream
      {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(0, D3DVSDT_FLOAT2),
       D3DVSD_END()},
      {D3DVSD_STREAM(0), D3DVSD_REG(16, D3DVSDT_FLOAT3), D3DVSD_END()},
      {D3DVSD_STREAM(0), D3DVSD_REG(0, 9), D3DVSD_END()},
      {D3DVSD_STREAM(0), (D3DVSD_TOKEN_CONSTMEM << 29) | (1 << 25), 0, 0, 0, 0, D3DVSD_END()},
      {D3DVSD_STREAM(0), D3DVSD_END()},
      noEnd,
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    VertexDeclaration d;
    // A fresh string for each case, so a message from an earlier failure cannot stand in for a
    // missing one.
    std::string error;
    EXPECT_FALSE(ParseVertexDeclaration(bad[i].data(), &d, &error)) << "case " << i;
    EXPECT_FALSE(error.empty()) << "case " << i;
  }
}

TEST(VertexProgramFunctionTest, FindsTheBuiltInProgramsByName) {
  // Names must match exactly: a change of case or a trailing suffix gives None.
  const std::pair<const char*, VertexProgramId> names[] = {
      {"bump_point.nvv", VertexProgramId::BumpPoint},
      {"bump_directional.nvv", VertexProgramId::BumpDirectional},
      {"FurShade.nvv", VertexProgramId::FurShade},
      {"ToonShade.nvv", VertexProgramId::ToonShade},
      {"toonshade.nvv", VertexProgramId::None},
      {"ToonShade.nvv.bak", VertexProgramId::None},
  };
  for (const auto& [name, id] : names) {
    std::string error;
    // The temporary token vector lives until the end of this full expression, long enough for the
    // parser to read through its pointer.
    EXPECT_EQ(ParseVertexProgramFunction(VertexProgramFunction(name).data(), &error), id) << name;
  }
  // Real instructions, another version, or a comment running past the token limit.
  std::vector<DWORD> instructions = {D3DVS_VERSION(1, 1), 0x00000001, 0xC00F0000, 0x90E40000,
                                     D3DVS_END()};
  // Starts from a valid function and changes the version token alone, so the refusal can come from
  // nothing else.
  std::vector<DWORD> version = VertexProgramFunction("FurShade.nvv");
  version[0] = D3DVS_VERSION(2, 0);
  // The upper word of the comment token claims 0x7FFF dwords although the vector holds four
  // tokens, so the length must be rejected before it is used to skip ahead.
  std::vector<DWORD> longComment = {D3DVS_VERSION(1, 1), D3DSIO_COMMENT | (0x7FFFu << 16),
                                    D3DVS_END(), 0};
  for (const auto* t : {&instructions, &version, &longComment}) {
    std::string error;
    EXPECT_EQ(ParseVertexProgramFunction(t->data(), &error), VertexProgramId::None);
    EXPECT_FALSE(error.empty());
  }
}

// Eight packed floats, 32 bytes. The field order must follow the fur and toon declarations,
// because sizeof is passed as the stride.
struct ShellVertex {
  float x, y, z, nx, ny, nz, u, v;
};
struct BumpVertex {
  float x, y, z, nx, ny, nz, u, v, tx, ty, tz;
};

// Adds helpers for loading constants and drawing a quad with a vertex program on the device of
// DeviceTest. A test creates its shader, fills the registers that program reads, then draws and
// checks one pixel.
class VertexProgramTest : public DeviceTest {
 protected:
  // Returns 0 when creation fails, and the test goes on, because the check is an EXPECT.
  DWORD Create(const char* name, const std::vector<DWORD>& declaration) {
    DWORD h = 0;
    EXPECT_EQ(
        dev_->CreateVertexShader(declaration.data(), VertexProgramFunction(name).data(), &h, 0),
        D3D_OK);
    return h;
  }
  // Sets one four-float register. The ASSERT leaves this helper alone on failure, not the calling
  // test.
  void Constant(DWORD reg, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    ASSERT_EQ(dev_->SetVertexShaderConstant(reg, v, 1), D3D_OK);
  }
  // Fills four registers from reg on: IdentityRows(0) and IdentityRows(5) set c0 to c3 and c5 to
  // c8 and leave c4 free for the light. An identity matrix equals its transpose, so row or column
  // order does not matter here.
  void IdentityRows(DWORD reg) {
    ASSERT_EQ(dev_->SetVertexShaderConstant(reg, &IdentityMatrixForTest(), 4), D3D_OK);
  }
  // A quad of half the target in clip space (identity matrices), every vertex with the
  // given normal.
  template <class Vertex>
  Rgba Draw(DWORD shader, Vertex v[4], int x, int y) {
    // Clearing to zero makes pixels the quad misses read as black and removes the result of the
    // previous case.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    EXPECT_EQ(dev_->SetVertexShader(shader), D3D_OK);
    EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
    dev_->EndScene();
    return Pixel(x, y);
  }
  void Quad(ShellVertex v[4], float nx, float ny, float nz) {
    // Strip order: top left, top right, bottom left, bottom right. On a 64-pixel target the
    // corners at -0.5 and 0.5 fall at 16 and 48. Texture coordinates run from 0 to 1, with v
    // increasing downwards.
    const float p[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i)
      v[i] = {p[i][0], p[i][1], 0.5f, nx, ny, nz, p[i][0] + 0.5f, 0.5f - p[i][1]};
  }
  // The base SetUp has to run first because dev_ is used right after it. With culling off, the
  // winding of the strip does not matter.
  void SetUp() override {
    DeviceTest::SetUp();
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
};

TEST_F(VertexProgramTest, ConstantsStartZeroedAndAreBounded) {
  std::array<float, 4 * kVertexShaderConstants> all;
  // A non-zero fill, so that a read which reported success but wrote nothing would be noticed.
  all.fill(7.0f);
  ASSERT_EQ(dev_->GetVertexShaderConstant(0, all.data(), kVertexShaderConstants), D3D_OK);
  for (float f : all) EXPECT_EQ(f, 0.0f);
  D3DCAPS8 caps;
  ASSERT_EQ(dev_->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.MaxVertexShaderConst, kVertexShaderConstants);
  EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
  const float v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Registers 94 and 95 are the last two, so this fits exactly; starting at 95 would need register
  // 96. A start of 97 is refused even with a count of 0.
  EXPECT_EQ(dev_->SetVertexShaderConstant(94, v, 2), D3D_OK);
  EXPECT_EQ(dev_->SetVertexShaderConstant(95, v, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->SetVertexShaderConstant(97, v, 0), D3DERR_INVALIDCALL);
  // In 32 bits this start plus 2 wraps round to 1, so a bounds check on the plain sum would let it
  // through.
  EXPECT_EQ(dev_->SetVertexShaderConstant(0xffffffffu, v, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->SetVertexShaderConstant(0, nullptr, 1), D3DERR_INVALIDCALL);
  float back[4] = {};
  EXPECT_EQ(dev_->GetVertexShaderConstant(95, back, 1), D3D_OK);
  // Register 95 received the second group of four floats, 5 to 8, so its last component is 8.
  EXPECT_EQ(back[3], 8.0f);
  EXPECT_EQ(dev_->GetVertexShaderConstant(95, back, 2), D3DERR_INVALIDCALL);
}

TEST_F(VertexProgramTest, StateBlocksKeepConstants) {
  Constant(4, 1, 2, 3, 4);
  DWORD recorded = 0;
  ASSERT_EQ(dev_->BeginStateBlock(), D3D_OK);
  // Set between BeginStateBlock and EndStateBlock, this goes into the block and leaves the
  // device's c10 at zero until the block is applied.
  Constant(10, 9, 9, 9, 9);
  ASSERT_EQ(dev_->EndStateBlock(&recorded), D3D_OK);
  float v[4];
  dev_->GetVertexShaderConstant(10, v, 1);
  EXPECT_EQ(v[0], 0.0f);  // recording does not change the device
  DWORD vertexBlock = 0, pixelBlock = 0;
  // Both blocks are created while c4 is (1, 2, 3, 4). After it is zeroed, applying the pixel block
  // must leave it alone and the vertex block must restore it, which is why the pixel block goes
  // first.
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_VERTEXSTATE, &vertexBlock), D3D_OK);
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_PIXELSTATE, &pixelBlock), D3D_OK);
  Constant(4, 0, 0, 0, 0);
  ASSERT_EQ(dev_->ApplyStateBlock(pixelBlock), D3D_OK);
  dev_->GetVertexShaderConstant(4, v, 1);
  EXPECT_EQ(v[1], 0.0f);
  ASSERT_EQ(dev_->ApplyStateBlock(vertexBlock), D3D_OK);
  dev_->GetVertexShaderConstant(4, v, 1);
  EXPECT_EQ(v[1], 2.0f);
  ASSERT_EQ(dev_->ApplyStateBlock(recorded), D3D_OK);
  dev_->GetVertexShaderConstant(10, v, 1);
  EXPECT_EQ(v[0], 9.0f);
  dev_->GetVertexShaderConstant(4, v, 1);
  EXPECT_EQ(v[1], 2.0f);  // a recorded block holds only what was recorded
  for (DWORD b : {recorded, vertexBlock, pixelBlock}) dev_->DeleteStateBlock(b);
}

TEST_F(VertexProgramTest, CreationChecksTheDeclarationAgainstTheProgram) {
  DWORD h = 0;
  // The fur program reads v3 and v7: a position-only declaration is refused.
  std::vector<DWORD> positionOnly = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()};
  EXPECT_EQ(dev_->CreateVertexShader(positionOnly.data(),
                                     VertexProgramFunction("FurShade.nvv").data(), &h, 0),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->CreateVertexShader(FurDeclaration().data(),
                                     VertexProgramFunction("Other.nvv").data(), &h, 0),
            D3DERR_INVALIDCALL);
  // A declaration without a function is refused here as well. After the three failures the handle
  // must still be 0.
  EXPECT_EQ(dev_->CreateVertexShader(FurDeclaration().data(), nullptr, &h, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(h, 0u);
  DWORD a = Create("FurShade.nvv", FurDeclaration());
  DWORD b = Create("ToonShade.nvv", ToonDeclaration());
  EXPECT_TRUE(a & 1);  // created shaders have odd handles, vertex formats even ones
  EXPECT_TRUE(b & 1);
  EXPECT_NE(a, b);
  // Extra bits keep the handle odd but make it one that was never returned, so an odd value alone
  // is not accepted.
  EXPECT_EQ(dev_->SetVertexShader(a | 2 | 4 | 8 | 0x100), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->SetVertexShader(a), D3D_OK);
  DWORD current = 0;
  dev_->GetVertexShader(&current);
  EXPECT_EQ(current, a);
  // Deleting the current shader leaves nothing to draw with.
  EXPECT_EQ(dev_->DeleteVertexShader(a), D3D_OK);
  EXPECT_EQ(dev_->DeleteVertexShader(a), D3DERR_INVALIDCALL);
  // Deleting the current shader also unsets it: the device reports 0, the old handle can no longer
  // be set, and the draw below fails.
  dev_->GetVertexShader(&current);
  EXPECT_EQ(current, 0u);
  EXPECT_EQ(dev_->SetVertexShader(a), D3DERR_INVALIDCALL);
  ShellVertex v[4];
  Quad(v, 0, 0, -1);
  dev_->BeginScene();
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]), D3DERR_INVALIDCALL);
  // The other shader survives the deletion. Its declaration needs 32 bytes per vertex, so the
  // stride of 28 below would cut off the last float.
  dev_->SetVertexShader(b);
  // A stride shorter than the declaration is refused.
  EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 28), D3DERR_INVALIDCALL);
  dev_->EndScene();
}

TEST_F(VertexProgramTest, FurShellsMoveAlongTheNormalWithTheirAlpha) {
  DWORD fur = Create("FurShade.nvv", FurDeclaration());
  IdentityRows(0);
  IdentityRows(5);
  // Blending over black turns the shell's alpha into visible brightness: white at alpha 0.5 comes
  // out as about 128.
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Takes alpha from the vertex colour, where the program puts it, instead of the stage's default
  // texture argument.
  dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  ShellVertex v[4];
  // A normal along +x makes the shell offset a sideways move and reduces the light product to
  // c4.x, so 0.6 gives 0.6 * 255 = 153.
  Quad(v, 1, 0, 0);
  struct Case {
    float offset, alpha, light;
    int x;
    int expected;
  } cases[] = {
      {0.0f, 1.0f, 1.0f, 20, 255},  // no offset: the quad covers the middle
      {0.0f, 1.0f, 1.0f, 56, 0},
      {0.5f, 1.0f, 1.0f, 20, 0},  // half clip space along +x: a quarter of the target
      {0.5f, 1.0f, 1.0f, 56, 255},
      {0.0f, 0.5f, 1.0f, 32, 128},  // the shell's alpha from c15.y
      {0.0f, 1.0f, 0.6f, 32, 153},  // normal . light
      {0.0f, 1.0f, -1.0f, 32, 0},   // facing away: clamped to black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "offset " << c.offset << " alpha " << c.alpha << " x " << c.x);
    Constant(4, c.light, 0, 0, 0);
    Constant(15, c.offset, c.alpha, 0, 0);
    Rgba p = Draw(fur, v, c.x, 32);
    // Passing the pixel's own alpha as the expected one leaves it out of the comparison, since
    // blending changes it too.
    EXPECT_TRUE(Near(p, {c.expected, c.expected, c.expected, p.a}));
  }
}

TEST_F(VertexProgramTest, ToonBandsAndSilhouetteFeedTheStages) {
  DWORD toon = Create("ToonShade.nvv", ToonDeclaration());
  IdentityRows(0);
  IdentityRows(5);
  // The matrices occupy c0 to c3, c5 to c8 and c11 to c14, leaving c4, c10 and c15 for the values
  // set in each case.
  IdentityRows(11);
  // Two texels, red then green: a coordinate below 0.5 reads red and one above it green.
  ComPtr<IDirect3DTexture8> ramp = MakeTexture(2, 1, {0xffff0000u, 0xff00ff00u});
  dev_->SetTexture(0, ramp);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // Clamping keeps a coordinate at either end on its own texel instead of wrapping to the other
  // colour, and the point filters stop the two from blending.
  dev_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  dev_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  dev_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  ShellVertex v[4];
  Quad(v, 0, 0, -1);
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 0};
  // The set field chooses which of the program's two coordinates indexes the ramp: 0 the light
  // band, 1 the silhouette. With normal -z, light z of -0.9 gives 0.9 and so green, while 0.9
  // gives -0.9, clamped to red.
  struct Case {
    DWORD set;
    float light[3], camera[3], shift;
    int y;
    Rgba expected;
  } cases[] = {
      {0, {0, 0, -0.9f}, {0, 0, 0}, 0.0f, 32, green},  // lit side: the band's bright end
      {0, {0, 0, 0.9f}, {0, 0, 0}, 0.0f, 32, red},     // below zero clamps to the dark end
      {1, {0, 0, 0}, {0, 0, -10}, 0.0f, 32, green},    // facing the camera
      {1, {0, 0, 0}, {0, 0, 10}, 0.0f, 32, red},       // seen from behind
      {0, {0, 0, -0.9f}, {0, 0, 0}, 0.5f, 8, green},   // c15.x lifts clip y
      {0, {0, 0, -0.9f}, {0, 0, 0}, 0.5f, 56, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << " y " << c.y);
    dev_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.set);
    Constant(4, c.light[0], c.light[1], c.light[2], 0);
    Constant(10, c.camera[0], c.camera[1], c.camera[2], 0);
    // A shift of 0.5 in clip space moves the quad up by 16 pixels, from rows 16 to 48 to rows 0 to
    // 32, so row 8 becomes covered.
    Constant(15, c.shift, 0, 0, 0);
    Rgba p = Draw(toon, v, 32, c.y);
    EXPECT_TRUE(Near({p.r, p.g, p.b, 0}, {c.expected.r, c.expected.g, c.expected.b, 0}));
  }
  dev_->SetTexture(0, nullptr);
}

TEST_F(VertexProgramTest, BumpProgramsPutTheLightInTheTangentFrame) {
  DWORD point = Create("bump_point.nvv", BumpDeclaration());
  DWORD directional = Create("bump_directional.nvv", BumpDeclaration());
  IdentityRows(0);
  IdentityRows(8);
  Constant(32, 1, 1, 1, 1);
  Constant(33, 0.5f, 0.5f, 0.5f, 0.5f);
  const float p[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
  BumpVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {p[i][0], p[i][1], 0.5f, 0, 0, -1, 0, 0, 1, 0, 0};
  // Tangent +x, normal -z: the binormal (normal x tangent) is -y.
  struct Case {
    bool isPoint;
    float c12[3];
    Rgba expected;
  } cases[] = {
      {false, {0, 0, -1}, {128, 128, 255, 0}},  // light along the normal
      {false, {1, 0, 0}, {255, 128, 128, 0}},   // along the tangent
      {false, {0, -1, 0}, {128, 255, 128, 0}},  // along the binormal
      {true, {0, 0, 100}, {128, 128, 255, 0}},  // point light at (0, 0, -100)
      {true, {-100, 0, -0.5f}, {255, 128, 128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.isPoint ? "point " : "directional ") << c.c12[0] << ","
                                    << c.c12[1] << "," << c.c12[2]);
    Constant(12, c.c12[0], c.c12[1], c.c12[2], 0);
    // With a point light the direction varies over the quad, but at a distance of about 100 the
    // change is under one colour step.
    Rgba got = Draw(c.isPoint ? point : directional, v, 32, 32);
    EXPECT_TRUE(Near({got.r, got.g, got.b, 0}, c.expected));
  }
}

TEST_F(VertexProgramTest, ProgramsShareTheConstantsAndFormatsStillDraw) {
  DWORD fur = Create("FurShade.nvv", FurDeclaration());
  DWORD toon = Create("ToonShade.nvv", ToonDeclaration());
  IdentityRows(0);
  IdentityRows(5);
  ShellVertex v[4];
  Quad(v, 0, 0, -1);
  // Light and normal both point along -z, so their product is 1; c15 gives no offset and full
  // alpha, which makes the fur quad plain white.
  Constant(4, 0, 0, -1, 0);
  Constant(15, 0, 1, 0, 0);
  EXPECT_TRUE(Near(Draw(fur, v, 32, 32), {255, 255, 255, 255}));
  // The toon program reads c4 and c15 as the fur program left them; without a texture
  // the stage passes the diffuse colour, which the toon program leaves white.
  EXPECT_TRUE(Near(Draw(toon, v, 32, 32), {255, 255, 255, 255}));
  Constant(15, 0.5f, 1, 0, 0);
  EXPECT_TRUE(Near(Draw(toon, v, 32, 56), {0, 0, 0, 0}));
  // Back to a vertex format: the fixed-function stage draws as before.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  dev_->BeginScene();
  // The toon shader was the last one set and this test does not unset it, so the blue quad depends
  // on the change back to a vertex format taking effect.
  DrawRhwQuad(0, 0, 16, 16, 0xff0000ffu);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(8, 8), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(Pixel(40, 40), {0, 0, 0, 0}));
}

}  // namespace
