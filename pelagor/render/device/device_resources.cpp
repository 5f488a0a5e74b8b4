// Creating resources, copying between surfaces and switching render targets.
#include <algorithm>
#include <cstring>
#include <new>

#include "render/device/d3d_object.h"
#include "render/device/format_info.h"
#include "render/device/gl_check.h"
#include "render/device/gl_device.h"
#include "render/device/gl_format.h"
#include "render/device/gl_limits.h"
#include "render/device/gl_resources.h"
#include "render/device/shader_source.h"

namespace {

// The enum's value is the sample count itself, so it compares directly with the GL limit. With a
// limit of 8, D3DMULTISAMPLE_8_SAMPLES passes and D3DMULTISAMPLE_9_SAMPLES fails.
bool SupportedSamples(D3DMULTISAMPLE_TYPE ms) {
  return ms == D3DMULTISAMPLE_NONE ||
         (ms >= D3DMULTISAMPLE_2_SAMPLES && ms <= D3DMULTISAMPLE_16_SAMPLES &&
          static_cast<int>(ms) <= GetGlLimits().maxSamples);
}

// Counts mip levels down to 1x1 by halving the longer side: 640x480 goes 640, 320, 160, 80, 40,
// 20, 10, 5, 2, 1, which is 10 levels.
UINT FullChain(UINT w, UINT h) {
  UINT n = 1;
  for (UINT m = std::max(w, h); m > 1; m >>= 1) ++n;
  return n;
}

}  // namespace

// Shared last step of the Create methods, which check their arguments and clear the output first.
// The output pointer is written only on success, so after a failure the caller still sees null.
template <class Resource, class Interface, class... Args>
HRESULT GlDevice::Construct(const char* where, Interface** out, Args... args) {
  // The context must be current before the constructor and the error bracket around it use GL.
  MakeCurrent();
  BeginGlAllocation(where);
  Resource* r = nullptr;
  try {
    r = new Resource(this, args...);
  } catch (const std::bad_alloc&) {
    // The CPU copy did not fit. The resource had taken its reference on the device
    // before its own members failed.
    Release();
    return E_OUTOFMEMORY;
  }
  HRESULT hr = EndGlAllocation(where);
  if (FAILED(hr)) {
    // Here the constructor finished, so the resource is dropped through its own Release, not the
    // device's as in the catch branch above.
    r->Release();
    return hr;
  }
  *out = r;
  return D3D_OK;
}

// Checks run before anything is allocated, and each refusal leaves the output null. Depth textures
// are refused outright, and render target textures must be in the default pool with a format that
// can be rendered to.
HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  FormatInfo f = GetFormatInfo(format);
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight || !f.texture)
    return D3DERR_INVALIDCALL;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !f.renderTarget))
    return D3DERR_INVALIDCALL;
  // Pools are compared by value, so the scratch pool, which comes after system memory, is refused.
  if (pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  UINT full = FullChain(width, height);
  // Zero asks for the whole chain, and too many levels are cut to it: 64x16 with 12 requested
  // levels gets 7.
  if (levels == 0 || levels > full) levels = full;
  return Construct<GlTexture>("CreateTexture", texture, width, height, levels, usage, format, pool);
}

