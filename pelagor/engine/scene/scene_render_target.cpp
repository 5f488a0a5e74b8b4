// The scene drawn into a texture: the camera pictures and the scene's own render target.
#include "engine/objects/engine_context.h"
#include "engine/scene/scene.h"

namespace {

// Nulls the pointer as well, so a repeated release does nothing and RenderToTexture's null tests
// see that the resource is gone.
template <typename T>
void ReleaseRef(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

// Makes the given camera current for one step and render, then puts the former one back. A camera
// that is not in this scene's own slot is ignored.
void CScene::RenderFromCamera(CCamera& camera) {
  IDirect3DDevice8* device = TheEngineContext().device;
  const int previous = m_currentCamera;
  const int slot = camera.Index();
  // Only a camera of this scene can view it.
  if (slot < 0 || slot >= kMaxCameras || m_cameras[static_cast<std::size_t>(slot)].get() != &camera)
    return;
  m_currentCamera = slot;
  StepFrame();
  // EndScene is paired with a BeginScene that succeeded here. When a scene is already open this
  // call fails, the drawing joins that scene, and its owner closes it.
  const bool began = device && SUCCEEDED(device->BeginScene());
  Render(0, 0, 0);
  if (began) device->EndScene();
  m_currentCamera = previous;
  // Must follow the restored index, so that the former camera is the one published.
  PublishCamera();
}

// Drops the old texture and depth buffer first, so switching the option off also frees them.
// RenderToTexture calls back here when either is missing; a successful creation must set both, or
// the two would call each other without end.
HRESULT CScene::CreateRenderTarget() {
  IDirect3DDevice8* device = TheEngineContext().device;
  ReleaseRef(m_renderTexture);
  ReleaseRef(m_renderDepth);
  if (!device || !m_renderToTexture) return D3D_OK;
  const HRESULT hr =
      CreateSquareRenderTarget(device, m_renderSize, &m_renderTexture, &m_renderDepth);
  if (FAILED(hr)) return hr;
  return RenderToTexture();
}

HRESULT CScene::RenderToTexture() {
  IDirect3DDevice8* device = TheEngineContext().device;
  if (!m_renderToTexture || !device) return D3D_OK;
  if (!m_renderTexture || !m_renderDepth) return CreateRenderTarget();
  CCamera* camera = CurrentCamera();
  if (!camera) return D3D_OK;

  D3DMATRIX view, projection, world;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  device->GetTransform(D3DTS_WORLD, &world);
  IDirect3DSurface8* oldTarget = nullptr;
  IDirect3DSurface8* oldDepth = nullptr;
  // Both getters add a reference, which is released at the end.
  device->GetRenderTarget(&oldTarget);
  device->GetDepthStencilSurface(&oldDepth);

  IDirect3DSurface8* surface = nullptr;
  HRESULT hr = m_renderTexture->GetSurfaceLevel(0, &surface);
  if (SUCCEEDED(hr)) hr = device->SetRenderTarget(surface, m_renderDepth);
  if (SUCCEEDED(hr)) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, PackSceneColor(m_background),
                  1.0f, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    RenderFromCamera(*camera);
  }
  // Runs after a failure too, so the caller gets its own target back either way.
  if (oldTarget) device->SetRenderTarget(oldTarget, oldDepth);
  device->SetTransform(D3DTS_VIEW, &view);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  device->SetTransform(D3DTS_WORLD, &world);
  ReleaseRef(surface);
  ReleaseRef(oldTarget);
  ReleaseRef(oldDepth);
  return hr;
}

// The hooks look up the current scene at each call and capture nothing, so they stay valid when
// the scene changes. Without a scene the background is 0.
void ConnectSceneRenderHooks() {
  EngineHooks& hooks = TheEngineContext().hooks;
  hooks.render_scene_from = [](CCamera& camera) {
    if (CScene* scene = TheCurrentScene()) scene->RenderFromCamera(camera);
  };
  hooks.background_argb = [] {
    CScene* scene = TheCurrentScene();
    return scene ? PackSceneColor(scene->m_background) : D3DCOLOR{0};
  };
}
