// Per-vertex lighting against the fixed-function formula computed here on the CPU.
#include <cmath>

#include "tests/render_device/device_fixture.h"

namespace {

struct V3 {
  float x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Len(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Norm(V3 a) {
  float l = Len(a);
  return {a.x / l, a.y / l, a.z / l};
}
V3 Vec(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }

// colour = Me + Ga*Ma + sum(atten*spot*(La*Ma + Ld*Md*max(N.L,0) + Ls*Ms*max(N.H,0)^P)),
// diffuse and specular clamped separately; returns bytes with specular added when asked.
Rgba Expected(V3 P, V3 N, const std::vector<D3DLIGHT8>& lights, const D3DMATERIAL8& m,
              D3DCOLOR ambient, bool addSpecular) {
  float ga[3] = {((ambient >> 16) & 255) / 255.0f, ((ambient >> 8) & 255) / 255.0f,
                 (ambient & 255) / 255.0f};
  float md[3] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b},
        ma[3] = {m.Ambient.r, m.Ambient.g, m.Ambient.b};
  float ms[3] = {m.Specular.r, m.Specular.g, m.Specular.b},
        me[3] = {m.Emissive.r, m.Emissive.g, m.Emissive.b};
  float d[3], s[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) d[c] = me[c] + ga[c] * ma[c];
  V3 E = Norm({-P.x, -P.y, -P.z});
  for (const D3DLIGHT8& l : lights) {
    V3 L;
    float f = 1.0f;
    if (l.Type == D3DLIGHT_DIRECTIONAL) {
      L = Norm({-l.Direction.x, -l.Direction.y, -l.Direction.z});
    } else {
      V3 toLight = Sub(Vec(l.Position), P);
      float dist = Len(toLight);
      L = Norm(toLight);
      f = dist > l.Range
              ? 0.0f
              : 1.0f / (l.Attenuation0 + l.Attenuation1 * dist + l.Attenuation2 * dist * dist);
      if (l.Type == D3DLIGHT_SPOT) {
        V3 dir = Norm(Vec(l.Direction));
        float rho = Dot({-dir.x, -dir.y, -dir.z}, L);
        float ct = std::cos(l.Theta / 2), cp = std::cos(l.Phi / 2);
        f *= rho > ct ? 1.0f : rho <= cp ? 0.0f : std::pow((rho - cp) / (ct - cp), l.Falloff);
      }
    }
    float nl = std::max(Dot(N, L), 0.0f);
    float nh = Dot(N, Norm(Add(L, E)));
    float sp = nl <= 0 || nh <= 0 ? 0.0f : m.Power > 0 ? std::pow(nh, m.Power) : 1.0f;
    float la[3] = {l.Ambient.r, l.Ambient.g, l.Ambient.b},
          ld[3] = {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b};
    float ls[3] = {l.Specular.r, l.Specular.g, l.Specular.b};
    for (int c = 0; c < 3; ++c) {
      d[c] += f * (la[c] * ma[c] + ld[c] * md[c] * nl);
      s[c] += f * ls[c] * ms[c] * sp;
    }
  }
  Rgba out;
  int* ch[3] = {&out.r, &out.g, &out.b};
  for (int c = 0; c < 3; ++c) {
    float dv = std::clamp(d[c], 0.0f, 1.0f);
    float sv = std::clamp(s[c], 0.0f, 1.0f);
    *ch[c] = ToByte(addSpecular ? std::min(1.0f, dv + sv) : dv);
  }
  out.a = ToByte(m.Diffuse.a);
  return out;
}

D3DLIGHT8 MakeLight(D3DLIGHTTYPE type) {
  D3DLIGHT8 l{};
  l.Type = type;
  l.Diffuse = {1, 1, 1, 1};
  l.Direction = {0, 0, 1};
  l.Range = 100.0f;
  l.Attenuation0 = 1.0f;
  return l;
}

struct LightCase {
  const char* name;
  std::vector<D3DLIGHT8> lights;
  D3DMATERIAL8 material;
  D3DCOLOR ambient;
  bool specular;
};

D3DMATERIAL8 Material(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient = {0, 0, 0, 0},
                      D3DCOLORVALUE specular = {0, 0, 0, 0}, D3DCOLORVALUE emissive = {0, 0, 0, 0},
                      float power = 0) {
  return {diffuse, ambient, specular, emissive, power};
}

std::vector<LightCase> Cases() {
  std::vector<LightCase> cases;
  {
    D3DLIGHT8 l = MakeLight(D3DLIGHT_DIRECTIONAL);
    l.Diffuse = {0.8f, 0.6f, 0.4f, 1};
    l.Direction = {0.6f, 0, 0.8f};
    cases.push_back({"directional with ambient and emissive",
                     {l},
                     Material({0.5f, 1, 0.75f, 0.5f}, {1, 0.5f, 0, 1}, {}, {0.1f, 0, 0, 0}),
                     0x00404040,
                     false});
  }
  {
    D3DLIGHT8 l = MakeLight(D3DLIGHT_DIRECTIONAL);
    l.Diffuse = {0.3f, 0.3f, 0.3f, 1};
    l.Specular = {1, 1, 1, 1};
    l.Ambient = {0.1f, 0.2f, 0.3f, 1};
    cases.push_back({"directional specular",
                     {l},
                     Material({0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {0.6f, 0.4f, 0.2f, 1}, {}, 8.0f),
                     0,
                     true});
  }
  {
    D3DLIGHT8 l = MakeLight(D3DLIGHT_DIRECTIONAL);
    l.Diffuse = {5, 5, 5, 1};  // saturates per vertex
    cases.push_back({"directional saturated", {l}, Material({0.8f, 0.2f, 0.5f, 1}), 0, false});
  }
  {
    D3DLIGHT8 l = MakeLight(D3DLIGHT_POINT);
    l.Diffuse = {1, 0.8f, 0.6f, 1};
    l.Position = {0, 0, 0};
    l.Attenuation0 = 0.5f;
    l.Attenuation1 = 0.1f;
    l.Attenuation2 = 0.02f;
    cases.push_back({"point with attenuation", {l}, Material({1, 1, 1, 1}), 0, false});
    l.Range = 4.0f;  // the corners lie at 4.24
    cases.push_back(
        {"point out of range", {l}, Material({1, 1, 1, 1}, {1, 1, 1, 1}), 0x00303030, false});
  }
  {
    D3DLIGHT8 l = MakeLight(D3DLIGHT_SPOT);
    l.Diffuse = {0.9f, 0.9f, 0.9f, 1};
    l.Position = {0, 0, 0};
    l.Theta = 0.5f;
    l.Phi = 1.0f;
    l.Falloff = 2.0f;
    cases.push_back({"spot in the penumbra", {l}, Material({1, 1, 1, 1}), 0, false});
    l.Theta = 1.0f;
    l.Phi = 1.2f;
    cases.push_back({"spot inside the cone", {l}, Material({1, 1, 1, 1}), 0, false});
    l.Theta = 0.2f;
    l.Phi = 0.5f;
    cases.push_back(
        {"spot outside the cone", {l}, Material({1, 1, 1, 1}, {1, 1, 1, 1}), 0x00202020, false});
  }
  {
    D3DLIGHT8 a = MakeLight(D3DLIGHT_DIRECTIONAL), b = MakeLight(D3DLIGHT_POINT);
    a.Diffuse = {0.2f, 0, 0, 1};
    b.Diffuse = {0, 0.9f, 0, 1};
    b.Position = {0, 0, 1};
    cases.push_back({"two lights add", {a, b}, Material({1, 1, 1, 1}), 0, false});
  }
  return cases;
}

class LightingTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    SetPerspective();
  }
  void DrawLit(const LightCase& c) {
    for (DWORD i = 0; i < 8; ++i) dev_->LightEnable(i, FALSE);
    for (std::size_t i = 0; i < c.lights.size(); ++i) {
      ASSERT_EQ(dev_->SetLight(static_cast<DWORD>(i), &c.lights[i]), D3D_OK);
      dev_->LightEnable(static_cast<DWORD>(i), TRUE);
    }
    dev_->SetMaterial(&c.material);
    dev_->SetRenderState(D3DRS_AMBIENT, c.ambient);
    dev_->SetRenderState(D3DRS_SPECULARENABLE, c.specular ? TRUE : FALSE);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    DrawQuadAt(4.0f);
    dev_->EndScene();
  }
};

TEST_F(LightingTest, MatchesTheFormula) {
  // Every corner of the quad sits at the same distance and angle from each light,
  // so the whole quad has the corners' colour.
  for (const LightCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    DrawLit(c);
    Rgba want = Expected({1, 1, 4}, {0, 0, -1}, c.lights, c.material, c.ambient, c.specular);
    want.a = 255;  // stage 0 selects the texture's alpha, white without a texture
    EXPECT_TRUE(Near(Pixel(32, 32), want));
    EXPECT_TRUE(Near(Pixel(26, 26), want));
  }
}

TEST_F(LightingTest, SpecularLightsOnlyTheSideFacingTheLight) {
  // The quad faces the camera (N = (0,0,-1)) and is lit at its corners (+-1, +-1, 4), where
  // the eye vector is E = -P/|P| = (-+0.2357, -+0.2357, -0.9428). Diffuse 0.2, specular
  // material (0.5, 0.25, 0.75), white lights, no ambient: worked out by hand from the
  // lighting equations.
  struct Case {
    const char* name;
    D3DVECTOR direction;
    float power;
    Rgba want;
  } cases[] = {
      // Light from the camera's side: N.L = 1; H = (L + E)/|L + E| gives N.H = 0.98560,
      // and 0.98560^8 = 0.8904: specular (0.4452, 0.2226, 0.6678) over diffuse 0.2.
      {"facing the light", {0, 0, 1}, 8.0f, {51 + 114, 51 + 57, 51 + 170, 255}},
      // At power 0 the specular term is 1 wherever it applies.
      {"facing the light, power 0", {0, 0, 1}, 0.0f, {51 + 128, 51 + 64, 51 + 191, 255}},
      // Light from behind: N.L = -1, so neither diffuse nor specular, also at power 0.
      {"behind, power 0", {0, 0, -1}, 0.0f, {0, 0, 0, 255}},
      // Grazing from behind: N.L = -0.1 while N.H = 0.67; still no specular.
      {"grazing from behind", {-0.995f, 0, -0.0998f}, 1.0f, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DLIGHT8 l = MakeLight(D3DLIGHT_DIRECTIONAL);
    l.Diffuse = {1, 1, 1, 1};
    l.Specular = {1, 1, 1, 1};
    l.Direction = c.direction;
    DrawLit({c.name,
             {l},
             Material({0.2f, 0.2f, 0.2f, 1}, {}, {0.5f, 0.25f, 0.75f, 1}, {}, c.power),
             0,
             true});
    EXPECT_TRUE(Near(Pixel(32, 32), c.want));
  }
}

TEST_F(LightingTest, SpecularFollowsTheLightAndMaterialAsTheyChange) {
  // The program leaves the specular term out while the light or the material has no
  // specular colour: each change of either must bring it back or take it away at the next
  // draw. Light from the camera's side on diffuse 0.2 at power 8, as in the case above:
  // specular (0.4452, 0.2226, 0.6678) of material (0.5, 0.25, 0.75) under a white light.
  D3DLIGHT8 dark = MakeLight(D3DLIGHT_DIRECTIONAL), bright = dark;
  bright.Specular = {1, 1, 1, 1};
  const D3DMATERIAL8 shiny = Material({0.2f, 0.2f, 0.2f, 1}, {}, {0.5f, 0.25f, 0.75f, 1}, {}, 8);
  D3DMATERIAL8 matte = shiny;
  matte.Specular = {0, 0, 0, 1};
  const Rgba diffuseOnly{51, 51, 51, 255}, highlight{51 + 114, 51 + 57, 51 + 170, 255};
  dev_->LightEnable(0, TRUE);
  dev_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  auto draw = [&] {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    DrawQuadAt(4.0f);
    dev_->EndScene();
    return Pixel(32, 32);
  };
  struct Step {
    const char* name;
    const D3DLIGHT8& light;
    const D3DMATERIAL8& material;
    Rgba want;
  } steps[] = {
      {"light without specular", dark, shiny, diffuseOnly},
      {"the light gets one", bright, shiny, highlight},
      {"the material loses it", bright, matte, diffuseOnly},
      {"the material gets it back", bright, shiny, highlight},
      {"the light loses it", dark, shiny, diffuseOnly},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(dev_->SetLight(0, &step.light), D3D_OK);
    dev_->SetMaterial(&step.material);
    EXPECT_TRUE(Near(draw(), step.want));
  }
  // A vertex colour as the specular source lights a material without one.
  struct V {
    float x, y, z, nx, ny, nz;
    D3DCOLOR specular;
  };
  const D3DCOLOR c = 0xff804cbf;  // (0.5, 0.3, 0.75)
  V quad[4] = {{-1, 1, 4, 0, 0, -1, c}, {1, 1, 4, 0, 0, -1, c}, {-1, -1, 4, 0, 0, -1, c},
               {1, -1, 4, 0, 0, -1, c}};
  dev_->SetLight(0, &bright);
  dev_->SetMaterial(&matte);
  dev_->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_SPECULAR);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  dev_->BeginScene();
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
  dev_->EndScene();
  // 0.8904 of (0.502, 0.298, 0.749) over diffuse 0.2.
  EXPECT_TRUE(Near(Pixel(32, 32), {51 + 114, 51 + 68, 51 + 170, 255}));
}

TEST_F(LightingTest, NormalsAreNotRenormalisedUnlessAsked) {
  D3DLIGHT8 l = MakeLight(D3DLIGHT_DIRECTIONAL);
  l.Diffuse = {0.25f, 0.25f, 0.25f, 1};
  LightCase c{"scaled", {l}, Material({1, 1, 1, 1}), 0, false};
  // Scaling the world by 0.5 keeps the quad's picture and doubles its normals' length.
  D3DMATRIX half = IdentityMatrixForTest();
  half._11 = half._22 = half._33 = 0.5f;
  dev_->SetTransform(D3DTS_WORLD, &half);
  DrawLit({"scaled", {l}, Material({1, 1, 1, 1}), 0, false});
  EXPECT_TRUE(Near(Pixel(32, 32), {128, 128, 128, 255}));
  dev_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  dev_->BeginScene();
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  DrawQuadAt(8.0f);  // at z 4 after the scaling
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {64, 64, 64, 255}));
}

