// The generated aquarium scene of the tank benches, drawn at 1024 x 768 on the off-screen
// device: 30 fish (every species of the all-species switch and two more), the scene's
// plants, creatures, caustic light and water fog. Frame() is the frame road: clear, begin,
// CScene::StepFrame, CScene::Render, end, present, and a read of one back-buffer pixel so
// that the frame is finished.
#pragma once

#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "saver/tank/aquarium_tank.h"
#include "saver/creatures/creature_kinds.h"
#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "saver/fish/fish.h"
#include "saver/tankcore/fish_table.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_scene.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scenefile/scene_file.h"
#include "engine/skinning/skinned_mesh.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"
#include "engine/textures/texture_library.h"
#include "bench/bench_device.h"

namespace tank_bench {

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr float kFrameSeconds = 0.04f;  // a 25 fps frame of scene and fish time

inline std::filesystem::path AssetsDir() {
  const char* dir = std::getenv("PELAGOR_ASSETS_DIR");
  return dir && *dir ? dir : PELAGOR_BUILD_ASSETS_DIR;
}

inline void CountFrames(const SkinFrame* frame, long& vertices, long& faces) {
  for (; frame; frame = frame->sibling) {
    for (const SkinMeshContainer* c = frame->containers; c; c = c->next)
      if (c->mesh) {
        vertices += c->mesh->GetNumVertices();
        faces += c->mesh->GetNumFaces();
      }
    CountFrames(frame->firstChild, vertices, faces);
  }
}

inline bool TreeHolds(const CFrame* frame, const CFrame* target) {
  for (; frame; frame = frame->m_next.get())
    if (frame == target || TreeHolds(frame->m_child.get(), target)) return true;
  return false;
}

// Hides every scene object but the one whose tree holds the tank (the aquarium object): a
// render pass no pass loop visits. Their state (colours, bindings) stays as the tank set it.
inline int HideAllButTheTank(CScene& scene, const CAquariumTank& tank) {
  constexpr int kNoPass = -1;
  int hidden = 0;
  for (auto& o : scene.m_objects)
    if (o && !TreeHolds(o.get(), tank.m_ownerFrame)) {
      o->m_renderPass = kNoPass;
      ++hidden;
    }
  return hidden;
}

struct TankFrame {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  std::unique_ptr<CScene> scene;
  LcgTankRandom random{1};
  std::unique_ptr<ScopedTankRandom> scopedRandom;
  std::string error;

  int hiddenObjects = 0;
  // Milliseconds from the clear to the end of Present, summed over the frames: the calling
  // thread's share of the frame (the rasterizer's threads go on after it).
  double submitMs = 0;
  // Called at the start of every frame (a run that keeps its own clock steps it here).
  std::function<void()> advance;

