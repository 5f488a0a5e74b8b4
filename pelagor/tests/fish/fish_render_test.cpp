// A few fish of the generated models and skins drawn on the off-screen device, at two fish
// times, into PNGs in the build tree: each fish covers pixels of its own skin colours, and a
// fish whose skin is missing draws nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_vector.h"
#include "engine/objects/engine_context.h"
#include "tests/fish/fish_test_support.h"
#include "tests/support/offscreen_device.h"
#include "engine/skinning/skinned_mesh.h"
#include "engine/textures/texture_ids.h"
#include "engine/textures/texture_library.h"

namespace {

// Draws real fish models on an off-screen device and judges them by the pixels they leave. The
// fixture publishes the device, AddFish puts loaded fish in school_, DrawFrame renders the school
// and returns the target's bytes, and Covered counts changed pixels around a tank spot. SetUpView
// has to run before DrawFrame, and its transforms must stay on the device, because Covered reads
// them back to find where a spot falls on screen.
constexpr UINT kWidth = 800, kHeight = 600;
// In memory this colour lies as the bytes 30 20 10 FF, blue first. Covered compares against those
// bytes literally, so the two must change together.
constexpr DWORD kBackground = 0xFF102030;

// Unset, the variable gives an empty path, so model names resolve against the current directory.
std::filesystem::path AssetDir() {
  const char* dir = std::getenv("FISH_ASSET_DIR");
  return dir ? dir : "";
}

std::filesystem::path OutDir() {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return dir ? dir : ".";
}

class FishRenderTest : public FishTest {
 protected:
  void SetUp() override {
    FishTest::SetUp();
    device_ = CreateOffscreenDevice(kWidth, kHeight);
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_EQ(device_.result, D3D_OK);
    // The context only borrows the pointer; device_ keeps ownership, so TearDown must clear it
    // before the fixture is destroyed.
    TheEngineContext().device = device_.device.get();
    ASSERT_TRUE(std::filesystem::exists(AssetDir() / "percula.X"))
        << "the generated fish models are not in " << AssetDir();
  }
  void TearDown() override {
    // The fish and their meshes go first, while the context still names a live device.
    school_.clear();
    TheEngineContext().device = nullptr;
    FishTest::TearDown();
  }

  // A fish of a species on its generated model, with its skin loaded.
  CFish& AddFish(int species, bool withSkin = true) {
    FishSpecies* s = SpeciesSlot(species);
    EXPECT_NE(s, nullptr);
    auto fish = MakeFish(s->bodyKind);
    fish->m_species = species;
    fish->m_mesh = std::make_unique<CSkinnedMesh>();
    EXPECT_EQ(fish->m_mesh->Load((AssetDir() / s->meshFile).string().c_str()), S_OK) << s->meshFile;
    // The id is written into the shared species row, so a second fish of the species reuses the
    // texture instead of loading it again.
    if (withSkin && s->textureId <= 0) {
      s->textureId = TheTextureLibrary().Load((AssetDir() / s->skinFile).string().c_str(),
                                              texture_ids::kNoSlotSystem);
      EXPECT_GT(s->textureId, 0) << s->skinFile;
    }
    school_.push_back(std::move(fish));
    // The reference stays valid as school_ grows, because the vector moves the pointers and not
    // the fish.
    return *school_.back();
  }

