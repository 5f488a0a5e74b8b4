// The generated tank assets as the program reads them: every species' model loads through
// the .X reader as a skinned mesh with the frames the fish body looks up, every species'
// skin loads as a texture, every creature model carries the bones of its scheme; and a
// picture of a few fish, bent as in mid-swim, for a look.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_texture.h"
#include "render/d3dx/d3dx_vector.h"
#include "engine/objects/engine_context.h"
#include "assets/fish_models.h"
#include "assets/fish_skins.h"
#include "saver/tankcore/fish_table.h"
#include "tests/support/offscreen_device.h"
#include "engine/skinning/skinned_mesh.h"
#include "assets/tank_assets.h"

namespace fs = std::filesystem;

namespace {

fs::path Assets(const char* sub) { return fs::path(PELAGOR_ASSETS_DIR) / sub; }

// The pictures the last two tests save go here. With TEST_BINARY_DIR unset, the folder is the
// current directory.
fs::path OutDir() {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return dir ? dir : ".";
}

// Each test gets a fresh device, which device_ owns. TheEngineContext() only borrows the raw
// pointer, so TearDown clears it before device_ is destroyed and no later test finds a dangling
// device.
class TankAssets : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 800, kHeight = 560;
  void SetUp() override {
    device_ = CreateOffscreenDevice(kWidth, kHeight);
    ASSERT_EQ(device_.result, D3D_OK);
    TheEngineContext().device = device_.device.get();
    // Must come before the test bodies, which read file names through SpeciesSlot.
    BuildSpeciesTable();
  }
  void TearDown() override { TheEngineContext().device = nullptr; }

  OffscreenDevice device_;
};

// Counts the frames after f in its sibling list. Neither f itself nor a frame ahead of it is
// counted, so a lone frame gives 0.
int SiblingCount(const SkinFrame* f) {
  int n = 0;
  for (const SkinFrame* s = f->sibling; s; s = s->sibling) ++n;
  return n;
}

// Every bone of every skinned container below a frame names a frame of the model.
void ExpectBonesBound(const SkinFrame* frame, const std::string& file) {
  // Siblings are walked by the loop and children by recursion, so a null firstChild simply ends a
  // branch. A failed ASSERT leaves only the current call; the caller carries on with its next
  // sibling.
  for (; frame; frame = frame->sibling) {
    for (const SkinMeshContainer* c = frame->containers; c; c = c->next) {
      ASSERT_NE(c->skin, nullptr) << file << " " << c->name;
      // A null entry is a bone whose name matched no frame, and the skin's own bone name is
      // printed to identify it.
      for (std::size_t b = 0; b < c->bones.size(); ++b)
        EXPECT_NE(c->bones[b], nullptr) << file << " " << c->skin->GetBoneName(b);
    }
    ExpectBonesBound(frame->firstChild, file);
  }
}

// Checks the structure the drawing code depends on: frames found by name, and meshes hanging
// exactly where they are expected below them.
TEST_F(TankAssets, EverySpeciesModelLoadsWithTheFishFrames) {
  std::set<std::string> checked;
  // Several of the 41 slots share a model file. insert().second is false for a file name seen
  // before, so each spelling is loaded once.
  for (int slot = 2; slot <= 42; ++slot) {
    const std::string file = SpeciesSlot(slot)->meshFile;
    if (!checked.insert(file).second) continue;
    CSkinnedMesh mesh;
    // An ASSERT, because everything after it walks m_rootFrame.
    ASSERT_EQ(mesh.Load((Assets("fish") / file).string().c_str()), S_OK) << file;
    SkinFrame* root = mesh.m_rootFrame;
    for (const std::string& name : pelagor::assets::FishFrameNames())
      EXPECT_NE(CSkinnedMesh::FindFrame(root, name.c_str()), nullptr) << file << " " << name;
    // The parts drawn one by one: each alone under its parent, each holding its meshes.
    for (const char* part : {"_body", "_pr", "_pl"}) {
      // The lookup is asserted before SiblingCount, which follows f->sibling without a null check.
      const SkinFrame* f = CSkinnedMesh::FindFrame(root, part);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(SiblingCount(f), 0) << file << " " << part;
      EXPECT_NE(f->containers, nullptr) << file << " " << part;
    }
    // The eyes and the pelvic fins: a single first child that holds the mesh.
    for (const char* holder : {"l_eye", "r_eye", "_pbr", "_pbl"}) {
      // Here the mesh is one level lower than for the body parts: the holder's own containers are
      // not looked at, only those of its first child.
      const SkinFrame* f = CSkinnedMesh::FindFrame(root, holder);
      ASSERT_NE(f, nullptr);
      ASSERT_NE(f->firstChild, nullptr) << file << " " << holder;
      EXPECT_EQ(SiblingCount(f->firstChild), 0) << file << " " << holder;
      EXPECT_NE(f->firstChild->containers, nullptr) << file << " " << holder;
    }
    ExpectBonesBound(root, file);
  }
  EXPECT_EQ(checked.size(), 12u);  // eleven models, one of them under two spellings
}

