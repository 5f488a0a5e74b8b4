// What a scene reads, from hostile bytes. The first byte picks the reader, the rest is the
// image:
//   0  an .X model loaded into a scene slot (frames, meshes, numbering, bounds, the scale
//      to the model width, the matrices of the tree), then made on the device and drawn
//   1  a texture list read into the texture library
//   2  a chunk container of the scene's keyed tracks (chunks 0 ... 4: background, ambient
//      and fog colour, fog start and end) and its camera-switch keys (chunk 5), stepped
//      through a few frames
// Everything runs on one off-screen device made at the first input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/storage/chunk_container.h"
#include "render/device/d3d8.h"
#include "engine/objects/engine_context.h"
#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_library.h"
#include "engine/textures/texture_source.h"

namespace {

const std::uint8_t* g_data = nullptr;
int g_size = 0;

IDirect3DDevice8* Device() {
  static IDirect3DDevice8* device = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) std::abort();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* made = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &pp, &made)))
      std::abort();
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    // The model's bytes are the pack's only entry.
    TheTextureLookups().find_in_pack = [](std::string_view name, const std::uint8_t** data,
                                          int* size) {
      if (name != "fuzz.x" || !g_data) return false;
      *data = g_data;
      *size = g_size;
      return true;
    };
    TheEngineContext().device = made;
    TheTextureLibrary().SetDevice(made);
    return made;
  }();
  return device;
}

// The pack holds the input only while its model loads (a texture list may name it too).
struct PackEntry {
  PackEntry(const std::uint8_t* data, std::size_t size) {
    g_data = data;
    g_size = static_cast<int>(size);
  }
  ~PackEntry() {
    g_data = nullptr;
    g_size = 0;
  }
};

void LoadModel(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const PackEntry entry(data, size);
  CScene scene;
  scene.NewScene();
  const int slot = scene.LoadXObject("fuzz.x", -1);
  if (slot < 0) return;
  CObj& root = *scene.m_objects[static_cast<std::size_t>(slot)];
  const D3DXVECTOR3& scale = root.m_transform.m_scale;
  if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
    __builtin_trap();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  root.UpdateMatrices(0.5f, identity, 1);
  // Its device copies made and drawn once.
  IDirect3DDevice8* device = Device();
  if (SUCCEEDED(device->BeginScene())) {
    scene.Render(-1, 0, 0);
    device->EndScene();
  }
  scene.LoseDeviceResources();
  scene.Clear();
  TheTextureLibrary().Clear();
}

void LoadTextureList(const std::uint8_t* data, std::size_t size) {
  CTextureLibrary& library = TheTextureLibrary();
  library.LoadList(data, size);
  int saved = 0;
  library.SaveList(&saved);
  library.Clear();
}

void StepTracks(const std::uint8_t* data, std::size_t size) {
  CChunkContainer container;
  if (!container.Deserialize(data, size)) return;
  CScene scene;
  scene.NewScene();
  float clock = 0.0f;
  scene.m_realTime = &clock;
  CKeyTrack* tracks[] = {&scene.m_backgroundTrack, &scene.m_ambientTrack, &scene.m_fogColorTrack,
                         &scene.m_fogStartTrack, &scene.m_fogEndTrack};
  for (int i = 0; i < 5; ++i) {
    int length = 0;
    if (const std::uint8_t* chunk = container.GetChunk(i, &length))
      tracks[i]->Load(chunk, static_cast<std::size_t>(length));
  }
  int length = 0;
  if (const std::uint8_t* chunk = container.GetChunk(5, &length))
    scene.m_cameraKeys.Deserialize(chunk, static_cast<std::size_t>(length));
  scene.m_fogOn = 1;
  scene.Play(CTimelineClock::kPlayLoop);
  for (int frame = 0; frame < 8; ++frame) {
    clock += 0.4f;
    scene.StepFrame();
    scene.RenderEnvironment();
    scene.m_lastRenderedTime = scene.m_time;
    if (scene.m_fogStart < 0.0f || scene.m_fogEnd < scene.m_fogStart) __builtin_trap();
    if (!scene.CurrentCamera()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Device();
  switch (data[0] % 3) {
    case 0:
      LoadModel(data + 1, size - 1);
      break;
    case 1:
      LoadTextureList(data + 1, size - 1);
      break;
    default:
      StepTracks(data + 1, size - 1);
      break;
  }
  return 0;
}
