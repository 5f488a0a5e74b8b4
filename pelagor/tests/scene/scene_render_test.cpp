// Scenes drawn on the off-screen device: lights, fog, textures with a colour key, cameras,
// camera pictures, the transparent pass and motion blur. Each picture is saved as a PNG in
// the build tree and checked at a few pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <filesystem>

#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/scene/material_layer.h"
#include "tests/scene/scene_test_support.h"
#include "engine/textures/texture_library.h"
#include "tests/support/offscreen_device.h"

namespace {

// A layer that asks for the blended pass and blends the mesh with its lit alpha.
class BlendedLayer : public MaterialLayer {
 public:
  BlendedLayer() { transparent = 1; }
  void Update(float) override {
    IDirect3DDevice8* device = TheEngineContext().device;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
};

// A square of 2 x 2 units in the xy plane facing -z, textured corner to corner.
std::unique_ptr<CMeshObject> MakeQuadModel(IDirect3DDevice8* device, const D3DMATERIAL8& material,
                                           const std::string& texture = "") {
  ID3DXMesh* mesh = nullptr;
  if (FAILED(D3DXCreateMeshFVF(2, 4, D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                               device, &mesh)))
    return nullptr;
  const float v[4][8] = {{-1, 1, 0, 0, 0, -1, 0, 0},
                         {1, 1, 0, 0, 0, -1, 1, 0},
                         {-1, -1, 0, 0, 0, -1, 0, 1},
                         {1, -1, 0, 0, 0, -1, 1, 1}};
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  BYTE* data = nullptr;
  if (SUCCEEDED(mesh->LockVertexBuffer(0, &data))) {
    std::memcpy(data, v, sizeof v);
    mesh->UnlockVertexBuffer();
  }
  if (SUCCEEDED(mesh->LockIndexBuffer(0, &data))) {
    std::memcpy(data, indices, sizeof indices);
    mesh->UnlockIndexBuffer();
  }
  auto model = std::make_unique<CMeshObject>("Quad");
  model->TakeLoadedMesh(mesh, &material, {texture});
  return model;
}

class SceneRender : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    // The material defaults that matter here: stage 0 modulates the texture with the
    // lit colour and takes the lit alpha; no blending.
    TheSceneHooks().reset_render_states = [](IDirect3DDevice8* device) {
      if (!device) return;
      device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    };
    TheSceneHooks().reset_render_states(dev_);
    scene_.NewScene();
    scene_.m_realTime = &clock_;
    scene_.m_motionBlur = 0;
    scene_.SetBackgroundColor(0.0f, 0.0f, 0.0f, 1.0f);
    scene_.SetAmbientColor(0.0f, 0.0f, 0.0f, 0.0f);
    PlaceCamera(0, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 1.0f);
  }
  void TearDown() override {
    scene_.Clear();
    for (auto& c : scene_.m_cameras) c.reset();
    SceneDeviceTest::TearDown();
  }

  CCamera& PlaceCamera(int slot, float x, float y, float z, float dx, float dy, float dz) {
    if (!scene_.m_cameras[static_cast<std::size_t>(slot)]) scene_.AddCamera(slot);
    CCamera& camera = *scene_.m_cameras[static_cast<std::size_t>(slot)];
    camera.SetPosition(x, y, z);
    camera.SetOrientation(dx, dy, dz, 0.0f, 1.0f, 0.0f);
    camera.Evaluate(0.0f);
    return camera;
  }

  CLight& AddLight(D3DLIGHTTYPE type, float r, float g, float b) {
    const int slot = scene_.AddLight(type, -1);
    CLight& light = *scene_.m_lights[static_cast<std::size_t>(slot)];
    light.SetColor(r, g, b, 1.0f);
    light.m_light.Attenuation0 = 1.0f;
    light.m_light.Attenuation1 = light.m_light.Attenuation2 = 0.0f;
    return light;
  }