TEST_F(TankAssets, EverySpeciesSkinLoadsAsATexture) {
  for (int slot = 2; slot <= 42; ++slot) {
    const std::string file = SpeciesSlot(slot)->skinFile;
    IDirect3DTexture8* texture = nullptr;
    // On success the test owns one reference to the texture, given back by the Release at the end
    // of each pass. All slots are loaded, even where two name the same skin file.
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_.device.get(),
                                         (Assets("fish") / file).string().c_str(), &texture),
              D3D_OK)
        << file;
    // Level 0 is the full-size image, so its size is the one compared with the generator's
    // constants; smaller mip levels would differ.
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, static_cast<UINT>(pelagor::assets::kSkinWidth)) << file;
    EXPECT_EQ(desc.Height, static_cast<UINT>(pelagor::assets::kSkinHeight)) << file;
    texture->Release();
  }
}

TEST_F(TankAssets, CreatureModelsCarryTheBonesOfTheirScheme) {
  // Frames must all be found and absent must all be missing. The second list matters because the
  // binding code tells shapes apart by frame names: a stray "grass" or "purple-tree" frame would
  // select another variant.
  struct Scheme {
    const char* file;
    std::vector<std::string> frames;
    std::vector<std::string> absent;
  };
  // The absent names also pin where a chain ends. In plant.X the second stem has m2b1 and m2b2, so
  // finding m2b3 would mean a stem longer than the scheme. An empty list, as for clam.X, checks
  // nothing.
  const Scheme schemes[] = {
      {"kupus.X", {"b1", "b2", "b3", "b4", "b5"}, {"w1", "purple-tree", "algae", "grass"}},
      {"kupus_worm.X",
       {"w1", "w2", "w3", "w4", "w5", "p1", "p2", "p3", "p4", "p5", "p6", "q1", "q2", "q3", "q4",
        "q5", "q6"},
       {"b1"}},
      {"kupus_spined.X",
       {"s1", "s2", "s3", "s4", "d1", "d2", "d3", "d4", "d5", "d6"},
       {"b1", "w1"}},
      {"purple_tree.X", {"purple-tree", "b1", "b2", "b3", "b4", "b5", "b6", "b7"}, {"algae"}},
      {"algae.X", {"algae", "b1", "b2", "b3", "b4", "b5", "b6", "b7"}, {"purple-tree"}},
      {"grass.X", {"grass", "b1", "b2", "b3", "b4", "b5"}, {"b6"}},
      {"mushroom.X", {"mushroom", "b1", "b2", "b3", "b4", "b5"}, {"grass"}},
      {"plant.X",
       {"m1b1", "m1b2", "m1b3", "m1b4", "m2b1", "m2b2", "m3b1", "m3b2", "m3b3", "m3b4"},
       {"m2b3"}},
      {"clam.X", {"front", "back"}, {}},
  };
  for (const Scheme& s : schemes) {
    CSkinnedMesh mesh;
    ASSERT_EQ(mesh.Load((Assets("creatures") / s.file).string().c_str()), S_OK) << s.file;
    for (const std::string& f : s.frames)
      EXPECT_NE(CSkinnedMesh::FindFrame(mesh.m_rootFrame, f.c_str()), nullptr)
          << s.file << " " << f;
    for (const std::string& f : s.absent)
      EXPECT_EQ(CSkinnedMesh::FindFrame(mesh.m_rootFrame, f.c_str()), nullptr)
          << s.file << " " << f;
    // Finding frames by name does not show that the skin uses them, so the bone links are checked
    // separately.
    ExpectBonesBound(mesh.m_rootFrame, s.file);
  }
}

