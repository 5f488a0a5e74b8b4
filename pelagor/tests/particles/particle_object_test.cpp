// The particle object kind on the off-screen device: creation in a scene, the pre-run, the
// per-row step and draw, the pick box, the saved image and a picture of a running emitter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/storage/chunk_container.h"
#include "engine/objects/engine_context.h"
#include "engine/particles/particle_hooks.h"
#include "engine/particles/particle_kind.h"
#include "engine/particles/particle_object.h"
#include "platform/crt_rand.h"
#include "engine/objects/record_bytes.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "tests/scene/scene_test_support.h"
#include "engine/scene/timeline_clock.h"

namespace {

// Runs the particle object inside a scene on a test device and checks the result in system state,
// device state and pixels. The kind is registered first, then Create asks the scene for an object
// by type code and keeps the owning CObj in object_, so a test can reach both the owner and the
// particle object. Some tests call Render directly with a chosen row to control when the emitter
// steps, while others draw whole frames through the scene. The scene owns what Create returns and
// goes away before the base fixture is torn down.
class ParticleObjectTest : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    RegisterParticleKind();
    scene_ = std::make_unique<CScene>();
    scene_->NewScene();
    TheCurrentScene() = scene_.get();
  }
  void TearDown() override {
    // The scene goes first because its objects hold device meshes and buffers, and the base
    // fixture's teardown follows.
    scene_.reset();
    SceneDeviceTest::TearDown();
  }
  CParticleObject* Create() {
    const int slot = scene_->CreateObject(CParticleObject::kTypeCode, -1);
    EXPECT_GE(slot, 0);
    // The expectation above does not stop the function, so a failed creation returns null here and
    // callers assert on the pointer before using it.
    if (slot < 0) return nullptr;
    object_ = scene_->m_objects[static_cast<std::size_t>(slot)].get();
    return static_cast<CParticleObject*>(object_->m_sceneObject->GetObject());
  }

  MessageLog messages_;
  std::unique_ptr<CScene> scene_;
  CObj* object_ = nullptr;
};

TEST_F(ParticleObjectTest, CreatedInASceneWithItsPickBoxAndACloud151StepsOld) {
  // The seed is set right before creation so that the pre-run draws the same random numbers as the
  // reference, which reseeds below.
  crt::srand(1);
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  EXPECT_EQ(o->GetType(), 103);
  EXPECT_STREQ(object_->Caption(), "Particle System");
  ASSERT_TRUE(object_->m_mesh);
  EXPECT_STREQ(object_->m_mesh->Name(), "Settings");
  EXPECT_EQ(object_->m_mesh->m_visible, 0);
  EXPECT_EQ(object_->m_mesh->m_subsetCount, 1u);
  EXPECT_TRUE(object_->m_mesh->m_deviceMesh);
  EXPECT_FLOAT_EQ(object_->m_mesh->m_bounds.size.x, 2.0f);
  EXPECT_FLOAT_EQ(object_->m_mesh->m_bounds.size.y, 1.0f);
  EXPECT_EQ(o->System().Owner(), object_);
  EXPECT_TRUE(messages_.texts.empty());

  // A fresh emitter on the same place, stepped 151 times by 0.02 (and once by the scene's
  // zero first frame step), holds the same cloud.
  crt::srand(1);
  CParticleSystem reference;
  reference.SetOwner(object_);
  dev_->SetTransform(D3DTS_WORLD, &object_->m_combined);
  for (int i = 0; i < 151; ++i) reference.Step(0.02f);
  // A zero step still matters: m_liveCount counts the survivors of a step's update, so particles
  // born in the last 0.02 step are counted only now.
  reference.Step(0.0f);
  const CParticleSystem& s = o->System();
  // Without this floor two empty clouds would also compare equal.
  EXPECT_GT(s.m_liveCount, 50);
  EXPECT_EQ(s.m_liveCount, reference.m_liveCount);
  EXPECT_EQ(s.m_accumulator, reference.m_accumulator);
  for (int i = 0; i < CParticleSystem::kPoolSize; ++i) {
    // The comparison is exact because the same seed and the same sequence of steps must give
    // identical floats. The assert stops at the first slot that differs.
    ASSERT_EQ(s.Particle(i).age, reference.Particle(i).age) << i;
    ASSERT_EQ(s.Particle(i).position.y, reference.Particle(i).position.y) << i;
  }
}

TEST_F(ParticleObjectTest, StepsOnRowZeroDrawsOnEveryRowAndWaitsWhileTheTankHolds) {
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  TheEngineContext().frame.last_delta = 0.1f;  // a step of 0.01
  // This is a reference into the pool, so later reads see the current age, while the copy below
  // keeps the old one.
  const CParticle& first = o->System().Particle(0);
  const float age = first.age;
  // The second argument is the row. Row 1 comes first to show that drawing alone leaves the age
  // unchanged; row 0 then advances it by 0.01.
  o->Render(0.0f, 1, 1, 1);
  EXPECT_EQ(first.age, age);
  o->Render(0.0f, 0, 1, 1);
  EXPECT_NEAR(first.age, age + 0.01f, 1e-6f);
  TheSceneHooks().tank_hold = [] { return 1; };
  o->Render(0.0f, 0, 1, 1);
  // The age is still one step on, not the 0.02 that a second step on row 0 would have given.
  EXPECT_NEAR(first.age, age + 0.01f, 1e-6f);
}

