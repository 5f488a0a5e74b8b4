// Pictures of a tank scene drawn by the engine through the aquarium object: sand with a
// caustic layer, plants, a back wall, water fog and a school of generated fish, from scene
// cameras 0 and 1 at two times. Saved as PNG files in the build tree for a person to look
// at; each test also checks a few pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/objects/camera.h"
#include "saver/creatures/creature_kinds.h"
#include "render/d3dx/mesh/d3dx_shapes.h"
#include "engine/objects/engine_context.h"
#include "saver/tankcore/fish_table.h"
#include "engine/scene/frame.h"
#include "engine/kinds/kind_factory.h"
#include "engine/objects/light.h"
#include "engine/materials/material.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "tests/support/offscreen_device.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "saver/tank/tank_key_actions.h"
#include "tests/tank/tank_test_support.h"
#include "engine/scenefile/scene_file.h"
#include "engine/textures/texture_library.h"

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;

D3DMATERIAL8 Colour(float r, float g, float b) {
  D3DMATERIAL8 m{};
  m.Diffuse = {r, g, b, 1.0f};
  m.Ambient = m.Diffuse;
  m.Power = 10.0f;
  return m;
}

std::filesystem::path GeneratedAquariumFolder() {
  const char* assets = std::getenv("TANK_ASSETS_DIR");
  return std::filesystem::path(assets ? assets : "").parent_path() / "aquarium";
}

class TankPictureTest : public TankWorld {
 protected:
  void SetUp() override {
    InstallAquariumTank();
    const AquariumTankHooks installed = TheTankHooks();
    TankWorld::SetUp();
    TheTankHooks().make_fish = installed.make_fish;
    TheTankHooks().load_skin = installed.load_skin;
    const char* assets = std::getenv("TANK_ASSETS_DIR");
    assetsDir_ = assets ? assets : "";
    TheTankHooks().fish_data_folder = [this] { return assetsDir_; };
    variant = 1;  // fish positions in tank units

    device_ = CreateOffscreenDevice(kWidth, kHeight);
    ASSERT_EQ(device_.result, D3D_OK);
    dev_ = device_.device.get();
    TheEngineContext().device = dev_;
    TheTextureLibrary().SetDevice(dev_);
    ConnectSceneMaterials();
    TheSceneHooks().create_kind = CreateSceneKind;
    // The aquarium edition: a material's ambient is its emissive colour.
    TheMaterialHooks().aquarium_edition = [] { return true; };
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("tank_picture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    TankWorld::TearDown();
    scene_.reset();
    TheCurrentScene() = nullptr;
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    ReleaseSceneQuad();
    TheEngineContext().device = nullptr;
    TheSceneHooks() = SceneEngineHooks{};
    TheMaterialHooks().aquarium_edition = [] { return false; };
    std::filesystem::remove_all(dir_);
  }

  // A caustic pattern: bright wavy cells on black.
  std::string WriteCausticTexture() {
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const float u = x / 128.0f * 6.2831853f, v = y / 128.0f * 6.2831853f;
        const float w =
            std::fabs(std::sin(2 * u + std::sin(3 * v)) * std::sin(2 * v + std::sin(2 * u)));
        const int c = static_cast<int>(255.0f * std::pow(1.0f - w, 6.0f));
        image.setPixel(x, y, qRgb(c, c, c));
      }
    const std::string path = (dir_ / "caustic.png").string();
    image.save(QString::fromStdString(path));
    return path;
  }