TEST_F(TankAssets, WritingIntoAFolderThatCannotBeMadeFails) {
  // The process id keeps test runs going on at the same time from sharing, and deleting, each
  // other's folder.
  const fs::path dir = fs::path(testing::TempDir()) / ("tank_assets_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A regular file stands where the target folder should be, so no directory can be created there.
  // Its stream closes at the end of the inner block, before WriteTankAssets runs.
  const fs::path blocker = dir / "file";
  { std::ofstream(blocker) << "x"; }
  std::string error;
  EXPECT_FALSE(pelagor::assets::WriteTankAssets(blocker, &error));
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

// One fish of every model, each with a skin of its species, bent as in mid-swim, seen a
// little from above.
TEST_F(TankAssets, FishPicture) {
  IDirect3DDevice8* dev = device_.device.get();
  D3DXMATRIX view, proj;
  const D3DXVECTOR3 eye{0, 380, -1100}, at{0, 0, 0}, up{0, 1, 0};
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  // The cast matters: 800 / 560 in integers is 1, while the picture needs about 1.43. At the eye's
  // distance of about 1164 the view reaches some 800 units to each side, enough for fish centres
  // from -480 to 480.
  D3DXMatrixPerspectiveFovLH(&proj, 0.9f, float(kWidth) / kHeight, 10.0f, 5000.0f);
  dev->SetTransform(D3DTS_VIEW, &view);
  dev->SetTransform(D3DTS_PROJECTION, &proj);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  // A directional light's vector is the way the light travels: down and away from the viewer, so
  // the sides facing the camera are lit.
  light.Direction = {0.3f, -0.6f, 0.8f};
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_AMBIENT, 0xFF606060);
  dev->SetRenderState(D3DRS_ZENABLE, TRUE);
  // This background is what the check at the end compares against as {0x10, 0x30, 0x50}; change
  // both together.
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF103050, 1.0f, 0);
  dev->BeginScene();
  // One species of each model file, in the picture's reading order.
  const int shownSlots[] = {2, 4, 5, 6, 7, 9, 11, 14, 16, 23, 27, 37};
  // Sized once and never resized, because frames keep pointers into it. The five matrices are
  // rewritten for each fish, which works because each mesh is updated, drawn and destroyed within
  // its own pass.
  std::vector<D3DXMATRIX> bends(5);
  std::vector<POINT> centres;
  for (int i = 0; i < 12; ++i) {
    const FishSpecies& sp = *SpeciesSlot(shownSlots[i]);
    CSkinnedMesh mesh;
    ASSERT_EQ(mesh.Load((Assets("fish") / sp.meshFile).string().c_str()), S_OK);
    IDirect3DTexture8* skin = nullptr;
    ASSERT_EQ(
        D3DXCreateTextureFromFileA(dev, (Assets("fish") / sp.skinFile).string().c_str(), &skin),
        D3D_OK);
    // Bends about the vertical axis of the skeleton, growing towards the tail.
    const float bend = (i % 2 ? -0.5f : 0.6f);
    // The angle is bend * 0.12 * (k + 1). With bend 0.6 it runs from 0.072 radians at b2 to 0.36
    // at p1_mid; odd fish bend the other way, from -0.06 to -0.30.
    const char* chain[] = {"b2", "b3", "b4", "b5", "p1_mid"};
    for (int k = 0; k < 5; ++k) {
      D3DXMatrixRotationY(&bends[k], bend * 0.12f * (k + 1));
      // A model without one of these frames is drawn with that joint unbent instead of failing the
      // test.
      if (SkinFrame* f = CSkinnedMesh::FindFrame(mesh.m_rootFrame, chain[k]))
        f->control = &bends[k];
    }
    // Model space has z up and the fish heading along -x; the picture's y is up.
    const float x = -480.0f + 320.0f * (i % 4), y = 260.0f - 260.0f * (i / 4);
    D3DXMATRIX upright, turn, place, world;
    // A quarter turn back about x takes model z to y, which stands the fish upright.
    D3DXMatrixRotationX(&upright, -1.5707964f);
    D3DXMatrixRotationY(&turn, 0.5f * bend);
    // Four columns 320 apart and three rows 260 apart. Fish 5 is in column 1, row 1: x = -480 +
    // 320 = -160 and y = 260 - 260 = 0.
    D3DXMatrixTranslation(&place, x, y, 0);
    // Vectors are rows here, so the left factor acts first: stand up, turn, then move. Moving
    // before turning would swing the fish around the scene's origin instead of its own middle.
    D3DXMatrixMultiply(&world, &upright, &turn);
    D3DXMatrixMultiply(&world, &world, &place);
    // The bend pointers are already set, and the frames are updated with the world matrix before
    // the draw that uses them.
    mesh.UpdateFrames(mesh.m_rootFrame, world);
    dev->SetTexture(0, skin);
    EXPECT_EQ(mesh.DrawFrames(mesh.m_rootFrame, nullptr, 1, 0), S_OK);
    // The device holds its own reference to a bound texture, so it is unbound before the test
    // gives up its reference.
    dev->SetTexture(0, nullptr);
    skin->Release();
    // Where the fish's middle lands on the picture.
    D3DXVECTOR3 centre{x, y, 0}, screen;
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &view, &proj);
    // TransformCoord divides by w, giving -1 to 1 on both axes. The mapping to pixels flips y,
    // since rows count downwards. Fish 5 at (-160, 0) has x of about -0.2 and lands near column
    // 320, row 280.
    D3DXVec3TransformCoord(&screen, &centre, &vp);
    centres.push_back({static_cast<LONG>((screen.x * 0.5f + 0.5f) * kWidth),
                       static_cast<LONG>((0.5f - screen.y * 0.5f) * kHeight)});
  }
  dev->EndScene();
  ComPtr<IDirect3DSurface8> target;
  ASSERT_EQ(dev->GetRenderTarget(target.out()), D3D_OK);
  std::vector<BYTE> px = ReadSurface(target.get());
  // 800 * 560 * 4 = 1,792,000 bytes. QImage reads px in place without copying, so a shorter buffer
  // would be read past its end, and px must outlive image.
  ASSERT_EQ(px.size(), std::size_t{kWidth} * kHeight * 4);
  QImage image(px.data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32);
  EXPECT_TRUE(image.copy()
                  .convertToFormat(QImage::Format_RGB32)
                  .save(QString::fromStdString((OutDir() / "tank_fish_models.png").string())));
  // Each fish covers its middle.
  for (const POINT& c : centres)
    EXPECT_FALSE(Near(PixelOf(target.get(), c.x, c.y), {0x10, 0x30, 0x50, 0xff}, 6))
        << "no fish at " << c.x << "," << c.y;
}

