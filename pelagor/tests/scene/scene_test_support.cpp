/*
 * Gives scene tests a device to draw on, models to draw and ways to read the result back. SetUp
 * makes the device and hands it to the engine context and the texture library, and TearDown takes
 * it back from both. In between, a test fills a scene with AddModel, draws it with DrawFrame and
 * checks the render target through ReadTarget and Pixel. Message boxes and global hooks are caught
 * or put back by two scoped helpers.
 */
#include "tests/scene/scene_test_support.h"

#include <QImage>
#include <cmath>
#include <cstring>

#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/objects/engine_context.h"
#include "platform/messages.h"
#include "engine/textures/texture_library.h"
#include "engine/scene/transparent_queue.h"

// The hook captures this, so the log must stay at one address while installed; the destructor
// removes the hook before the pointer dangles.
MessageLog::MessageLog() {
  SetMessageBoxHook([this](std::string_view, std::string_view text) {
    std::string t(text);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    texts.push_back(t);
    return kMessageOk;
  });
}

MessageLog::~MessageLog() { SetMessageBoxHook({}); }

SceneHooksGuard::SceneHooksGuard()
    : saved_hooks_(TheSceneHooks()),
      saved_engine_hooks_(TheEngineContext().hooks),
      saved_device_(TheEngineContext().device) {}

// Hooks and device return to their saved values, but the frame state, current scene and
// transparent queue are reset, not restored.
SceneHooksGuard::~SceneHooksGuard() {
  TheSceneHooks() = saved_hooks_;
  TheEngineContext().hooks = saved_engine_hooks_;
  TheEngineContext().device = saved_device_;
  TheEngineContext().frame = SceneFrameState{};
  TheCurrentScene() = nullptr;
  TheTransparentQueue().Empty();
}

D3DMATERIAL8 ColourMaterial(float r, float g, float b, float a) {
  D3DMATERIAL8 m{};
  m.Diffuse = {r, g, b, a};
  m.Ambient = {r, g, b, a};
  return m;
}

std::unique_ptr<CMeshObject> MakeSphereModel(IDirect3DDevice8* device, float radius, UINT slices,
                                             UINT stacks, const D3DMATERIAL8& material,
                                             const std::string& texture) {
  ID3DXMesh* sphere = nullptr;
  if (FAILED(D3DXCreateSphere(device, radius, slices, stacks, &sphere))) return nullptr;
  ID3DXMesh* model = nullptr;
  // Position, normal and one texture coordinate pair take 12 + 12 + 8 = 32 bytes, the stride used
  // below; u and v are floats 6 and 7.
  const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  const HRESULT hr = sphere->CloneMeshFVF(D3DXMESH_SYSTEMMEM, fvf, device, &model);
  sphere->Release();
  if (FAILED(hr)) return nullptr;
  BYTE* data = nullptr;
  if (SUCCEEDED(model->LockVertexBuffer(0, &data))) {
    for (DWORD v = 0; v < model->GetNumVertices(); ++v) {
      float* p = reinterpret_cast<float*>(data + v * 32);
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      // The poles lie on the z axis. A vertex at (0, r, 0) has angle pi/2, so u = 0.5 + 0.25 =
      // 0.75 and v = acos(0) / pi = 0.5. The clamp keeps rounding from pushing acos out of its
      // domain.
      p[6] = 0.5f + std::atan2(p[1], p[0]) / 6.2831853f;
      p[7] =
          len > 0.0f ? std::acos(std::fmax(-1.0f, std::fmin(1.0f, p[2] / len))) / 3.1415927f : 0.0f;
    }
    model->UnlockVertexBuffer();
  }
  auto mesh = std::make_unique<CMeshObject>("Sphere");
  mesh->TakeLoadedMesh(model, &material, {texture});
  return mesh;
}

void SceneDeviceTest::SetUp() {
  Direct3DResetSystemConfig();
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d_, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                               &dev_),
            D3D_OK);
  TheEngineContext().device = dev_;
  TheTextureLibrary().SetDevice(dev_);
}

void SceneDeviceTest::TearDown() {
  TheTextureLibrary().Clear();
  TheTextureLibrary().SetDevice(nullptr);
  ReleaseSceneQuad();
  TheEngineContext().device = nullptr;
  if (dev_) {
    // A count of zero proves that nothing still holds the device, so derived fixtures must drop
    // their scene objects before calling this.
    EXPECT_EQ(dev_->Release(), 0u);
  }
  if (d3d_) d3d_->Release();
}

// Takes the first empty slot and returns its index, or -1 when all are full, in which case the
// mesh is destroyed.
int SceneDeviceTest::AddModel(CScene& scene, std::unique_ptr<CMeshObject> mesh, float x, float y,
                              float z) {
  for (int i = 0; i < CScene::kMaxObjects; ++i) {
    auto& slot = scene.m_objects[static_cast<std::size_t>(i)];
    if (slot) continue;
    slot = std::make_unique<CObj>();
    slot->m_mesh = std::move(mesh);
    slot->m_transform.SetPosition(x, y, z);
    slot->ComputeTreeBounds();
    if (scene.m_deviceObjectsMade) slot->RestoreTree(dev_);
    return i;
  }
  return -1;
}

void SceneDeviceTest::DrawFrame(CScene& scene, bool clear) {
  TheCurrentScene() = &scene;
  if (clear && !scene.m_motionBlur) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                PackSceneColor(scene.m_background) | 0xff000000u, 1.0f, 0);
  } else if (scene.m_motionBlur) {
    // With motion blur the old colours must survive, so only depth is cleared, even when clear is
    // false; the background is then drawn over the last picture.
    dev_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    scene.RenderBackground();
  }
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  scene.StepFrame();
  scene.Render(-1, 0, 0);
  dev_->EndScene();
}

std::vector<BYTE> SceneDeviceTest::ReadTarget() {
  IDirect3DSurface8* rt = nullptr;
  EXPECT_EQ(dev_->GetRenderTarget(&rt), D3D_OK);
  std::vector<BYTE> out;
  if (!rt) return out;
  D3DSURFACE_DESC d;
  rt->GetDesc(&d);
  D3DLOCKED_RECT lr;
  if (rt->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    out.resize(static_cast<std::size_t>(d.Width) * d.Height * 4);
    // Rows are copied singly because the surface pitch may exceed width * 4; the result is tightly
    // packed, as Pixel expects.
    for (UINT y = 0; y < d.Height; ++y)
      std::memcpy(out.data() + y * d.Width * 4, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch,
                  d.Width * 4);
    rt->UnlockRect();
  }
  rt->Release();
  return out;
}

std::array<int, 3> SceneDeviceTest::Pixel(const std::vector<BYTE>& pixels, int x, int y) const {
  const BYTE* b = pixels.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
  // A8R8G8B8 is stored as blue, green, red, alpha in memory, so the bytes are reversed to give red
  // first.
  return {b[2], b[1], b[0]};
}

std::string SceneDeviceTest::SavePng(const std::string& name) {
  std::vector<BYTE> pixels = ReadTarget();
  // This image borrows the vector's memory. Converting to RGB32 drops the alpha, so blended pixels
  // are saved opaque.
  QImage image(pixels.data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/" + name;
  EXPECT_TRUE(
      image.copy().convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path)));
  return path;
}