// Follows the same rules as CreateTexture, with one edge length standing for both sides of a face.
HRESULT GlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                    D3DPOOL pool, IDirect3DCubeTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  FormatInfo f = GetFormatInfo(format);
  if (edge == 0 || edge > caps_.MaxTextureWidth || !f.texture || (usage & D3DUSAGE_DEPTHSTENCIL))
    return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !f.renderTarget))
    return D3DERR_INVALIDCALL;
  if (pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  UINT full = FullChain(edge, edge);
  if (levels == 0 || levels > full) levels = full;
  return Construct<GlCubeTexture>("CreateCubeTexture", texture, edge, levels, usage, format, pool);
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  // A buffer with a vertex format must hold at least one vertex: position plus diffuse takes 16
  // bytes, so a length of 12 fails. A format of 0 skips the check.
  if (fvf && length < FvfVertexSize(fvf)) return D3DERR_INVALIDCALL;
  return Construct<GlVertexBuffer>("CreateVertexBuffer", buffer, length, usage, fvf, pool);
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || pool > D3DPOOL_SYSTEMMEM ||
      (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  return Construct<GlIndexBuffer>("CreateIndexBuffer", buffer, length, usage, format, pool);
}

HRESULT GlDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                     D3DMULTISAMPLE_TYPE multiSample, BOOL,
                                     IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight || !GetFormatInfo(format).renderTarget ||
      !SupportedSamples(multiSample))
    return D3DERR_INVALIDCALL;
  return Construct<GlSurface>("CreateRenderTarget", surface, GlSurface::Kind::RenderTarget, width,
                              height, format, multiSample, false);
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample,
                                            IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const D3DAdapterConfig* a = object_->Adapter(creation_.AdapterOrdinal);
  // An unknown adapter gives a null config, which counts as not accepted. The format must be in
  // the adapter's list and also be a depth format in the format table, checked below.
  bool accepted = a && std::find(a->depthFormats.begin(), a->depthFormats.end(), format) !=
                           a->depthFormats.end();
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight || !accepted || !GetFormatInfo(format).depth ||
      !SupportedSamples(multiSample))
    return D3DERR_INVALIDCALL;
  return Construct<GlSurface>("CreateDepthStencilSurface", surface, GlSurface::Kind::Depth, width,
                              height, format, multiSample, false);
}

HRESULT GlDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                     IDirect3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  FormatInfo f = GetFormatInfo(format);
  // An image surface needs a format usable for textures, not one that can be rendered to, and it
  // has no multisampling.
  if (width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
      height > caps_.MaxTextureHeight || !f.texture)
    return D3DERR_INVALIDCALL;
  return Construct<GlSurface>("CreateImageSurface", surface, GlSurface::Kind::Image, width, height,
                              format, D3DMULTISAMPLE_NONE, false);
}

// Copies through memory: both surfaces are read whole, the rows are moved between the two buffers,
// and the destination is written back whole. No scaling or format conversion takes place, so both
// formats must match.
HRESULT GlDevice::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count,
                            IDirect3DSurface8* dest, const POINT* destPoints) {
  auto* src = dynamic_cast<GlSurface*>(source);
  auto* dst = dynamic_cast<GlSurface*>(dest);
  // The casts turn null pointers and surfaces of another class into null, so this one test covers
  // them. Copying a surface onto itself is refused.
  if (!src || !dst || src == dst) return D3DERR_INVALIDCALL;
  const D3DSURFACE_DESC& sd = src->desc();
  const D3DSURFACE_DESC& dd = dst->desc();
  FormatInfo f = GetFormatInfo(sd.Format);
  // Formats without a whole number of bytes per pixel report 0 here and are refused, because the
  // offsets below are counted in pixels.
  if (sd.Format != dd.Format || f.depth || f.bytesPerPixel == 0 || src->locked() || dst->locked())
    return D3DERR_INVALIDCALL;
  RECT whole = {0, 0, static_cast<LONG>(sd.Width), static_cast<LONG>(sd.Height)};
  POINT origin = {0, 0};
  // Without source rectangles the whole surface is copied once, whatever count says.
  if (!sourceRects) count = 1;
  // Check every rectangle before touching anything.
  for (UINT i = 0; i < count; ++i) {
    RECT r = sourceRects ? sourceRects[i] : whole;
    // Without destination points each rectangle lands at its own top left corner in the
    // destination.
    POINT p = destPoints ? destPoints[i] : POINT{r.left, r.top};
    if (!sourceRects && !destPoints) p = origin;
    // Negative and empty rectangles are ruled out first, so the differences that follow cannot
    // overflow. The room left is compared instead of adding point and size: in a 64 wide
    // destination, a 32 wide rectangle at x = 40 has 24 left and is refused.
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
        r.right > whole.right || r.bottom > whole.bottom || p.x < 0 || p.y < 0 ||
        r.right - r.left > static_cast<LONG>(dd.Width) - p.x ||
        r.bottom - r.top > static_cast<LONG>(dd.Height) - p.y)
      return D3DERR_INVALIDCALL;
  }
  std::vector<BYTE> from, to;
  // The destination is read as well because it is written back whole; pixels outside the
  // rectangles must keep their values.
  if (!src->ReadPixels(&from) || !dst->ReadPixels(&to)) return D3DERR_INVALIDCALL;
  std::size_t sp = RowPitch(sd.Format, sd.Width), dp = RowPitch(dd.Format, dd.Width),
              bpp = f.bytesPerPixel;
  for (UINT i = 0; i < count; ++i) {
    RECT r = sourceRects ? sourceRects[i] : whole;
    POINT p = destPoints ? destPoints[i] : POINT{r.left, r.top};
    if (!sourceRects && !destPoints) p = origin;
    std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * bpp;
    // For a rectangle from (8,4) to (24,12) copied to (0,0) at 4 bytes per pixel, row 4 is read
    // from byte 4 * sp + 32 and its 64 bytes go to the start of the destination.
    for (LONG y = r.top; y < r.bottom; ++y)
      std::memcpy(
          to.data() + static_cast<std::size_t>(p.y + (y - r.top)) * dp +
              static_cast<std::size_t>(p.x) * bpp,
          from.data() + static_cast<std::size_t>(y) * sp + static_cast<std::size_t>(r.left) * bpp,
          rowBytes);
  }
  // A surface that keeps a CPU copy gets the new pixels there too, so the copy matches what is
  // written to GL.
  if (!dst->cpu().empty()) dst->cpu() = to;
  dst->WritePixels(to.data());
  return D3D_OK;
}