  int AddMesh(ID3DXMesh* shape, const D3DMATERIAL8& material, float x, float y, float z,
              int materialId = 0) {
    ID3DXMesh* model = nullptr;
    shape->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, dev_, &model);
    shape->Release();
    BYTE* data = nullptr;
    if (model && SUCCEEDED(model->LockVertexBuffer(0, &data))) {
      for (DWORD v = 0; v < model->GetNumVertices(); ++v) {
        float* p = reinterpret_cast<float*>(data + v * 32);
        p[6] = (p[0] + x) / 30.0f;  // planar coordinates for the caustic pattern
        p[7] = (p[2] + z) / 30.0f;
      }
      model->UnlockVertexBuffer();
    }
    auto mesh = std::make_unique<CMeshObject>("Shape");
    mesh->TakeLoadedMesh(model, &material, {""});
    for (int i = 0; i < CScene::kMaxObjects; ++i) {
      auto& slot = scene_->m_objects[static_cast<std::size_t>(i)];
      if (slot) continue;
      slot = std::make_unique<CObj>();
      slot->m_mesh = std::move(mesh);
      slot->m_transform.SetPosition(x, y, z);
      if (materialId) {
        slot->Binding().m_materialId = materialId;
        slot->Binding().m_materialFlag = 1;
      }
      slot->ComputeTreeBounds();
      return i;
    }
    return -1;
  }

  // The caustic light: a material "caust" whose first layer adds the pattern, lit by the
  // emissive colour the tank gives it; and the other caustic names of tank modes 1 and 2.
  int CausticMaterial(const std::string& texturePath) {
    CMaterialList& list = MaterialListOf(*scene_);
    CMaterial* m = list.PutMaterial(2);
    m->SetName("caust");
    auto* caustic = static_cast<CTextureShader*>(m->AddEffect(101, nullptr));
    caustic->m_stages[0].enabled = 1;
    caustic->m_stages[0].texture = TheTextureLibrary().Load(texturePath.c_str(), -1);
    caustic->m_alphaBlend = 1;
    caustic->m_srcBlend = D3DBLEND_ONE;
    caustic->m_destBlend = D3DBLEND_ONE;
    caustic->m_depthWrite = 0;
    caustic->m_keyed.m_state = 1;
    for (const char* name : {"tcaust1", "tcaust2", "caust2", "caust3"}) {
      CMaterial* other = list.AddMaterial();
      other->SetName(name);
      other->AddEffect(101, nullptr);
    }
    return 2;
  }

  void BuildScene() {
    scene_ = std::make_unique<CScene>();
    TheCurrentScene() = scene_.get();
    CScene& s = *scene_;
    s.m_background = {0.05f, 0.2f, 0.35f, 1.0f};
    s.m_fogOn = 1;
    s.m_fogColor = {82 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1.0f};
    s.m_fogStart = 40.0f;  // the scene's own fog, nearer than the fish's
    s.m_fogEnd = 320.0f;
    for (int c : {0, 1}) {
      s.AddCamera(c);
      CCamera& cam = *s.m_cameras[static_cast<std::size_t>(c)];
      cam.SetProjection(0.8f, static_cast<float>(kWidth) / kHeight, 1.0f, 2000.0f);
    }
    s.m_cameras[0]->SetPosition(45.0f, 26.0f, -75.0f);
    s.m_cameras[0]->SetOrientation(0.0f, -0.15f, 1.0f, 0.0f, 1.0f, 0.0f);
    s.m_cameras[1]->SetPosition(-25.0f, 35.0f, -45.0f);
    s.m_cameras[1]->SetOrientation(0.8f, -0.25f, 1.0f, 0.0f, 1.0f, 0.0f);
    // The first light, which the tank colours (a hundred times the light colour): a point
    // light high above the tank, whose fall-off brings that back to about the colour.
    const int light = s.AddLight(D3DLIGHT_POINT, 0);
    s.m_lights[static_cast<std::size_t>(light)]->SetPosition(45.0f, 600.0f, -280.0f);

    const int caust = CausticMaterial(WriteCausticTexture());
    ID3DXMesh* shape = nullptr;
    D3DXCreateBox(dev_, 220.0f, 2.0f, 240.0f, &shape);
    AddMesh(shape, Colour(0.5f, 0.42f, 0.28f), 45.0f, -2.0f, 0.0f);  // sand
    D3DXCreateBox(dev_, 220.0f, 0.1f, 240.0f, &shape);
    AddMesh(shape, Colour(1.0f, 1.0f, 1.0f), 45.0f, -0.9f, 0.0f, caust);  // light on the sand
    D3DXCreateBox(dev_, 200.0f, 90.0f, 2.0f, &shape);
    AddMesh(shape, Colour(0.15f, 0.35f, 0.45f), 45.0f, 30.0f, 75.0f);  // back wall
    // Plants: tall thin leaves standing on the sand.
    const float plants[][3] = {{5, 0, 55},  {12, 0, 60}, {20, 0, 52}, {70, 0, 58},
                               {78, 0, 50}, {86, 0, 62}, {40, 0, 66}, {55, 0, 64}};
    int k = 0;
    for (const auto& p : plants) {
      for (int leaf = 0; leaf < 3; ++leaf) {
        const float height = 18.0f + 7.0f * ((k * 7 + leaf * 3) % 5);
        D3DXCreateCylinder(dev_, 1.2f, 0.2f, height, 6, 3, &shape);
        const int slot = AddMesh(shape, Colour(0.15f, 0.55f + 0.08f * leaf, 0.2f),
                                 p[0] + leaf * 2.5f - 2.5f, height / 2, p[2] + leaf);
        // Cylinders run along z: stand them up, leaning a little.
        scene_->m_objects[static_cast<std::size_t>(slot)]->m_transform.SetOrientation(
            0.0f, 1.0f, 0.0f, 0.1f * (leaf - 1), 0.0f, -1.0f);
      }
      ++k;
    }
    aquarium_ = s.CreateObject(CAquariumObject::kType, 0);
    ASSERT_GE(aquarium_, 0);
    // The aquarium object's own colours are the material the fish are drawn with.
    CFrame& tankFrame = *s.m_objects[static_cast<std::size_t>(aquarium_)];
    tankFrame.m_ownedMaterialColors = std::make_shared<CMaterialColors>();
    tankFrame.m_ownedMaterialColors->SetColor(0.55f, 0.55f, 0.55f, 1.0f);
    tankFrame.m_ownedMaterialColors->SetEmissive(0.5f, 0.5f, 0.5f, 1.0f);
    tankFrame.Binding().m_materialColors = tankFrame.m_ownedMaterialColors.get();
  }

  void DrawFrame(float dt) {
    this->dt = dt;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                PackSceneColor(scene_->m_background) | 0xff000000u, 1.0f, 0);
    ASSERT_EQ(dev_->BeginScene(), D3D_OK);
    scene_->StepFrame();
    scene_->Render(-1, 0, 0);
    dev_->EndScene();
    if (g_tankState.hold == 2) g_tankState.hold = 0;  // the frame road's part
  }

  std::vector<BYTE> SavePng(const std::string& name) {
    IDirect3DSurface8* rt = nullptr;
    dev_->GetRenderTarget(&rt);
    UINT w = 0, h = 0;
    std::vector<BYTE> pixels = ReadSurface(rt, &w, &h);
    rt->Release();
    QImage image(pixels.data(), static_cast<int>(w), static_cast<int>(h), static_cast<int>(w) * 4,
                 QImage::Format_ARGB32);
    const char* dir = std::getenv("TEST_BINARY_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/" + name;
    EXPECT_TRUE(
        image.copy().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path)));
    return pixels;
  }

  void LoadGeneratedAquarium() {
    const std::filesystem::path file = GeneratedAquariumFolder() / "aquarium.X2";
    ASSERT_TRUE(std::filesystem::exists(file)) << "the generated aquarium scene is missing: " << file;
    TheTankHooks().all_species = [] { return true; };
    RegisterCreatureKinds();  // the scene's plants and creatures
    scene_ = std::make_unique<CScene>();
    scene_->NewScene();
    TheCurrentScene() = scene_.get();
    ASSERT_EQ(scene_file::LoadFromFile(*scene_, file.string().c_str()), 1);
  }

  OffscreenDevice device_;
  IDirect3DDevice8* dev_ = nullptr;
  std::unique_ptr<CScene> scene_;
  std::filesystem::path dir_;
  std::string assetsDir_;
  int aquarium_ = -1;
};

