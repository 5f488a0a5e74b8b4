// Hostile bytes for the animated kinds: the first byte picks what the rest is.
//   0: a stored skinned-mesh object, 1: a stored scene object (each loaded, then saved and
//   loaded again to the same state);
//   2: a skinned .X model, loaded on an off-screen device (from the player's data pack, as
//   the player reads its models), posed at a few times and drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_matrix.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/skinning/skinned_mesh.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "engine/textures/texture_source.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

IDirect3DDevice8* Device() {
  static IDirect3DDevice8* device = [] {
    IDirect3DDevice8* d = nullptr;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) return d;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &d);
    return d;
  }();
  return device;
}

template <class Kind>
void RoundTrip(const std::uint8_t* image, std::size_t length) {
  Kind a;
  a.Load(image, length);
  int size = 0;
  std::unique_ptr<std::uint8_t[]> saved(a.Save(&size, nullptr));
  Check(saved && size > 0);
  Kind b;
  b.Load(saved.get(), static_cast<std::size_t>(size));
  int again = 0;
  std::unique_ptr<std::uint8_t[]> second(b.Save(&again, nullptr));
  Check(again == size &&
        std::memcmp(saved.get(), second.get(), static_cast<std::size_t>(size)) == 0);
}

const std::uint8_t* g_model = nullptr;
int g_modelSize = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* rest = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 3) {
    case 0:
      RoundTrip<CSkinnedMeshObject>(rest, length);
      break;
    case 1: {
      RoundTrip<CSceneRefObject>(rest, length);
      CSceneRefObject ref;
      ref.Load(rest, length);
      Check(std::memchr(ref.m_sceneName, 0, sizeof ref.m_sceneName) != nullptr);
      break;
    }
    default: {
      IDirect3DDevice8* device = Device();
      if (!device || length > (1u << 20)) return 0;
      g_model = rest;
      g_modelSize = static_cast<int>(length);
      TheTextureLookups().find_in_pack = [](std::string_view, const std::uint8_t** p, int* n) {
        *p = g_model;
        *n = g_modelSize;
        return true;
      };
      CSkinnedMesh mesh;
      mesh.SetDevice(device);
      if (SUCCEEDED(mesh.Load("fuzz.x"))) {
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        device->BeginScene();
        for (float t : {0.0f, 0.37f, 1e6f}) {
          mesh.SetTime(t);
          for (SkinnedModel* m = mesh.Models(); m; m = m->next) {
            mesh.UpdateFrames(m->root, world);
            mesh.DrawFrames(m->root, nullptr, 1, 1);
          }
        }
        device->EndScene();
      }
      TheTextureLookups().find_in_pack = nullptr;
      break;
    }
  }
  return 0;
}
