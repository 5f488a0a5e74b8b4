// Models drawn through the shader layers on the off-screen device, saved as pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "render/d3dx/d3dx_math.h"
#include "engine/materials/effect_programs.h"
#include "engine/objects/engine_context.h"
#include "engine/objects/light.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "engine/scene/scene.h"
#include "tests/scene/scene_test_support.h"
#include "engine/materials/shader_effects.h"
#include "engine/textures/texture_library.h"
#include "engine/textures/texture_source.h"

namespace {

// Renders a sphere with one layer at a time and judges the picture by loose traits (number of
// colour levels, changes of brightness, reach of the outline) instead of exact pixels. Test
// textures are built as DDS bytes, written to a temporary folder and loaded by name through the
// lookup hook. A test adds its layer to the first material of the list and sets it up before Draw,
// because Draw binds the sphere to that material and the material hooks find the list. The m_ready
// checks come after Draw, since rendering is what applies the layer.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An uncompressed A8R8G8B8 picture file.
std::vector<std::uint8_t> Dds(int w, int h, const std::vector<std::uint32_t>& argb) {
  std::vector<std::uint8_t> b = {'D', 'D', 'S', ' '};
  // Height comes before width in this format, and the fifth value is the length of a row in bytes,
  // four for each pixel.
  const std::uint32_t head[] = {124,
                                0x100F,
                                static_cast<std::uint32_t>(h),
                                static_cast<std::uint32_t>(w),
                                static_cast<std::uint32_t>(w * 4),
                                0,
                                0};
  for (std::uint32_t v : head) Put32(b, v);
  // The seven values above, these eleven and the thirteen below make 31 words, or 124 bytes, which
  // is the size the header states first.
  for (int i = 0; i < 11; ++i) Put32(b, 0);
  const std::uint32_t format[] = {32,         0x41,   0, 32, 0x00ff0000, 0x0000ff00, 0x000000ff,
                                  0xff000000, 0x1000, 0, 0,  0,          0};
  for (std::uint32_t v : format) Put32(b, v);
  // The low byte goes first, so a texel 0xAARRGGBB lands as blue, green, red, alpha, matching the
  // masks above. The list must hold w x h texels, row after row.
  for (std::uint32_t p : argb) Put32(b, p);
  return b;
}

class ShaderPictures : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    savedScene_ = TheCurrentScene();
    TheCurrentScene() = &scene_;
    savedLookups_ = TheTextureLookups();
    // The process id keeps test programs that run at the same time out of each other's folder.
    folder_ =
        std::filesystem::temp_directory_path() / ("pelagor_effects_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::string folder = folder_.string();
    // The folder is captured by value, so the hook does not depend on the local string that ends
    // with SetUp.
    TheTextureLookups().find_on_disk = [folder](std::string_view name) {
      std::string path(name);
      for (char& ch : path)
        if (ch == '\\') ch = '/';
      // The assets folder is searched first, so a generated picture must not share a name with an
      // asset or the asset would be loaded instead.
      for (const std::string& base : {std::string(PELAGOR_ASSETS_DIR), folder}) {
        const std::string full = base + "/" + path;
        if (std::filesystem::is_regular_file(full)) return full;
      }
      return std::string();
    };
    TheTextureLibrary().SetDevice(dev_);
    auto& light = scene_.m_lights[0];
    light = std::make_unique<CLight>();
    light->m_light.Type = D3DLIGHT_DIRECTIONAL;
    light->m_light.Direction = {0.5f, -0.5f, 0.7f};
    // Must match the eye in Draw. The layers take the camera from here and not from the view
    // matrix, so a difference would move the toon rim away from the visible outline.
    TheEngineContext().frame.camera_position = {0, 0, -5};
    InstallMaterialHooks([this] { return &list_; });
  }
  void TearDown() override {
    ForgetEffectPrograms(dev_);
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    TheTextureLookups() = savedLookups_;
    TheCurrentScene() = savedScene_;
    std::error_code ec;
    // With the error code a failed removal does not throw, so it cannot fail a test that has
    // passed.
    std::filesystem::remove_all(folder_, ec);
    SceneDeviceTest::TearDown();
  }
  // The temporary stream closes at the end of its statement, so the file is complete before the
  // library reads it. The result is the texture's number; the tests take a value above 0 as
  // success.
  int LoadPicture(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return TheTextureLibrary().Load(name, -1);
  }
  // Draws a sphere bound to material 1 (the list's first) at the origin, seen from z = -5.
  std::vector<BYTE> Draw(const D3DMATERIAL8& material, float turn = 0.0f) {
    CObj root;
    root.m_mesh = MakeSphereModel(dev_, 1.5f, 48, 24, material);
    EXPECT_NE(root.m_mesh, nullptr);
    root.RestoreTree(dev_);
    root.Binding().m_materialId = 1;
    root.Binding().m_materialFlag = 1;
    D3DXMATRIX view, projection, world;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, float(kWidth) / kHeight, 0.1f, 100.0f);
    D3DXMatrixRotationX(&world, turn);
    dev_->SetTransform(D3DTS_VIEW, &view);
    dev_->SetTransform(D3DTS_PROJECTION, &projection);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040u, 1.0f, 0);
    EXPECT_EQ(dev_->BeginScene(), D3D_OK);
    // The matrices must be up to date before the pass, as the sphere is placed by the world matrix
    // given here.
    root.UpdateMatrices(0.0f, world, 1);
    root.RenderPass(0.0f, 0);
    dev_->EndScene();
    // The target is read once the scene has ended and its drawing is complete.
    std::vector<BYTE> pixels = ReadTarget();
    root.ReleaseTree();
    root.DestroyTree();
    return pixels;
  }
  static float Brightness(const std::array<int, 3>& p) { return (p[0] + p[1] + p[2]) / 3.0f; }

  CScene scene_;
  CScene* savedScene_ = nullptr;
  TextureLookups savedLookups_;
  std::filesystem::path folder_;
  // Owns the materials and their effects, so the plain pointers the tests keep stay valid for the
  // whole test.
  CMaterialList list_;
};