TEST_F(TankPictureTest, TheTankFromCamerasZeroAndOneAtTwoTimes) {
  ASSERT_TRUE(!assetsDir_.empty() && std::filesystem::exists(std::filesystem::path(assetsDir_) / "tang.X"))
      << "the generated fish models are not in the build tree";
  LcgTankRandom random(1);
  ScopedTankRandom scoped(random);
  for (int& f : g_tankOptions.fish) f = 0;
  const int species[] = {2, 4, 5, 7, 8, 11, 16, 23, 28, 41, 20, 13, 26};
  for (int i = 0; i < TankOptions::kFishSlots; ++i) g_tankOptions.fish[i] = species[i];
  g_tankOptions.presets[1].fogLevel = 0.5f;
  BuildScene();
  for (int camera : {0, 1}) {
    scene_->m_currentCamera = camera;
    for (int frame = 0; frame < 40; ++frame) DrawFrame(0.04f);
    const std::vector<BYTE> first = SavePng("tank_camera" + std::to_string(camera) + "_a.png");
    for (int frame = 0; frame < 150; ++frame) DrawFrame(0.04f);
    const std::vector<BYTE> later = SavePng("tank_camera" + std::to_string(camera) + "_b.png");
    ASSERT_EQ(first.size(), later.size());
    ASSERT_EQ(first.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    // The fish moved between the two times (the scene itself stands still).
    int moved = 0;
    for (size_t i = 0; i < first.size(); i += 4)
      moved += std::abs(first[i + 2] - later[i + 2]) + std::abs(first[i] - later[i]) > 60;
    EXPECT_GT(moved, 200) << camera;
    // The sand near the bottom: sandy, and the caustic pattern lights it unevenly. A fish
    // may swim across the row, so the sand need not show in every pixel of it.
    int low = 255, high = 0, sandy = 0;
    for (UINT x = 0; x < kWidth; ++x) {
      const BYTE* p = &later[(static_cast<size_t>(kHeight - 20) * kWidth + x) * 4];
      sandy += p[2] > p[0];  // red above blue
      low = std::min<int>(low, p[1]);
      high = std::max<int>(high, p[1]);
    }
    EXPECT_GT(sandy, static_cast<int>(kWidth) * 9 / 10) << camera;
    EXPECT_GT(high - low, 30) << camera;
  }
  ASSERT_NE(TheCurrentTank(), nullptr);
  EXPECT_EQ(TheCurrentTank()->m_fishCount, TankOptions::kFishSlots);
}

// The generated aquarium scene with every species of slots 2 to 29 (the all-species switch).
TEST_F(TankPictureTest, TheGeneratedAquariumSceneFromCamerasZeroAndOne) {
  LcgTankRandom random(1);
  ScopedTankRandom scoped(random);
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedAquarium());
  for (int camera : {0, 1}) {
    scene_->m_currentCamera = camera;
    for (int frame = 0; frame < 60; ++frame) DrawFrame(0.04f);
    const std::vector<BYTE> first =
        SavePng("tank_aquarium_camera" + std::to_string(camera) + "_a.png");
    for (int frame = 0; frame < 200; ++frame) DrawFrame(0.04f);
    const std::vector<BYTE> later =
        SavePng("tank_aquarium_camera" + std::to_string(camera) + "_b.png");
    ASSERT_EQ(first.size(), later.size());
    int moved = 0;
    for (size_t i = 0; i < first.size(); i += 4)
      moved += std::abs(first[i + 2] - later[i + 2]) + std::abs(first[i] - later[i]) > 60;
    EXPECT_GT(moved, 200) << camera;
  }
  CAquariumTank* tank = TheCurrentTank();
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->m_fishCount, 28);
  EXPECT_GT(tank->m_fogObject, 1);
  EXPECT_GT(tank->m_blackObject, 0);
  EXPECT_NE(tank->m_caustic[0], nullptr);
}