  // A directional red light from the left, a green point light on the right and a blue
  // spot light shining down from above.
  void ThreeLights() {
    AddLight(D3DLIGHT_DIRECTIONAL, 0.08f, 0.0f, 0.0f)
        .SetOrientation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);  // ten times brighter
    AddLight(D3DLIGHT_POINT, 0.0f, 0.9f, 0.0f).SetPosition(9.0f, 0.0f, -3.0f);
    CLight& spot = AddLight(D3DLIGHT_SPOT, 0.0f, 0.0f, 0.9f);
    spot.SetPosition(0.0f, 9.0f, -3.0f);
    spot.SetOrientation(0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    spot.m_light.Theta = 0.6f;
    spot.m_light.Phi = 1.2f;
    spot.m_light.Falloff = 1.0f;
  }

  int AddSphere(float radius, float x, float y, float z, const D3DMATERIAL8& material,
                const std::string& texture = "") {
    return AddModel(scene_, MakeSphereModel(dev_, radius, 32, 24, material, texture), x, y, z);
  }

  CScene scene_;
};

TEST_F(SceneRender, ModelLitByDirectionalPointAndSpotLights) {
  AddSphere(3.0f, 0.0f, 0.0f, 0.0f, ColourMaterial(1, 1, 1));
  ThreeLights();
  DrawFrame(scene_);
  SavePng("scene_three_lights.png");
  const auto pixels = ReadTarget();
  const auto left = Pixel(pixels, 160 - 70, 120);
  const auto right = Pixel(pixels, 160 + 70, 120);
  const auto top = Pixel(pixels, 160, 120 - 70);
  EXPECT_GT(left[0], 120);  // the directional light from -x
  EXPECT_LT(left[1], 40);
  EXPECT_GT(right[1], 120);  // the point light at +x
  EXPECT_LT(right[0], 40);
  EXPECT_GT(top[2], 120);  // the spot light from above
  EXPECT_LT(top[0], 40);
  EXPECT_EQ(Pixel(pixels, 5, 5), (std::array<int, 3>{0, 0, 0}));  // the clear
}

TEST_F(SceneRender, FogFadesTheModelTowardsTheFogColour) {
  AddSphere(3.0f, 0.0f, 0.0f, 0.0f, ColourMaterial(1, 1, 1));
  AddSphere(2.0f, 9.0f, 0.0f, 16.0f, ColourMaterial(1, 1, 1));  // beyond the fog end
  ThreeLights();
  DrawFrame(scene_);
  const auto clear = ReadTarget();
  scene_.m_fogOn = 1;
  scene_.SetFogColor(0.5f, 0.5f, 0.5f, 1.0f);
  scene_.SetFogStart(6.0f);
  scene_.SetFogEnd(20.0f);
  scene_.m_lastRenderedTime = -1.0f;
  DrawFrame(scene_);
  SavePng("scene_fog.png");
  const auto fogged = ReadTarget();
  // The near sphere (about 7 units away) is a fifth fogged: its dark parts turn grey.
  const auto left = Pixel(fogged, 160 - 70, 120);
  EXPECT_GT(left[1], Pixel(clear, 160 - 70, 120)[1] + 10);
  EXPECT_GT(left[0], 120);
  // The far sphere is all fog colour.
  const int farX = 160 + 110;
  const auto far = Pixel(fogged, farX, 120);
  EXPECT_NEAR(far[0], 128, 3);
  EXPECT_NEAR(far[1], 128, 3);
  EXPECT_NEAR(far[2], 128, 3);
  EXPECT_EQ(Pixel(fogged, 5, 5), (std::array<int, 3>{0, 0, 0}));  // the clear is not fogged
}