  bool Init(bool fishOnly) {
    const std::filesystem::path assets = AssetsDir();
    const std::filesystem::path file = assets / "aquarium" / "aquarium.X2";
    if (!std::filesystem::exists(file)) return Fail("no aquarium scene at " + file.string());
    if (!CreateBenchDevice(&d3d, &dev, kWidth, kHeight)) return Fail("no device");
    scopedRandom = std::make_unique<ScopedTankRandom>(random);
    ResetTankState();
    InstallAquariumTank();
    AquariumTankHooks& hooks = TheTankHooks();
    const std::string fishDir = (assets / "fish").string();
    hooks.fish_data_folder = [fishDir] { return fishDir; };
    hooks.tank_variant = [] { return 1; };  // fish positions in tank units
    hooks.scene_delta = [] { return kFrameSeconds; };
    hooks.frame_elapsed = [] { return kFrameSeconds; };
    hooks.all_species = [] { return true; };
    TheEngineContext().device = dev;
    TheTextureLibrary().SetDevice(dev);
    ConnectSceneMaterials();
    TheSceneHooks().create_kind = CreateSceneKind;
    TheMaterialHooks().aquarium_edition = [] { return true; };
    RegisterCreatureKinds();  // the scene's plants and creatures
    // The scene names its textures by file name: they are read from the scene's folder.
    std::error_code ec;
    std::filesystem::current_path(file.parent_path(), ec);
    scene = std::make_unique<CScene>();
    scene->NewScene();
    TheCurrentScene() = scene.get();
    if (scene_file::LoadFromFile(*scene, file.string().c_str()) != 1) return Fail("the scene did not load");
    scene->m_currentCamera = 0;
    Frame();  // the aquarium object makes its tank and its school on the first frame
    CAquariumTank* tank = TheCurrentTank();
    if (!tank) return Fail("the scene made no tank");
    // The all-species switch brings 28; two more fill the tank's 30.
    for (int s : {2, 4})
      if (tank->m_fishCount < CAquariumTank::kMaxFish) tank->AddFish(s);
    if (tank->m_fishCount != CAquariumTank::kMaxFish)
      return Fail("the tank has " + std::to_string(tank->m_fishCount) + " fish");
    if (fishOnly) {
      if (!tank->m_ownerFrame) return Fail("the tank has no aquarium object");
      hiddenObjects = HideAllButTheTank(*scene, *tank);
    }
    for (int i = 0; i < 20; ++i) Frame();  // warm-up: textures made, caches full
    WriteFishList(*tank);
    return true;
  }

  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

  void WriteFishList(const CAquariumTank& tank) {
    const char* out = std::getenv("TANK_FISH_LIST");
    if (!out || !*out) return;
    std::ofstream list(out);
    for (int i = 0; i < tank.m_fishCount; ++i) {
      CFishInterface* f = tank.Fish(i);
      CFish* fish = f ? f->GetFish() : nullptr;
      if (!fish || !fish->m_mesh || !fish->Drawable()) continue;
      long vertices = 0, faces = 0;
      for (const SkinnedModel* m = fish->m_mesh->Models(); m; m = m->next)
        CountFrames(m->root, vertices, faces);
      D3DSURFACE_DESC desc{};
      const FishSpecies* species = SpeciesSlot(fish->m_species);
      auto* texture = static_cast<IDirect3DTexture8*>(
          species ? TheTextureLibrary().GetTexture(species->textureId) : nullptr);
      if (texture) texture->GetLevelDesc(0, &desc);
      list << vertices << ' ' << faces << ' ' << desc.Width << ' ' << desc.Height << '\n';
    }
  }

  void SavePng(const char* out) {
    IDirect3DSurface8* back = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DLOCKED_RECT lr;
    if (back && back->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      QImage image(static_cast<const uchar*>(lr.pBits), kWidth, kHeight, lr.Pitch,
                   QImage::Format_RGB32);
      image.copy().save(QString::fromLocal8Bit(out));
      back->UnlockRect();
    }
    if (back) back->Release();
  }

  void Frame() {
    if (advance) advance();
    const auto start = std::chrono::steady_clock::now();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
               PackSceneColor(scene->m_background) | 0xff000000u, 1.0f, 0);
    dev->BeginScene();
    scene->StepFrame();
    scene->Render(-1, 0, 0);
    dev->EndScene();
    if (g_tankState.hold == 2) g_tankState.hold = 0;  // the frame road's part
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    submitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    IDirect3DSurface8* back = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DLOCKED_RECT lr;
    RECT one{0, 0, 1, 1};
    if (back && back->LockRect(&lr, &one, D3DLOCK_READONLY) == D3D_OK) back->UnlockRect();
    if (back) back->Release();
  }

  ~TankFrame() {
    scene.reset();
    TheCurrentScene() = nullptr;
    TheCurrentTank() = nullptr;
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    ReleaseSceneQuad();
    TheEngineContext().device = nullptr;
    TheSceneHooks() = SceneEngineHooks{};
    TheTankHooks() = AquariumTankHooks{};
    if (dev) dev->Release();
    if (d3d) d3d->Release();
  }
};

}  // namespace tank_bench