// The samples a frame of the generated aquarium draws when only the object of one file is
// shown (every other object hidden for that frame), and the pixels that differ from the
// background then.
struct Alone {
  GLuint64 samples = 0;
  long pixels = 0;
};

// The fade overlay drawn while it is clear, or the sand bed's faces turned away from the
// camera, would each shade much of the screen for nothing: the overlay draws no sample, and
// the sand about one sample a pixel it covers.
TEST_F(TankPictureTest, TheClearFadeOverlayAndTheSandsHiddenFacesDrawNothing) {
  LcgTankRandom random(1);
  ScopedTankRandom scoped(random);
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedAquarium());
  scene_->m_currentCamera = 0;
  for (int frame = 0; frame < 20; ++frame) DrawFrame(0.04f);
  ASSERT_NE(TheCurrentTank(), nullptr);
  ASSERT_EQ(g_tankState.fadeLevel, 0.0f);
  auto alone = [this](const std::string& file) {
    std::vector<int> passes;
    bool found = false;
    for (auto& o : scene_->m_objects) {
      if (!o) continue;
      const std::string name = o->m_transform.Name();
      const bool shown = name.size() >= file.size() &&
                         name.compare(name.size() - file.size(), file.size(), file) == 0;
      found |= shown;
      passes.push_back(o->m_renderPass);
      if (!shown) o->m_renderPass = -1;
    }
    EXPECT_TRUE(found) << file;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    DrawFrame(0.04f);
    glEndQuery(GL_SAMPLES_PASSED);
    Alone a;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &a.samples);
    glDeleteQueries(1, &query);
    std::size_t i = 0;
    for (auto& o : scene_->m_objects)
      if (o) o->m_renderPass = passes[i++];
    IDirect3DSurface8* rt = nullptr;
    dev_->GetRenderTarget(&rt);
    const std::vector<BYTE> pixels = ReadSurface(rt, nullptr, nullptr);
    rt->Release();
    const D3DCOLOR background = PackSceneColor(scene_->m_background);
    for (std::size_t p = 0; p + 3 < pixels.size(); p += 4) {
      const D3DCOLOR c = 0xff000000u | pixels[p + 2] << 16 | pixels[p + 1] << 8 | pixels[p];
      a.pixels += c != (background | 0xff000000u);
    }
    return a;
  };
  const Alone overlay = alone("black.X");
  EXPECT_EQ(overlay.samples, 0u);
  EXPECT_EQ(overlay.pixels, 0);
  const Alone sand = alone("sand.X");
  EXPECT_GT(sand.pixels, static_cast<long>(kWidth * kHeight / 5));
  EXPECT_LT(static_cast<double>(sand.samples), 1.05 * static_cast<double>(sand.pixels));
}