  // The tank's view: from the front of the box, looking along +z.
  void SetUpView() {
    IDirect3DDevice8* dev = device_.device.get();
    D3DXMATRIX view, proj;
    // The spots at z = 20 are 46 units from the eye. With a 0.75 radian view angle the visible
    // half height there is 46 * tan(0.375), about 18.1, and the half width about 24.1, so x from
    // 21 to 69 and y from -2 to 34 are in view.
    const D3DXVECTOR3 eye(45, 16, -26), at(45, 16, 20), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, 0.75f, static_cast<float>(kWidth) / kHeight, 1.0f, 500.0f);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    dev->SetTransform(D3DTS_WORLD, &world);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0.2f, -0.4f, 0.9f};
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0xFFA0A0A0);
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Without culling, a thin fin shows from both sides, whatever the fish's heading.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The tank's fish material: the diffuse kept, the emissive taken from the scene
    // material's ambient, the ambient a third.
    D3DMATERIAL8 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Emissive = {0.45f, 0.45f, 0.45f, 1};
    material.Ambient = {1.0f / 3, 1.0f / 3, 1.0f / 3, 1};
    dev->SetMaterial(&material);
  }

  // One frame: every fish placed at its spot with its heading, drawn with its skin.
  std::vector<BYTE> DrawFrame(float time, const std::vector<D3DXVECTOR3>& spots) {
    IDirect3DDevice8* dev = device_.device.get();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    dev->BeginScene();
    for (size_t i = 0; i < school_.size(); ++i) {
      CFish& fish = *school_[i];
      // Fish and spots are paired by index, so spots needs at least as many entries as school_.
      fish.m_position = spots[i];
      static constexpr float kHeadings[] = {1.3f, 4.71f, 1.9f, 4.4f, 1.57f, 5.0f, 1.1f, 4.2f};
      fish.m_heading.TurnTo(kHeadings[i % 8]);
      const FishSpecies* s = SpeciesSlot(fish.m_species);
      // A species without a loaded skin binds no texture. Render is still called and must not
      // return a failure code, even when it draws nothing.
      dev->SetTexture(0, s->textureId > 0 ? TheTextureLibrary().GetTexture(s->textureId) : nullptr);
      EXPECT_GE(fish.Render(time), 0);
    }
    dev->EndScene();
    // GetRenderTarget adds a reference to the surface, which the ComPtr gives back on return.
    ComPtr<IDirect3DSurface8> target;
    EXPECT_EQ(dev->GetRenderTarget(target.out()), D3D_OK);
    return ReadSurface(target.get());
  }

  static void Save(const std::vector<BYTE>& pixels, const std::string& name) {
    // The image wraps the caller's buffer without copying it. The copy below detaches it, and
    // RGB32 drops the alpha channel so the PNG is opaque.
    QImage image(pixels.data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32);
    EXPECT_TRUE(image.copy()
                    .convertToFormat(QImage::Format_RGB32)
                    .save(QString::fromStdString((OutDir() / name).string())));
  }

  // Pixels that differ from the background inside a square around a tank spot.
  int Covered(const std::vector<BYTE>& pixels, const D3DXVECTOR3& spot, int half) {
    D3DXMATRIX view, proj, vp;
    device_.device->GetTransform(D3DTS_VIEW, &view);
    device_.device->GetTransform(D3DTS_PROJECTION, &proj);
    D3DXMatrixMultiply(&vp, &view, &proj);
    D3DXVECTOR3 ndc;
    // This transform also divides by w, so x and y arrive in the range -1 to 1 for a visible spot.
    D3DXVec3TransformCoord(&ndc, &spot, &vp);
    const int cx = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
    // Screen rows grow downwards, hence the flipped sign. The spot (45, 25, 20) has ndc.y of about
    // 0.497, giving row 150 in the middle column.
    const int cy = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
    int count = 0;
    // The square is clipped to the image, so a spot near or past an edge never indexes outside the
    // buffer.
    for (int y = std::max(0, cy - half); y < std::min<int>(kHeight, cy + half); ++y) {
      for (int x = std::max(0, cx - half); x < std::min<int>(kWidth, cx + half); ++x) {
        const BYTE* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        if (p[0] != 0x30 || p[1] != 0x20 || p[2] != 0x10) ++count;
      }
    }
    return count;
  }

  OffscreenDevice device_;
  std::vector<std::unique_ptr<CFish>> school_;
};

