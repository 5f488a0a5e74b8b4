// Shared pieces of the scene tests: an off-screen device made current for the engine, a
// message log, a recording device for call checks, a test kind and generated models.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/scene/scene_object.h"

// Collects every MessageF text (without its CR LF) while it lives.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  std::vector<std::string> texts;
};

// Puts the engine's hooks, context and current scene back after each test.
class SceneHooksGuard {
 public:
  SceneHooksGuard();
  ~SceneHooksGuard();

 private:
  SceneEngineHooks saved_hooks_;
  EngineHooks saved_engine_hooks_;
  IDirect3DDevice8* saved_device_;
};

// A kind that counts its calls.
class CountingKind : public CSceneObject {
 public:
  explicit CountingKind(int code) : code_(code) {}
  int GetType() override { return code_; }
  void SetNode(CFrame* frame) override {
    node = frame;
    frame->SetCaption("Counting Kind");
  }
  int Render(float, int, int, int) override {
    ++renders;
    return 0;
  }
  void Destroy() override { ++destroys; }
  CFrame* node = nullptr;
  int renders = 0;
  int destroys = 0;

 private:
  int code_;
};

// A model of a generated sphere (radius r, slices x stacks), position, normal and one
// texture coordinate, in system memory; one subset with the material given.
std::unique_ptr<CMeshObject> MakeSphereModel(IDirect3DDevice8* device, float radius, UINT slices,
                                             UINT stacks, const D3DMATERIAL8& material,
                                             const std::string& texture = "");
D3DMATERIAL8 ColourMaterial(float r, float g, float b, float a = 1.0f);

// A scene test on an off-screen EGL device of kWidth x kHeight that the engine draws with.
class SceneDeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 320;
  static constexpr UINT kHeight = 240;

  void SetUp() override;
  void TearDown() override;

  // A root object in the scene's first free slot holding the model; returns the slot.
  int AddModel(CScene& scene, std::unique_ptr<CMeshObject> mesh, float x, float y, float z);
  // Steps and renders one frame the way the frame road does.
  void DrawFrame(CScene& scene, bool clear = true);
  std::vector<BYTE> ReadTarget();
  // The pixel at (x, y) as r, g, b.
  std::array<int, 3> Pixel(const std::vector<BYTE>& pixels, int x, int y) const;
  // Saves the render target as a PNG in the build tree; returns its path.
  std::string SavePng(const std::string& name);

  SceneHooksGuard guard_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* dev_ = nullptr;
  float clock_ = 0.0f;
};