TEST_F(LightingTest, ColourSourcesAndUnlitVertices) {
  struct V {
    float x, y, z, nx, ny, nz;
    D3DCOLOR c;
  };
  V quad[4] = {{-1, 1, 4, 0, 0, -1, 0x80ff0000},
               {1, 1, 4, 0, 0, -1, 0x80ff0000},
               {-1, -1, 4, 0, 0, -1, 0x80ff0000},
               {1, -1, 4, 0, 0, -1, 0x80ff0000}};
  D3DLIGHT8 l = MakeLight(D3DLIGHT_DIRECTIONAL);
  dev_->SetLight(0, &l);
  dev_->LightEnable(0, TRUE);
  D3DMATERIAL8 m = Material({0, 1, 0, 1});
  dev_->SetMaterial(&m);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
  auto draw = [&] {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    dev_->BeginScene();
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
    dev_->EndScene();
    return Pixel(32, 32);
  };
  // The default diffuse source is the vertex colour; with the alpha stage off its alpha
  // reaches the target.
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  EXPECT_TRUE(Near(draw(), {255, 0, 0, 128}));
  dev_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  EXPECT_TRUE(Near(draw(), {0, 255, 0, 255}));
  dev_->SetRenderState(D3DRS_COLORVERTEX, FALSE);
  dev_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  EXPECT_TRUE(Near(draw(), {0, 255, 0, 255}));
  // Without lighting the vertex colour shows as it is, or white without one.
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  EXPECT_TRUE(Near(draw(), {255, 0, 0, 128}));
  dev_->BeginScene();
  DrawQuadAt(4.0f);
  dev_->EndScene();
  EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 255, 255}));
}

}  // namespace