TEST_F(ShaderPictures, ToonShadedSphereHasBandsAndADarkRim) {
  auto* toon = static_cast<CToonEffect*>(list_.AddMaterial()->AddEffect(103, nullptr));
  toon->m_lightIndex = 0;
  const auto pixels = Draw(ColourMaterial(1.0f, 0.5f, 0.0f));
  SavePng("effect_toon.png");
  ASSERT_EQ(toon->m_ready, 1);
  // Across the sphere only a few levels of the orange show: the band's steps.
  std::set<int> reds;
  // The row is 20 pixels above the centre, where the sphere is still about 86 pixels wide to each
  // side, so a scan of 60 stays on its surface.
  for (int x = int(kWidth) / 2 - 60; x <= int(kWidth) / 2 + 60; x += 2) {
    const auto p = Pixel(pixels, x, kHeight / 2 - 20);
    // Dark pixels are left out, so black parts do not count as a level. Dividing by 8 joins close
    // shades: 200 and 207 both become 25.
    if (p[0] > 40) reds.insert(p[0] / 8);
  }
  EXPECT_GE(reds.size(), 2u);
  EXPECT_LE(reds.size(), 5u);
  // The rim, where the surface turns away from the eye, is drawn black.
  bool darkRim = false;
  // The scan crosses the outline at about 89 pixels. The background 0x203040 has a brightness of
  // 48, so it cannot pass for the black rim.
  for (int x = int(kWidth) / 2 + 60; x < int(kWidth) / 2 + 100 && !darkRim; ++x)
    darkRim = Brightness(Pixel(pixels, x, kHeight / 2)) < 10.0f;
  EXPECT_TRUE(darkRim);
}

