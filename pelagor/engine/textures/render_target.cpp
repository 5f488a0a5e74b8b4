// Cube render targets of the texture library.
#include "engine/textures/render_target.h"

#include "engine/storage/object_notice.h"

namespace {

template <typename T>
void ReleaseRef(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

bool IsEdgeSize(int size) {
  return size == 32 || size == 64 || size == 128 || size == 256 || size == 512;
}

}  // namespace

CRenderTarget::CRenderTarget() = default;

CRenderTarget::~CRenderTarget() {
  // The device objects go first, while the object is still whole; the notice then passes only its
  // address.
  Release();
  // The editor's page of the target lets go of it.
  NoticeObjectGone(this);
}

// Nulls both pointers, so a repeated call does nothing. Edge size, owner and interval survive.
void CRenderTarget::Release() {
  ReleaseRef(m_cube);
  ReleaseRef(m_depth);
}

HRESULT CRenderTarget::Create(IDirect3DDevice8* device, void* owner, int size, int interval) {
  if (!owner || !device) return D3DERR_INVALIDCALL;
  // Checked before Release, so a refused call leaves an existing target intact.
  if (size != 0 && !IsEdgeSize(size)) return D3DERR_INVALIDCALL;
  Release();
  m_owner = owner;
  m_interval = interval;
  if (size != 0) m_edge = static_cast<std::uint16_t>(size);

  D3DFORMAT format = D3DFMT_X8R8G8B8;
  IDirect3DSurface8* back = nullptr;
  if (SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(back->GetDesc(&desc))) format = desc.Format;
    // GetBackBuffer added a reference, which has to be given back here.
    back->Release();
  }
  HRESULT hr =
      device->CreateCubeTexture(m_edge, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_cube);
  if (FAILED(hr)) {
    m_cube = nullptr;
    return hr;
  }
  hr = device->CreateDepthStencilSurface(m_edge, m_edge, D3DFMT_D32, D3DMULTISAMPLE_NONE, &m_depth);
  if (FAILED(hr)) {
    m_depth = nullptr;
    // Drops the cube as well, so a failed Create leaves neither surface rather than a cube without
    // depth.
    Release();
  }
  return hr;
}