// Every creature model at rest, in a row of three by three.
TEST_F(TankAssets, CreaturePicture) {
  // Only loading, drawing and saving are checked here; unlike the fish picture, no pixel is
  // compared.
  IDirect3DDevice8* dev = device_.device.get();
  D3DXMATRIX view, proj;
  const D3DXVECTOR3 eye{0, 40, -120}, at{0, 8, 0}, up{0, 1, 0};
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&proj, 0.9f, float(kWidth) / kHeight, 1.0f, 1000.0f);
  dev->SetTransform(D3DTS_VIEW, &view);
  dev->SetTransform(D3DTS_PROJECTION, &proj);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Direction = {0.3f, -0.6f, 0.8f};
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_AMBIENT, 0xFF505050);
  dev->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF103050, 1.0f, 0);
  dev->BeginScene();
  const char* files[] = {"kupus.X", "kupus_worm.X", "kupus_spined.X", "purple_tree.X", "algae.X",
                         "grass.X", "mushroom.X",   "plant.X",        "clam.X"};
  int i = 0;
  for (const char* file : files) {
    CSkinnedMesh mesh;
    ASSERT_EQ(mesh.Load((Assets("creatures") / file).string().c_str()), S_OK) << file;
    D3DXMATRIX world;
    // Five columns 30 apart, then the next row 40 lower. Model 6 is in column 1, row 1: x = -30
    // and y = -10.
    D3DXMatrixTranslation(&world, -60.0f + 30.0f * (i % 5), 30.0f - 40.0f * (i / 5), 0);
    ++i;
    // The loaded model is centred on its bounds; its rest pose as written.
    mesh.UpdateFrames(mesh.m_rootFrame, world);
    EXPECT_EQ(mesh.DrawFrames(mesh.m_rootFrame, nullptr, 1, 1), S_OK) << file;
  }
  dev->EndScene();
  ComPtr<IDirect3DSurface8> target;
  ASSERT_EQ(dev->GetRenderTarget(target.out()), D3D_OK);
  // The surface is read after EndScene, when the drawing of the whole scene has been submitted.
  std::vector<BYTE> px = ReadSurface(target.get());
  ASSERT_EQ(px.size(), std::size_t{kWidth} * kHeight * 4);
  QImage image(px.data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32);
  EXPECT_TRUE(image.copy()
                  .convertToFormat(QImage::Format_RGB32)
                  .save(QString::fromStdString((OutDir() / "tank_creature_models.png").string())));
}

}  // namespace