TEST_F(ParticleObjectTest, PickBoxDrawsAsWireframeAndPutsTheStatesBack) {
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  // The counter proves that the editor was asked about the box. Restored states alone would also
  // pass if the box code never ran.
  int asked = 0;
  TheSceneHooks().editor.box_flags = [&asked] {
    ++asked;
    return 1;
  };
  dev_->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // Stage 1 gets ADD although Direct3D's default there is DISABLE, so code that put back defaults
  // and not the previous state would fail.
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 1.0f, 2.0f, 3.0f);
  dev_->SetTransform(D3DTS_WORLD, &world);
  o->Render(0.0f, 0, 1, 1);
  EXPECT_EQ(asked, 1);
  DWORD v = 0;
  dev_->GetRenderState(D3DRS_FILLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DFILL_SOLID));
  dev_->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW));
  dev_->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
  dev_->GetTextureStageState(1, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_ADD));
  D3DXMATRIX after;
  dev_->GetTransform(D3DTS_WORLD, &after);
  EXPECT_EQ(std::memcmp(&after, &world, sizeof world), 0);
  // The player never asks the editor.
  TheSceneHooks().player_mode = [] { return true; };
  o->Render(0.0f, 0, 1, 1);
  // The count stays at 1 although the box flag hook is still installed, so player mode is tested
  // before the hook is called.
  EXPECT_EQ(asked, 1);
}

TEST_F(ParticleObjectTest, SavedImageHoldsNoPointerOfTheRunningProcess) {
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  o->Render(0.0f, 0, 1, 1);  // the quads' vertex buffer exists now
  int size = 0;
  std::unique_ptr<std::uint8_t[]> blob(o->Save(&size, nullptr));
  ASSERT_TRUE(blob);
  CChunkContainer image;
  ASSERT_TRUE(image.Deserialize(blob.get(), static_cast<std::size_t>(size)));
  int blockSize = 0;
  const std::uint8_t* block = image.GetChunk(0, &blockSize);
  ASSERT_EQ(blockSize, CParticleSystem::kBlockSize);
  EXPECT_EQ(pelagor::storage::ReadInt32(block + 224), 0);

  // The device can go away and come back: the buffer is made again.
  object_->ReleaseTree();
  // The draw after this restore needs a working vertex buffer again, as the release came after the
  // first one was made.
  object_->RestoreTree(dev_);
  o->Render(0.0f, 0, 1, 1);
  o->Load(blob.get(), static_cast<std::size_t>(size));
  EXPECT_TRUE(o->Created());  // loading does not rebuild
}

TEST_F(ParticleObjectTest, GetParamsListsTheTwelveTracksByRole) {
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  // The count covers tracks only. Entry 0 of the names is a heading, so names and tracks pair up
  // at indexes 1 to 12, and a null track follows at 13.
  ASSERT_EQ(o->GetParams(names, tracks), 12);
  ASSERT_EQ(names.size(), 13u);
  EXPECT_EQ(names[0], "Particles");
  EXPECT_EQ(names[1], "Color Start");
  EXPECT_EQ(tracks[1], &o->System().m_startColorTrack);
  EXPECT_EQ(names[5], "Theta");
  EXPECT_EQ(tracks[5], &o->System().m_spreadTrack);
  EXPECT_EQ(names[11], "Gravity Start");
  EXPECT_EQ(tracks[11], &o->System().m_startGravityTrack);
  EXPECT_EQ(tracks[13], nullptr);
}