TEST_F(FishRenderTest, AFewFishOfTheGeneratedModels) {
  // Clownfish, lionfish, triggerfish, angelfish, tang, copperband, wrasse, dragonet.
  const int species[] = {4, 7, 9, 12, 21, 23, 2, 6};
  const std::vector<D3DXVECTOR3> spots = {{25, 25, 20}, {45, 25, 20}, {65, 25, 20}, {25, 15, 20},
                                          {45, 15, 20}, {65, 15, 20}, {32, 6, 20},  {58, 6, 20}};
  // The order of species matches the order of spots, since each fish is appended to school_.
  for (int s : species) AddFish(s);
  SetUpView();
  float time = 0.0f;
  std::vector<std::vector<BYTE>> frames;
  for (int shot = 0; shot < 2; ++shot) {
    // Twelve frames of 0.2 / 30 each bring time to 0.08 at the first shot and 0.16 at the second.
    for (int i = 0; i < 12; ++i) {
      LastFrameDelta() = 1.0f / 30.0f;
      time += 0.2f / 30.0f;
      frames.push_back(DrawFrame(time, spots));
    }
    Save(frames.back(), shot == 0 ? "fish_school_a.png" : "fish_school_b.png");
  }
  // Covered indexes the buffer by width and height, so its size is settled before the loop.
  ASSERT_EQ(frames.back().size(), kWidth * kHeight * 4u);
  for (size_t i = 0; i < spots.size(); ++i) {
    // A half side of 60 gives 14,400 pixels, of which 400 is under three percent, leaving room for
    // pose and heading. The squares do not overlap: the nearest rows are about 149 pixels apart.
    EXPECT_GT(Covered(frames.back(), spots[i], 60), 400) << "species " << species[i];
  }
  // The fins and the body move between the two shots.
  EXPECT_NE(frames[11], frames[23]);
}

TEST_F(FishRenderTest, EveryModelOfTheSpeciesTableCarriesTheFramesTheBodyBends) {
  std::set<std::string> models;
  // The walk begins at slot 2 and ends at the first slot for which SpeciesSlot returns null.
  for (int slot = 2; SpeciesSlot(slot); ++slot) {
    const FishSpecies* s = SpeciesSlot(slot);
    // Species sharing a model are checked once. The set compares case, so two spellings of one
    // name count as two models.
    if (!models.insert(s->meshFile).second) continue;
    CFish& fish = AddFish(slot);
    fish.Setup();
    auto all = [](SkinFrame* const* frames, int n) {
      for (int i = 0; i < n; ++i) {
        if (!frames[i]) return false;
      }
      return true;
    };
    EXPECT_TRUE(all(fish.m_segments, 5)) << s->meshFile;
    EXPECT_TRUE(all(fish.m_finGroup2, 3) && all(fish.m_finGroup3, 3) && all(fish.m_finGroup4, 3))
        << s->meshFile;
    EXPECT_TRUE(all(fish.m_parts, 5)) << s->meshFile;
    EXPECT_TRUE(all(fish.m_eyes, 2)) << s->meshFile;
    EXPECT_TRUE(all(fish.m_tail, 3)) << s->meshFile;
    EXPECT_TRUE(all(fish.m_rightPectoral, 3) && all(fish.m_leftPectoral, 3)) << s->meshFile;
    EXPECT_TRUE(all(fish.m_jaw, 2)) << s->meshFile;
  }
  // Eleven models, one of them under two names ("butterfly.x" and "butterfly.X").
  EXPECT_EQ(models.size(), 12u);
}

TEST_F(FishRenderTest, AFishWithoutItsSkinDrawsNothing) {
  FishSpecies* s = SpeciesSlot(4);
  // The id is cleared in the shared row, and AddFish is told not to load the skin, so DrawFrame
  // finds no texture to bind.
  s->textureId = 0;
  CFish& fish = AddFish(4, false);
  SetUpView();
  LastFrameDelta() = 1.0f / 30.0f;
  const auto pixels = DrawFrame(0.1f, {{45, 17, 20}});
  EXPECT_FALSE(fish.Drawable());
  // Nothing is tolerated here: one changed pixel in the 200 by 200 square fails the test.
  EXPECT_EQ(Covered(pixels, {45, 17, 20}, 100), 0);
}

}  // namespace