// How much of the help picture a frame shows in the middle of the screen: the correlation of
// the frame's brightness with the picture's where the first help panel (30 x 15, 21 in front
// of the camera, facing it) lies, over the middle half of the screen in both directions.
double HelpPictureMatch(const std::vector<BYTE>& frame, const std::vector<unsigned char>& dds,
                        const CCamera& camera) {
  const double halfHigh = 21.0 * std::tan(camera.m_fieldOfView / 2.0);
  const double halfWide = halfHigh * camera.m_aspect;
  const int pw = 1024, ph = 512;
  double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (UINT y = kHeight / 4; y < kHeight * 3 / 4; ++y)
    for (UINT x = kWidth / 4; x < kWidth * 3 / 4; ++x) {
      const double cx = (2.0 * (x + 0.5) / kWidth - 1.0) * halfWide;
      const double cy = (1.0 - 2.0 * (y + 0.5) / kHeight) * halfHigh;
      const int u = static_cast<int>((cx / 30.0 + 0.5) * pw), v = static_cast<int>((0.5 - cy / 15.0) * ph);
      if (u < 0 || u >= pw || v < 0 || v >= ph) continue;
      const unsigned char* t = &dds[128 + (static_cast<size_t>(v) * pw + u) * 4];
      const BYTE* f = &frame[(static_cast<size_t>(y) * kWidth + x) * 4];
      const double a = f[0] + f[1] + f[2], b = t[0] + t[1] + t[2];
      n += 1;
      sa += a;
      sb += b;
      saa += a * a;
      sbb += b * b;
      sab += a * b;
    }
  const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return va > 0 && vb > 0 ? (sab - sa * sb / n) / std::sqrt(va * vb) : 0.0;
}

// F1 brings the help screen to the middle of the screen in front of the tank, whichever
// camera draws it; F1 again takes it away.
TEST_F(TankPictureTest, TheHelpScreenShowsInTheMiddleAndHidesAgain) {
  std::ifstream in(GeneratedAquariumFolder() / "help.dds", std::ios::binary);
  const std::vector<unsigned char> dds((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  ASSERT_EQ(dds.size(), 128u + 1024u * 512u * 4u);
  LcgTankRandom random(1);
  ScopedTankRandom scoped(random);
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedAquarium());
  for (int camera : {0, 1}) {
    scene_->m_currentCamera = camera;
    for (int frame = 0; frame < 20; ++frame) DrawFrame(0.04f);
    const CCamera& cam = *scene_->m_cameras[static_cast<std::size_t>(camera)];
    const std::string name = "tank_help_camera" + std::to_string(camera);
    EXPECT_LT(HelpPictureMatch(SavePng(name + "_before.png"), dds, cam), 0.3) << camera;
    SaverToggleHelp();
    for (int frame = 0; frame < 4; ++frame) DrawFrame(0.04f);
    SavePng(name + "_opening.png");
    for (int frame = 0; frame < 26; ++frame) DrawFrame(0.04f);
    EXPECT_GT(HelpPictureMatch(SavePng(name + "_shown.png"), dds, cam), 0.5) << camera;
    SaverToggleHelp();
    for (int frame = 0; frame < 30; ++frame) DrawFrame(0.04f);
    EXPECT_LT(HelpPictureMatch(SavePng(name + "_hidden.png"), dds, cam), 0.3) << camera;
  }
}

}  // namespace