TEST_F(SceneRender, FogRangeIsClampedBeforeItReachesTheDevice) {
  struct Case {
    float start, end, drawnStart, drawnEnd;
  };
  const Case cases[] = {
      {200.0f, 100.0f, 100.0f, 100.0f},
      {-5.0f, 50.0f, 0.0f, 50.0f},
      {-5.0f, -10.0f, 0.0f, 0.0f},
      {10.0f, 40.0f, 10.0f, 40.0f},
  };
  scene_.m_fogOn = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    scene_.m_fogStart = c.start;
    scene_.m_fogEnd = c.end;
    scene_.m_time += 0.5f;  // a new time: the range is looked at again
    scene_.StepFrame();
    DWORD start = 0, end = 0;
    dev_->GetRenderState(D3DRS_FOGSTART, &start);
    dev_->GetRenderState(D3DRS_FOGEND, &end);
    float s, e;
    std::memcpy(&s, &start, 4);
    std::memcpy(&e, &end, 4);
    EXPECT_EQ(s, c.drawnStart);
    EXPECT_EQ(e, c.drawnEnd);
    EXPECT_EQ(scene_.m_fogStart, c.drawnStart);
  }
}

TEST_F(SceneRender, TexturedModelWithAColourKey) {
  const auto dir = std::filesystem::temp_directory_path() / "pelagor_scene_keyed";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "checker.png").string();
  QImage image(8, 8, QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xff00ff00u : 0xffff2020u);
  ASSERT_TRUE(image.save(QString::fromStdString(file)));
  scene_.SetBackgroundColor(0.0f, 0.0f, 0.5f, 1.0f);
  AddModel(scene_, MakeQuadModel(dev_, ColourMaterial(1, 1, 1), file), 0.0f, 0.0f, 0.0f);
  scene_.m_objects[0]->m_transform.SetScale(4.0f, 4.0f, 4.0f);
  scene_.SetAmbientColor(1.0f, 1.0f, 1.0f, 0.0f);
  const int id = scene_.m_objects[0]->m_mesh->m_textureIds[0];
  ASSERT_GT(id, 0);
  // Nearest texels, the texture's alpha and an alpha test: the keyed texels let the
  // background through.
  TheSceneHooks().reset_render_states = [](IDirect3DDevice8* device) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  };
  DrawFrame(scene_);
  auto pixels = ReadTarget();
  // Unkeyed: red and green squares. The quad spans 8 units at distance 10, 232 pixels;
  // texel (0, 0) is red, texel (1, 0) green, each 29 pixels wide.
  const int x0 = 160 - 116 + 14, y0 = 120 - 116 + 14;
  EXPECT_GT(Pixel(pixels, x0, y0)[0], 200);
  EXPECT_GT(Pixel(pixels, x0 + 29, y0)[1], 200);

  ASSERT_EQ(TheTextureLibrary().SetColorKey(id, 0xff00ff00u, 1), 1);
  DrawFrame(scene_);
  SavePng("scene_textured_colour_key.png");
  pixels = ReadTarget();
  EXPECT_GT(Pixel(pixels, x0, y0)[0], 200);
  EXPECT_EQ(Pixel(pixels, x0 + 29, y0), (std::array<int, 3>{0, 0, 128}));  // keyed out
  EXPECT_EQ(Pixel(pixels, x0 + 29, y0 + 29)[0], Pixel(pixels, x0, y0)[0]);
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  std::filesystem::remove_all(dir);
}