// A null render target keeps the current one, while a null depth surface removes the current depth
// buffer. All checks come before the first change, so a refused call leaves the old targets in
// place.
HRESULT GlDevice::SetRenderTarget(IDirect3DSurface8* renderTarget,
                                  IDirect3DSurface8* depthStencil) {
  GlSurface* rt = renderTarget ? dynamic_cast<GlSurface*>(renderTarget) : renderTarget_;
  GlSurface* ds = depthStencil ? dynamic_cast<GlSurface*>(depthStencil) : nullptr;
  if (!rt || !(rt->desc().Usage & D3DUSAGE_RENDERTARGET) || !rt->glTexture() || rt->dev() != this)
    return D3DERR_INVALIDCALL;
  if (depthStencil && (!ds || ds->kind() != GlSurface::Kind::Depth || ds->dev() != this))
    return D3DERR_INVALIDCALL;
  // The depth surface may be larger than the target but not smaller on either side.
  if (ds && (ds->desc().Width < rt->desc().Width || ds->desc().Height < rt->desc().Height))
    return D3DERR_INVALIDCALL;
  if (ds && ds->samples() != rt->samples())
    return D3DERR_INVALIDCALL;  // multisample types must match
  // The new surfaces are bound before the old ones are unbound, so a surface that is set again is
  // not left without a binding in between.
  rt->BindSurface();
  if (ds) ds->BindSurface();
  if (renderTarget_) renderTarget_->UnbindSurface();
  if (depthStencil_) depthStencil_->UnbindSurface();
  renderTarget_ = rt;
  depthStencil_ = ds;
  // Switching targets resets the viewport to the full new surface with depth range 0 to 1, so a
  // caller with its own viewport must set it afterwards.
  state_.viewport = {0, 0, rt->desc().Width, rt->desc().Height, 0.0f, 1.0f};
  fboDirty_ = fixedDirty_ = true;
  ++miscVersion_;
  return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
  if (!renderTarget || !renderTarget_) return D3DERR_INVALIDCALL;
  // The returned pointer carries its own reference, which the caller must release.
  renderTarget_->AddRef();
  *renderTarget = renderTarget_;
  return D3D_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil) {
  if (!depthStencil) return D3DERR_INVALIDCALL;
  *depthStencil = nullptr;
  // Having no depth buffer is a normal state with its own result code, and the output is already
  // null by then.
  if (!depthStencil_) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  *depthStencil = depthStencil_;
  return D3D_OK;
}