TEST_F(ParticleObjectTest, QuadsGlowInTheirColourTintedInTheAquariumEdition) {
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  DrawFrame(*scene_);  // the camera's view and projection are on the device now
  CParticleSystem& s = o->System();
  // The pre-run has already filled the pool. Clearing it leaves only the particle placed by hand
  // in the picture.
  s.KillAll();
  CParticle& p = s.Particle(0);
  // Age 0 with a lifetime of 10 makes the slot alive without an emission, and calling the system's
  // Render directly keeps it from being stepped.
  p.age = 0.0f;
  p.lifetime = 10.0f;
  p.size = 1.0f;
  p.position = object_->m_transform.m_position;  // in the middle of the view
  p.color = {0.2f, 1.0f, 1.0f, 1.0f};
  struct Case {
    bool aquarium;
    D3DCOLORVALUE diffuse;
    int r, g, b;
  };
  // The plain case ignores the black material: 0.2 x 255 = 51, and the full channels give 255. The
  // aquarium case multiplies by the diffuse colour: 0.2 x 1 gives 51, 1 x 0.5 gives 128, 1 x 0
  // gives 0.
  const Case cases[] = {{false, {0.0f, 0.0f, 0.0f, 1.0f}, 51, 255, 255},
                        {true, {1.0f, 0.5f, 0.0f, 1.0f}, 51, 128, 0}};
  for (const Case& c : cases) {
    TheParticleHooks().aquarium_edition = [&c] { return c.aquarium; };
    D3DMATERIAL8 material{};
    material.Diffuse = c.diffuse;
    dev_->SetMaterial(&material);
    // With no ambient light and no texture, the pixel depends only on the particle colour and the
    // material tint.
    dev_->SetRenderState(D3DRS_AMBIENT, 0);
    dev_->SetTexture(0, nullptr);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
    dev_->BeginScene();
    s.Render(dev_);
    dev_->EndScene();
    const auto centre = Pixel(ReadTarget(), kWidth / 2, kHeight / 2);
    EXPECT_NEAR(centre[0], c.r, 2) << c.aquarium;
    EXPECT_NEAR(centre[1], c.g, 2) << c.aquarium;
    EXPECT_NEAR(centre[2], c.b, 2) << c.aquarium;
    // Green is lit in both cases, so zero green here shows that the quad does not reach the side
    // of the view.
    const auto edge = Pixel(ReadTarget(), 5, kHeight / 2);
    EXPECT_EQ(edge[1], 0);
  }
  // The hook holds a reference to the loop variable, so it must be replaced once the loop has
  // ended.
  TheParticleHooks().aquarium_edition = [] { return false; };
}

// A soft round sprite with alpha, as a material would give the particle object.
IDirect3DTexture8* MakeSprite(IDirect3DDevice8* device) {
  IDirect3DTexture8* tex = nullptr;
  if (FAILED(device->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex)))
    return nullptr;
  D3DLOCKED_RECT lr;
  tex->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < 32; ++y) {
    // Pitch is in bytes and may exceed 32 x 4, so the row address is worked out on bytes before
    // the cast.
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (int x = 0; x < 32; ++x) {
      const float dx = (x - 15.5f) / 15.5f, dy = (y - 15.5f) / 15.5f;
      // Alpha falls from the middle to the rim. Pixel (15, 15) lies 0.046 from the centre and gets
      // 243; a corner lies 1.41 away and is clamped to 0.
      const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      row[x] = (static_cast<DWORD>(a * 255.0f) << 24) | 0x00ffffffu;
    }
  }
  tex->UnlockRect(0);
  return tex;
}

TEST_F(ParticleObjectTest, RunningEmitterPicture) {
  CParticleObject* o = Create();
  ASSERT_TRUE(o);
  CParticleSystem& s = o->System();
  const float yellow[4] = {1.0f, 0.9f, 0.2f, 1.0f};
  const float red[4] = {1.0f, 0.2f, 0.0f, 0.8f};
  const float smoke[4] = {0.3f, 0.3f, 0.4f, 0.0f};
  s.StartColor(yellow);
  s.MiddleColor(red);
  s.EndColor(smoke);
  s.Speed(4.0f);
  s.SpeedVariability(1.5f);
  s.Spread(25.0f);
  s.Lifetime(1.5f);
  s.StartSize(0.25f);
  s.MiddleSize(0.5f);
  s.EndSize(0.8f);
  // At 0.01 s per frame this gives 300 x 0.01 x 1.2 = 3.6 births a frame, about 432 over the 120
  // frames.
  s.EmissionRate(300.0f);
  // Positive strength pulls down, so this small negative value lifts the flame.
  s.StartGravity(-0.05f);
  s.EndGravity(-0.05f);
  s.m_boxSize = {0.3f, 0.0f, 0.3f};
  // Below the camera's eye line, so the flame rises through the picture.
  const D3DXVECTOR3 at = object_->m_transform.m_position;
  object_->m_transform.SetPosition(at.x, at.y - 3.5f, at.z);
  IDirect3DTexture8* sprite = MakeSprite(dev_);
  ASSERT_TRUE(sprite);
  scene_->Play(CTimelineClock::kPlayLoop);
  float now = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    now += 0.1f;  // each frame steps the emitter by 0.01 s
    SceneWorldTime() = now;
    // Texture, stage and blend states are set again before each frame, so the picture does not
    // depend on what the previous frame left on the device.
    dev_->SetTexture(0, sprite);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Blended quads must not write depth, or a near one would hide those drawn later behind it.
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    DrawFrame(*scene_);
  }
  EXPECT_GT(s.m_liveCount, 200);
  SavePng("particles_running.png");
  const std::vector<BYTE> pixels = ReadTarget();
  int lit = 0;
  for (int y = 0; y < static_cast<int>(kHeight); ++y)
    for (int x = 0; x < static_cast<int>(kWidth); ++x) {
      const auto p = Pixel(pixels, x, y);
      // Strong red well above blue picks out the yellow and red flame. The smoke colour has more
      // blue than red and is not counted.
      if (p[0] > 120 && p[0] > p[2] + 40) ++lit;
    }
  EXPECT_GT(lit, 500);
  const auto corner = Pixel(pixels, 2, 2);
  EXPECT_LT(corner[0], 20);
  sprite->Release();
  dev_->SetTexture(0, nullptr);
}

}  // namespace