TEST_F(SceneRender, TheSameSceneFromTwoCamerasByTheSwitchKeys) {
  // A red sphere in front of a smaller green one: from the front the green one is hidden,
  // from the side (looking along -x, +z to the right) it shows on the right.
  AddSphere(2.0f, 0.0f, 0.0f, 0.0f, ColourMaterial(1, 0, 0));
  AddSphere(1.5f, 0.0f, 0.0f, 5.0f, ColourMaterial(0, 1, 0));
  scene_.SetAmbientColor(1.0f, 1.0f, 1.0f, 0.0f);
  PlaceCamera(1, 15.0f, 0.0f, 2.5f, -1.0f, 0.0f, 0.0f);

  DrawFrame(scene_);
  SavePng("scene_camera_0.png");
  auto pixels = ReadTarget();
  EXPECT_EQ(Pixel(pixels, 160, 120), (std::array<int, 3>{255, 0, 0}));
  int green = 0;
  for (int x = 0; x < int(kWidth); ++x) green += Pixel(pixels, x, 120)[1] > 128;
  EXPECT_EQ(green, 0);

  // A switch key at the frame of the time: camera 1 views the next frame.
  const std::int8_t one = 1;
  scene_.m_cameraKeys.SetKey(0, &one);
  scene_.m_lastRenderedTime = -1.0f;
  DrawFrame(scene_);
  EXPECT_EQ(scene_.m_currentCamera, 1);
  DrawFrame(scene_);
  SavePng("scene_camera_1.png");
  pixels = ReadTarget();
  // 2.5 units either side of the view axis, 15 units away: 48 pixels.
  EXPECT_EQ(Pixel(pixels, 160 + 48, 120), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(Pixel(pixels, 160 - 48, 120), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(SceneRender, ACameraPictureOnAModel) {
  ConnectSceneRenderHooks();
  // Camera 1 looks at a red sphere far above; its picture goes on a quad in front of
  // camera 0.
  scene_.SetBackgroundColor(0.0f, 0.0f, 0.6f, 1.0f);
  scene_.SetAmbientColor(1.0f, 1.0f, 1.0f, 0.0f);
  AddSphere(2.0f, 0.0f, 100.0f, 0.0f, ColourMaterial(1, 0, 0));
  CCamera& camera = PlaceCamera(1, 0.0f, 100.0f, -10.0f, 0.0f, 0.0f, 1.0f);
  camera.m_renderToTexture = 1;
  camera.m_textureSize = 128;
  const int quad = AddModel(scene_, MakeQuadModel(dev_, ColourMaterial(1, 1, 1)), 0, 0, 0);
  scene_.m_objects[static_cast<std::size_t>(quad)]->m_transform.SetScale(4.0f, 4.0f, 4.0f);
  scene_.m_objects[static_cast<std::size_t>(quad)]->m_mesh->m_textureIds[0] =
      texture_ids::kCameraBase + 1;
  TheCurrentScene() = &scene_;
  scene_.StepFrame();
  ASSERT_EQ(camera.CreateRenderTargets(dev_), D3D_OK);
  ASSERT_NE(camera.Picture(), nullptr);
  EXPECT_EQ(scene_.m_currentCamera, 0);  // the view is put back

  // The picture itself: red in the middle, the scene's background around.
  IDirect3DSurface8* level = nullptr;
  ASSERT_EQ(camera.Picture()->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_TRUE(Near(PixelOf(level, 64, 64), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelOf(level, 2, 2), {0, 0, 153, 255}));
  level->Release();

  scene_.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1.0f);
  DrawFrame(scene_);
  SavePng("scene_camera_picture.png");
  const auto pixels = ReadTarget();
  EXPECT_EQ(Pixel(pixels, 160, 120), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Pixel(pixels, 160 - 75, 120 - 75), (std::array<int, 3>{0, 0, 153}));
  EXPECT_EQ(Pixel(pixels, 10, 10), (std::array<int, 3>{51, 51, 51}));
}

TEST_F(SceneRender, TheScenesOwnRenderTarget) {
  scene_.SetBackgroundColor(0.0f, 0.6f, 0.0f, 1.0f);
  scene_.SetAmbientColor(1.0f, 1.0f, 1.0f, 0.0f);
  AddSphere(2.0f, 0.0f, 0.0f, 0.0f, ColourMaterial(1, 0, 0));
  EXPECT_EQ(scene_.CreateRenderTarget(), D3D_OK);  // off: nothing made
  EXPECT_EQ(scene_.m_renderTexture, nullptr);
  scene_.m_renderToTexture = 1;
  scene_.m_renderSize = 64;
  ASSERT_EQ(scene_.CreateRenderTarget(), D3D_OK);
  ASSERT_NE(scene_.m_renderTexture, nullptr);
  IDirect3DSurface8* level = nullptr;
  ASSERT_EQ(scene_.m_renderTexture->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_TRUE(Near(PixelOf(level, 32, 32), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelOf(level, 1, 1), {0, 153, 0, 255}));
  level->Release();
  // The back buffer is the render target again.
  IDirect3DSurface8* target = nullptr;
  IDirect3DSurface8* back = nullptr;
  dev_->GetRenderTarget(&target);
  dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  EXPECT_EQ(target, back);
  target->Release();
  back->Release();
  scene_.m_renderSize = 1 << 20;  // larger than the device makes
  EXPECT_NE(scene_.CreateRenderTarget(), D3D_OK);
  EXPECT_EQ(scene_.m_renderTexture, nullptr);
}

TEST_F(SceneRender, TransparentObjectsAreDrawnFarToNear) {
  BlendedLayer layer;
  std::vector<MaterialLayer*> layers{&layer};
  TheSceneHooks().material_layers = [&layers](int index) {
    return index == 7 ? std::span<MaterialLayer* const>(layers) : std::span<MaterialLayer* const>{};
  };
  scene_.SetAmbientColor(1.0f, 1.0f, 1.0f, 0.0f);
  // Added near to far, overlapping in the middle of the picture.
  const struct {
    float x, z;
    D3DMATERIAL8 material;
  } spheres[] = {{-1.0f, -2.0f, ColourMaterial(1, 0, 0, 0.5f)},
                 {0.0f, 0.0f, ColourMaterial(0, 1, 0, 0.5f)},
                 {1.0f, 2.0f, ColourMaterial(0, 0, 1, 0.5f)}};
  for (const auto& s : spheres) {
    const int slot = AddSphere(2.0f, s.x, 0.0f, s.z, s.material);
    CTextureMappingTable& binding = scene_.m_objects[static_cast<std::size_t>(slot)]->Binding();
    binding.m_materialId = 7;
    binding.m_materialFlag = 1;
  }
  DrawFrame(scene_);
  SavePng("scene_transparent_far_to_near.png");
  const auto pixels = ReadTarget();
  // Where all three overlap: blue behind, green, then red in front, each at half strength.
  const auto all = Pixel(pixels, 160, 120);
  EXPECT_NEAR(all[0], 128, 3);
  EXPECT_NEAR(all[1], 64, 3);
  EXPECT_NEAR(all[2], 32, 3);
}

TEST_F(SceneRender, MotionBlurClearsOnlyAtFullBackgroundAlpha) {
  scene_.SetAmbientColor(1.0f, 1.0f, 1.0f, 0.0f);
  const struct {
    float alpha;
    int trail;  // red left where the sphere was
  } cases[] = {{1.0f, 0}, {34.0f / 255.0f, 255 - 34}, {128.0f / 255.0f, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha);
    scene_.Clear();
    PlaceCamera(0, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 1.0f);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
    scene_.SetBackgroundColor(0.0f, 0.0f, 0.0f, c.alpha);
    scene_.SetMotionBlur(1);
    const int slot = AddSphere(1.0f, -3.0f, 0.0f, 0.0f, ColourMaterial(1, 0, 0));
    DrawFrame(scene_);
    CObj& sphere = *scene_.m_objects[static_cast<std::size_t>(slot)];
    sphere.m_transform.SetPosition(3.0f, 0.0f, 0.0f);
    scene_.m_time += 0.1f;
    DrawFrame(scene_);
    if (c.alpha < 0.5f) SavePng("scene_motion_blur_trail.png");
    const auto pixels = ReadTarget();
    EXPECT_NEAR(Pixel(pixels, 160 - 72, 120)[0], c.trail, 3);
    EXPECT_EQ(Pixel(pixels, 160 + 72, 120)[0], 255);
  }
}

}  // namespace