TEST_F(ShaderPictures, BumpMappedSphereShowsItsBumps) {
  auto* bump = static_cast<CBumpMapEffect*>(list_.AddMaterial()->AddEffect(102, nullptr));
  bump->m_lightIndex = 0;
  // A point light: the point shader maps the normal map with the model's own coordinates
  // (the other shader scrolls a tenth of it).
  scene_.m_lights[0]->m_light.Type = D3DLIGHT_POINT;
  scene_.m_lights[0]->m_light.Position = {-4.0f, 4.0f, -6.0f};
  // A normal map of round bumps, 64 x 64.
  std::vector<std::uint32_t> texels;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Four full waves over 64 texels, so a bump is 16 texels wide in each direction.
      const float u = std::sin(x / 64.0f * 6.2831853f * 4),
                  v = std::sin(y / 64.0f * 6.2831853f * 4);
      D3DXVECTOR3 n(0.6f * u, 0.6f * v, 1.0f);
      D3DXVec3Normalize(&n, &n);
      // Maps -1..1 to 0..255, the form in which the dot product stage reads a vector: 1 becomes
      // 255, and 0 becomes 127 as the half is cut off.
      auto byte = [](float c) { return static_cast<std::uint32_t>((c * 0.5f + 0.5f) * 255.0f); };
      texels.push_back(0xff000000u | byte(n.x) << 16 | byte(n.y) << 8 | byte(n.z));
    }
  const int normals = LoadPicture("bumps.dds", Dds(64, 64, texels));
  ASSERT_GT(normals, 0);
  // The third value is the texture and the fifth the colour operation: the dot product of the
  // normal map with the diffuse colour gives the brightness of each pixel.
  bump->m_shader.m_stages[0] = {1,
                                0,
                                normals,
                                0,
                                D3DTOP_DOTPRODUCT3,
                                D3DTOP_SELECTARG1,
                                D3DTA_TEXTURE,
                                D3DTA_DIFFUSE,
                                D3DTA_TEXTURE,
                                D3DTA_DIFFUSE};
  bump->m_shader.m_lighting = 0;
  const auto pixels = Draw(ColourMaterial(1, 1, 1));
  SavePng("effect_bump.png");
  ASSERT_EQ(bump->m_ready, 1);
  // Along a line across the lit side, the light rises and falls over the bumps.
  int turns = 0;
  float last = -1.0f, trend = 0.0f;
  for (int x = int(kWidth) / 2 - 80; x <= int(kWidth) / 2 + 80; x += 2) {
    const float b = Brightness(Pixel(pixels, x, kHeight / 2 - 10));
    // Steps of 3 or less are treated as noise. The brightnesses 100, 110, 120, 112, 120 give two
    // turns: down at 112 and up again at the last.
    if (last >= 0.0f && std::fabs(b - last) > 3.0f) {
      const float t = b > last ? 1.0f : -1.0f;
      if (trend != 0.0f && t != trend) ++turns;
      trend = t;
    }
    last = b;
  }
  EXPECT_GE(turns, 4);
}

TEST_F(ShaderPictures, FurredSphereGrowsShells) {
  auto* fur = static_cast<CFurGrassEffect*>(list_.AddMaterial()->AddEffect(104, nullptr));
  fur->m_lightIndex = 0;
  // Hair: scattered opaque texels, the rest clear.
  std::vector<std::uint32_t> texels;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 128 * 128; ++i) {
    // A fixed seed with unsigned wrap-around gives the same hair in each run, so the result does
    // not depend on chance.
    seed = seed * 214013u + 2531011u;
    // Uses the upper bits of the generator, and about one texel in three becomes hair.
    const bool hair = ((seed >> 16) & 0x7fff) % 3 == 0;
    texels.push_back(hair ? 0xffc08040u : 0x00000000u);
  }
  const int hair = LoadPicture("hair.dds", Dds(128, 128, texels));
  ASSERT_GT(hair, 0);
  fur->m_shader.m_stages[0] = {1,
                               0,
                               hair,
                               0,
                               D3DTOP_MODULATE,
                               D3DTOP_MODULATE,
                               D3DTA_TEXTURE,
                               D3DTA_DIFFUSE,
                               D3DTA_TEXTURE,
                               D3DTA_DIFFUSE};
  const auto furred = Draw(ColourMaterial(1, 1, 1));
  SavePng("effect_fur.png");
  ASSERT_EQ(fur->m_ready, 1);
  // The shells reach out past the bare sphere's outline.
  const auto background = Pixel(furred, 2, 2);
  int beyond = 0;
  const int cx = kWidth / 2, cy = kHeight / 2;
  for (int y = 0; y < static_cast<int>(kHeight); ++y)
    for (int x = 0; x < static_cast<int>(kWidth); ++x) {
      // On the screen the outline of a sphere of radius r at distance 5 reaches tan(asin(r / 5)) /
      // tan(0.4) of half the picture's height: 0.744 for the bare 1.5 and 0.777 for the outer
      // 1.56.
      const float r = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy));
      // Keeps the greatest distance, cut to whole pixels, at which the picture differs from the
      // background.
      if (r > 0 && Pixel(furred, x, y) != background)
        beyond = std::max(beyond, static_cast<int>(r));
    }
  // The bare sphere (radius 1.5 at distance 5, fov 0.8) spans about 89 pixels of radius;
  // the outer shell (0.06 further out) about 93.
  EXPECT_GT(beyond, 90);
}

}  // namespace
