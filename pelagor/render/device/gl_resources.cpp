/*
 * Implements Direct3D 8 surfaces, textures and buffers on GL objects. A lock hands out a pointer
 * into CPU memory and the matching unlock uploads it, either from a kept system copy or, for
 * render targets, from a temporary block read back from GL. Textures own the GL object, while
 * their level surfaces borrow its name and forward reference counts and bindings to it. Lifetime
 * rests on two counters, the caller's references and the device's bindings; a resource the device
 * does not own is deleted when both reach zero.
 */
#include "render/device/gl_resources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "render/device/device_state.h"
#include "render/device/format_info.h"
#include "render/device/gl_check.h"
#include "render/device/gl_device.h"
#include "render/device/gl_format.h"

namespace {

// Texture unit used for uploads, so that the units drawing uses keep their bindings.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 7;

}  // namespace

// ---- reference counting ---------------------------------------------------------------------

GlResourceBase::GlResourceBase(GlDevice* device, D3DPOOL pool, bool ownedByDevice)
    : device_(device), pool_(pool), owned_(ownedByDevice), refs_(ownedByDevice ? 0 : 1) {
  // A device-owned resource starts at zero references and takes none on the device, which would
  // otherwise keep itself alive through its own parts. Level surfaces pass a null device and skip
  // both steps.
  if (device_) {
    device_->Register(this);
    if (!owned_) device_->AddRef();
  }
}

GlResourceBase::~GlResourceBase() {
  if (device_) device_->Unregister(this);
}

ULONG GlResourceBase::DoAddRef() {
  // Going from 0 to 1 happens for device-owned resources and for ones that only a binding kept
  // alive; either way the device gains the reference that DoRelease dropped or that was never
  // taken.
  if (refs_++ == 0 && device_) device_->AddRef();
  return refs_;
}

ULONG GlResourceBase::DoRelease() {
  // A surplus release returns 0 here; decrementing would wrap the unsigned count.
  if (refs_ == 0) return 0;
  ULONG left = --refs_;
  if (left == 0) {
    // The pointer is copied because the members are gone after delete this. The device is released
    // last: the destructor still calls Unregister on it, and this may be its final reference.
    GlDevice* d = device_;
    if (!owned_ && binds_ == 0) delete this;
    if (d) d->Release();
  }
  return left;
}

void GlResourceBase::Bind() { ++binds_; }

void GlResourceBase::Unbind() {
  if (binds_ > 0) --binds_;
  // Deletes a resource the caller released while it was still bound. No device reference is
  // dropped, since DoRelease did that when refs_ reached zero.
  if (binds_ == 0 && refs_ == 0 && !owned_) delete this;
}

HRESULT GlResourceBase::DoGetDevice(IDirect3DDevice8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *out = device_;
  return D3D_OK;
}

// ---- surfaces ------------------------------------------------------------------------------

GlSurface::GlSurface(GlDevice* device, Kind kind, UINT width, UINT height, D3DFORMAT format,
                     D3DMULTISAMPLE_TYPE ms, bool ownedByDevice)
    : GlResourceBase(device, kind == Kind::Image ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT,
                     ownedByDevice),
      kind_(kind) {
  // The description comes first because samples() and the allocation below read it. Storage then
  // depends on the kind: an Image lives in cpu_ alone, a Depth surface in a renderbuffer, and a
  // render target in an RGBA8 texture, with a multisampled renderbuffer beside it when asked for.
  desc_.Format = format;
  desc_.Type = D3DRTYPE_SURFACE;
  desc_.Usage = kind == Kind::RenderTarget ? D3DUSAGE_RENDERTARGET
                : kind == Kind::Depth      ? D3DUSAGE_DEPTHSTENCIL
                                           : 0;
  desc_.Pool = pool();
  desc_.MultiSampleType = ms;
  desc_.Width = width;
  desc_.Height = height;
  desc_.Size = LevelSize(format, width, height);
  if (kind == Kind::Image) {
    cpu_.assign(desc_.Size, 0);
    return;
  }
  device->MakeCurrent();
  if (kind == Kind::Depth) {
    // Any stencil format gets 24-bit depth with 8-bit stencil. Without stencil, the D16 formats
    // keep 16 bits, D32 keeps 32 and the rest get 24.
    FormatInfo f = GetFormatInfo(format);
    GLenum internal = f.stencil                                               ? GL_DEPTH24_STENCIL8
                      : format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE ? GL_DEPTH_COMPONENT16
                      : format == D3DFMT_D32                                  ? GL_DEPTH_COMPONENT32
                                             : GL_DEPTH_COMPONENT24;
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    // Zero samples gives ordinary single-sampled storage, so one call serves both cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples(), internal,
                                     static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return;
  }
  if (samples() > 0) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples(), GL_RGBA8,
                                     static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  }
  target_ = GL_TEXTURE_2D;
  glGenTextures(1, &texture_);
  glActiveTexture(kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level. GL's default filter expects a full mip chain and would treat
  // it as incomplete, hence the level cap and the plain filters.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The null device keeps the base from registering or counting this level separately; dev() reaches
// the device through the container instead.
GlSurface::GlSurface(GlTextureBase* container, unsigned glTarget, int level, UINT width,
                     UINT height)
    : GlResourceBase(nullptr, container->pool(), true),
      kind_(Kind::TextureLevel),
      container_(container) {
  desc_.Format = container->format();
  desc_.Type = D3DRTYPE_SURFACE;
  desc_.Usage = container->usage();
  desc_.Pool = container->pool();
  desc_.MultiSampleType = D3DMULTISAMPLE_NONE;
  desc_.Width = width;
  desc_.Height = height;
  desc_.Size = LevelSize(desc_.Format, width, height);
  // The GL name is copied, so the container must have generated its texture before it makes
  // levels, as the GlTextureBase constructor does.
  texture_ = container->glTexture();
  target_ = glTarget;
  level_ = level;
  // Render-target levels leave cpu_ empty, and that emptiness is what the lock and read methods
  // take as the sign that the pixels live only in GL.
  if (container->keepsCpuCopy()) cpu_.assign(desc_.Size, 0);
}

GlSurface::~GlSurface() {
  GlDevice* d = dev();
  if (!d) return;
  d->ForgetSurface(this);
  if (kind_ == Kind::TextureLevel) return;  // the texture owns the GL object
  if (texture_ || renderbuffer_ || msColor_) {
    d->MakeCurrent();
    if (texture_) glDeleteTextures(1, &texture_);
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  }
}

int GlSurface::samples() const {
  // The enumerators from 2 up equal their sample counts, so D3DMULTISAMPLE_4_SAMPLES gives 4;
  // lower values mean no multisampling.
  return desc_.MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES ? static_cast<int>(desc_.MultiSampleType)
                                                           : 0;
}

// Tells whether colour is held as RGBA8 whatever the D3D format is, in which case uploads must be
// converted first. Other texture levels are uploaded in their format's own layout.
bool GlSurface::RgbaStorage() const { return !container_ || container_->renderTarget(); }

GlDevice* GlSurface::dev() const { return container_ ? container_->device() : device(); }

// Holding a level holds the whole texture, so releasing the last reference through a level can
// delete the texture and this surface with it.
ULONG GlSurface::AddRef() { return container_ ? container_->DoAddRef() : DoAddRef(); }
ULONG GlSurface::Release() { return container_ ? container_->DoRelease() : DoRelease(); }
void GlSurface::BindSurface() { container_ ? container_->Bind() : Bind(); }
void GlSurface::UnbindSurface() { container_ ? container_->Unbind() : Unbind(); }

HRESULT GlSurface::GetDevice(IDirect3DDevice8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  GlDevice* d = dev();
  d->AddRef();
  *out = d;
  return D3D_OK;
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

bool GlSurface::hasStencil() const { return GetFormatInfo(desc_.Format).stencil; }

bool GlSurface::ReadPixels(std::vector<BYTE>* out) {
  // With a CPU copy GL is not consulted, so this also serves formats ReadRect refuses, such as
  // compressed ones. Otherwise *out is resized before the read, and its contents mean nothing when
  // the result is false.
  if (!cpu_.empty()) {
    *out = cpu_;
    return true;
  }
  RECT all = {0, 0, static_cast<LONG>(desc_.Width), static_cast<LONG>(desc_.Height)};
  out->resize(desc_.Size);
  return ReadRect(all, RowPitch(desc_.Format, desc_.Width), out->data());
}

bool GlSurface::ReadRect(const RECT& r, UINT pitch, BYTE* out) {
  // Depth and Image surfaces have no texture and stop here.
  if (!texture_ || !ConvertibleToBgra(desc_.Format)) return false;
  GlDevice* d = dev();
  d->MakeCurrent();
  unsigned fbo = d->ReadFramebufferFor(this);
  if (!fbo) return false;
  const std::size_t w = static_cast<std::size_t>(r.right - r.left);
  const std::size_t h = static_cast<std::size_t>(r.bottom - r.top);
  std::vector<BYTE> bgra(w * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows are stored top first, so the rectangle's rows are the GL rows directly.
  glReadPixels(r.left, r.top, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
               GL_UNSIGNED_BYTE, bgra.data());
  // The GL rows are packed at 4 bytes a pixel while the output keeps the caller's pitch: for a
  // rectangle 10 pixels wide, row 2 is taken from byte 80 and written at 2 * pitch.
  for (std::size_t y = 0; y < h; ++y) FromBgra8(desc_.Format, &bgra[y * w * 4], out + y * pitch, w);
  GL_CHECK("LockRect");
  return true;
}

void GlSurface::WritePixels(const BYTE* data) {
  if (!texture_) return;
  GlDevice* d = dev();
  d->MakeCurrent();
  // A cube map is bound as a whole but uploaded face by face, so the bind uses the container's
  // target and the upload uses this surface's target_. For 2D textures the two are equal.
  GLenum bindTarget = container_ ? container_->glTarget() : GL_TEXTURE_2D;
  glActiveTexture(kUploadUnit);
  glBindTexture(bindTarget, texture_);
  // Packed rows carry no padding: three 16-bit pixels take 6 bytes, where GL's default alignment
  // of 4 would step 8 and skew each following row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLsizei w = static_cast<GLsizei>(desc_.Width), h = static_cast<GLsizei>(desc_.Height);
  if (RgbaStorage()) {
    RECT all = {0, 0, w, h};
    WriteRect(all, RowPitch(desc_.Format, desc_.Width), data);
    return;
  }
  // An uncompressed format with internalFormat 0 has no GL form and uploads nothing.
  GlFormat g = GetGlFormat(desc_.Format);
  if (g.compressed)
    glCompressedTexSubImage2D(target_, level_, 0, 0, w, h, g.internalFormat,
                              static_cast<GLsizei>(desc_.Size), data);
  else if (g.internalFormat)
    glTexSubImage2D(target_, level_, 0, 0, w, h, g.format, g.type, data);
  GL_CHECK("UnlockRect");
}

void GlSurface::WriteRect(const RECT& r, UINT pitch, const BYTE* data) {
  if (!texture_ || !ConvertibleToBgra(desc_.Format)) return;
  GlDevice* d = dev();
  d->MakeCurrent();
  glActiveTexture(kUploadUnit);
  glBindTexture(container_ ? container_->glTarget() : GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::size_t w = static_cast<std::size_t>(r.right - r.left);
  const std::size_t h = static_cast<std::size_t>(r.bottom - r.top);
  std::vector<BYTE> bgra(w * h * 4);
  // The reverse of ReadRect: source rows may lie further apart than the rectangle is wide, so they
  // are gathered into a packed BGRA block before the upload.
  for (std::size_t y = 0; y < h; ++y) ToBgra8(desc_.Format, data + y * pitch, &bgra[y * w * 4], w);
  glTexSubImage2D(target_, level_, r.left, r.top, static_cast<GLsizei>(w), static_cast<GLsizei>(h),
                  GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
  GL_CHECK("UnlockRect");
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // A surface takes one lock at a time, and depth surfaces cannot be locked.
  if (!locked || locked_ || kind_ == Kind::Depth) return D3DERR_INVALIDCALL;
  RECT r = {0, 0, static_cast<LONG>(desc_.Width), static_cast<LONG>(desc_.Height)};
  if (rect) {
    // Refusing empty and inverted rectangles also guarantees at least one row and one column,
    // which the buffer size computed below relies on.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > r.right || rect->bottom > r.bottom)
      return D3DERR_INVALIDCALL;
    r = *rect;
  }
  bool compressed = IsCompressed(desc_.Format);
  // Compressed data comes in 4x4 blocks, so a lock must start on a block corner: left 8 with top 2
  // gives 10 & 3 = 2 and is refused.
  if (compressed && ((r.left | r.top) & 3)) return D3DERR_INVALIDCALL;
  UINT pitch = RowPitch(desc_.Format, desc_.Width);
  FormatInfo f = GetFormatInfo(desc_.Format);
  if (cpu_.empty()) {
    // GL storage: only the rectangle's rows are read, at the surface's own pitch, so that
    // a small lock of a large render target stays cheap.
    if (compressed) return D3DERR_INVALIDCALL;
    const std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * f.bytesPerPixel;
    // The last row needs only its own bytes, not a full pitch: 4 rows of 10 pixels at 4 bytes
    // each, with a pitch of 1024, take 3 * 1024 + 40 = 3112 bytes.
    lockBuf_.resize(static_cast<std::size_t>(r.bottom - r.top - 1) * pitch + rowBytes);
    // The lock state is set only after the read succeeds, so a refused lock leaves the surface
    // unlocked.
    if (!ReadRect(r, pitch, lockBuf_.data())) return D3DERR_INVALIDCALL;
    locked->Pitch = static_cast<int>(pitch);
    locked->pBits = lockBuf_.data();
    lockRect_ = r;
    locked_ = true;
    lockFlags_ = flags;
    return D3D_OK;
  }
  BYTE* base = cpu_.data();
  // Finds the rectangle's first texel, or first block, inside the full level. With 8-byte blocks,
  // left 8 and top 4 give pitch + 16: one block row down and two blocks across.
  std::size_t offset = compressed ? static_cast<std::size_t>(r.top / 4) * pitch +
                                        static_cast<std::size_t>(r.left / 4) * f.blockBytes
                                  : static_cast<std::size_t>(r.top) * pitch +
                                        static_cast<std::size_t>(r.left) * f.bytesPerPixel;
  locked->Pitch = static_cast<int>(pitch);
  locked->pBits = base + offset;
  locked_ = true;
  lockFlags_ = flags;
  return D3D_OK;
}

HRESULT GlSurface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // Read-only locks and Image surfaces have nothing to send to GL. A GL-stored surface writes back
  // just the locked rectangle, while one with a CPU copy uploads its whole level, however small
  // the lock was.
  if (!(lockFlags_ & D3DLOCK_READONLY) && kind_ != Kind::Image) {
    if (cpu_.empty())
      WriteRect(lockRect_, RowPitch(desc_.Format, desc_.Width), lockBuf_.data());
    else
      WritePixels(cpu_.data());
  }
  lockBuf_.clear();
  // clear() alone keeps the capacity, which can be a whole render target's worth of memory.
  lockBuf_.shrink_to_fit();
  return D3D_OK;
}

// ---- textures ------------------------------------------------------------------------------

GlTextureBase::GlTextureBase(GlDevice* device, D3DRESOURCETYPE type, UINT, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool)
    : GlResourceBase(device, pool, false),
      type_(type),
      format_(format),
      usage_(usage),
      levels_(levels) {
  // Creates the GL object and sets its parameters, but allocates no levels. The derived
  // constructors do that through Allocate, which relies on this texture still being bound on the
  // upload unit.
  device->MakeCurrent();
  target_ = type == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glGenTextures(1, &texture_);
  glActiveTexture(kUploadUnit);
  glBindTexture(target_, texture_);
  glTexParameteri(target_, GL_TEXTURE_BASE_LEVEL, 0);
  // Caps the chain at the levels that exist, since a shorter chain than GL expects would be
  // incomplete under mipmapped filtering. levels must be at least 1.
  glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
  GlFormat g = GetGlFormat(format);
  // A render target is stored as RGBA8 even when its format has no alpha, so sampling would return
  // whatever alpha drawing left there; the swizzle makes it read as 1.
  bool alphaOne = !GetFormatInfo(format).alpha;
  if (renderTarget()) {
    if (alphaOne) glTexParameteri(target_, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  } else if (g.swizzle[3]) {  // every swizzle names its alpha source
    glTexParameteriv(target_, GL_TEXTURE_SWIZZLE_RGBA, g.swizzle);
  }
}

GlTextureBase::~GlTextureBase() {
  GlDevice* d = device();
  d->ForgetTexture(this);
  d->MakeCurrent();
  glDeleteTextures(1, &texture_);
}

DWORD GlTextureBase::SetLodValue(DWORD lod) {
  DWORD old = lod_;
  // Only managed textures accept a level of detail, clamped to the last level: with 5 levels, a
  // request for 9 stores 4. GL sees the change at the next ApplyFirstLevel.
  if (pool() == D3DPOOL_MANAGED) lod_ = std::min<DWORD>(lod, levels_ - 1);
  return old;
}

void GlTextureBase::Allocate(unsigned target, int level, UINT width, UINT height) {
  GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
  if (renderTarget()) {
    glTexImage2D(target, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    return;
  }
  GlFormat g = GetGlFormat(format_);
  if (g.compressed) {
    // GL rejects a compressed upload whose byte count does not match the format and size, so the
    // zeroed block is exactly one level long.
    std::vector<BYTE> zero(LevelSize(format_, width, height), 0);
    glCompressedTexImage2D(target, level, g.internalFormat, w, h, 0,
                           static_cast<GLsizei>(zero.size()), zero.data());
  } else {
    glTexImage2D(target, level, static_cast<GLint>(g.internalFormat), w, h, 0, g.format, g.type,
                 nullptr);
  }
}

void GlTextureBase::ApplyFirstLevel(DWORD maxMipLevel) {
  // With a stage limit of 1, a lod_ of 3 and 3 levels, the larger value 3 is clamped to level 2.
  DWORD first = std::min<DWORD>(std::max(maxMipLevel, lod_), levels_ - 1);
  if (first == firstLevelApplied_) return;
  // Acts on whatever is bound to target_ on the active unit, so the caller must have bound this
  // texture. The setting stays with the texture object, which is why the value last applied can be
  // remembered across binds.
  glTexParameteri(target_, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(first));
  firstLevelApplied_ = first;
}

GlTexture::GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                     D3DFORMAT format, D3DPOOL pool)
    : GlTextureBase(device, D3DRTYPE_TEXTURE, width, levels, usage, format, pool) {
  UINT w = width, h = height;
  // Each side halves separately and stops at 1, so 8x2 continues as 4x1, 2x1 and 1x1. Surfaces are
  // appended in level order because Level() uses the level as the index.
  for (UINT i = 0; i < levels; ++i) {
    Allocate(GL_TEXTURE_2D, static_cast<int>(i), w, h);
    surfaces_.push_back(
        std::make_unique<GlSurface>(this, GL_TEXTURE_2D, static_cast<int>(i), w, h));
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
}

// Levels go while the base part still holds the device pointer and the GL texture, as their
// destructor reaches the device through the container.
GlTexture::~GlTexture() { surfaces_.clear(); }

HRESULT GlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  GlSurface* s = Level(level);
  if (!s || !desc) return D3DERR_INVALIDCALL;
  return s->GetDesc(desc);
}

HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
  GlSurface* s = Level(level);
  if (!s || !surface) return D3DERR_INVALIDCALL;
  // The caller receives a counted reference, and it counts on the texture as a whole.
  s->AddRef();
  *surface = s;
  return D3D_OK;
}

HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // Lock state belongs to the level's surface, so different levels can be locked at the same time.
  GlSurface* s = Level(level);
  return s ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT GlTexture::UnlockRect(UINT level) {
  GlSurface* s = Level(level);
  return s ? s->UnlockRect() : D3DERR_INVALIDCALL;
}

GlCubeTexture::GlCubeTexture(GlDevice* device, UINT edge, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool)
    : GlTextureBase(device, D3DRTYPE_CUBETEXTURE, edge, levels, usage, format, pool) {
  for (int face = 0; face < 6; ++face) {
    UINT e = edge;
    for (UINT i = 0; i < levels; ++i) {
      // GL numbers the six face targets consecutively from positive X, in the same order as the
      // D3D faces, so the face number is a plain offset.
      GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
      Allocate(target, static_cast<int>(i), e, e);
      surfaces_.push_back(std::make_unique<GlSurface>(this, target, static_cast<int>(i), e, e));
      e = std::max(1u, e / 2);
    }
  }
}

GlCubeTexture::~GlCubeTexture() { surfaces_.clear(); }

GlSurface* GlCubeTexture::Face(DWORD face, UINT level) {
  // Both bounds are needed: in a cube of 4 levels, face 0 with level 4 would otherwise land on
  // face 1, level 0. Within bounds, face 2 with level 1 is index 2 * 4 + 1 = 9.
  if (face > 5 || level >= levelCount()) return nullptr;
  return surfaces_[face * levelCount() + level].get();
}

HRESULT GlCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  // Face 0 answers for the others, because the faces of a level share size and format.
  GlSurface* s = Face(0, level);
  if (!s || !desc) return D3DERR_INVALIDCALL;
  return s->GetDesc(desc);
}

HRESULT GlCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                                         IDirect3DSurface8** surface) {
  GlSurface* s = Face(face, level);
  if (!s || !surface) return D3DERR_INVALIDCALL;
  s->AddRef();
  *surface = s;
  return D3D_OK;
}

HRESULT GlCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                const RECT* rect, DWORD flags) {
  GlSurface* s = Face(face, level);
  return s ? s->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT GlCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  GlSurface* s = Face(face, level);
  return s ? s->UnlockRect() : D3DERR_INVALIDCALL;
}

// ---- buffers -------------------------------------------------------------------------------

GlBuffer::GlBuffer(GlDevice* device, unsigned glTarget, UINT length, DWORD usage, D3DPOOL pool)
    : GlResourceBase(device, pool, false), target_(glTarget), usage_(usage), data_(length, 0) {
  device->MakeCurrent();
  glGenBuffers(1, &buffer_);
  // Buffers are filled through the copy target so that the bindings used for drawing stay as they
  // are; binding an index buffer to its own target would alter the current vertex array object.
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, length, data_.data(),
               (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

GlBuffer::~GlBuffer() {
  GlDevice* d = device();
  // The device hears of the name before it is deleted, because GL may give the same name to a
  // later buffer.
  d->InvalidateBuffer(buffer_);
  d->MakeCurrent();
  glDeleteBuffers(1, &buffer_);
}

HRESULT GlBuffer::DoLock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  if (!data || locked_) return D3DERR_INVALIDCALL;
  UINT len = length();
  if (offset > len) return D3DERR_INVALIDCALL;
  // A size of 0 means up to the end. In a buffer of 100 bytes, offset 60 with size 0 locks 40
  // bytes, and size 50 is refused.
  if (size == 0) size = len - offset;
  // Comparing against the remaining length cannot wrap, as offset was checked above, whereas
  // offset + size could overflow.
  if (size > len - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  lockFlags_ = flags;
  lockOffset_ = offset;
  lockSize_ = size;
  *data = data_.data() + offset;
  return D3D_OK;
}

HRESULT GlBuffer::DoUnlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if ((lockFlags_ & D3DLOCK_READONLY) || lockSize_ == 0) return D3D_OK;
  // Lets an index buffer drop its cached MaxIndex results. Read-only and empty locks have returned
  // already, so their caches stay valid.
  Changed();
  device()->MakeCurrent();
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  // Replacing the whole store lets the driver supply new memory instead of waiting for draws that
  // still use the old one. A partial lock must preserve the other bytes, so it updates in place.
  if (lockOffset_ == 0 && lockSize_ == length())
    glBufferData(GL_COPY_WRITE_BUFFER, length(), data_.data(),
                 (usage_ & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  else
    glBufferSubData(GL_COPY_WRITE_BUFFER, lockOffset_, lockSize_, data_.data() + lockOffset_);
  (void)target_;
  GL_CHECK("Unlock");
  return D3D_OK;
}

GlVertexBuffer::GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : GlBuffer(device, GL_ARRAY_BUFFER, length, usage, pool), fvf_(fvf) {}

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage(), pool(), length(), fvf_};
  return D3D_OK;
}

GlIndexBuffer::GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format,
                             D3DPOOL pool)
    : GlBuffer(device, GL_ELEMENT_ARRAY_BUFFER, length, usage, pool), format_(format) {}

HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {format_, D3DRTYPE_INDEXBUFFER, usage(), pool(), length()};
  return D3D_OK;
}

UINT GlIndexBuffer::MaxIndex(UINT start, UINT count) {
  // Start and count fill separate halves of the key, so two different ranges cannot collide.
  std::uint64_t key = (static_cast<std::uint64_t>(start) << 32) | count;
  auto it = ranges_.find(key);
  if (it != ranges_.end()) return it->second;
  // An empty range gives 0. The loops read straight from data(), so start + count must not exceed
  // indexCount().
  UINT m = 0;
  const BYTE* p = data().data() + static_cast<std::size_t>(start) * indexSize();
  if (indexSize() == 2) {
    for (UINT i = 0; i < count; ++i)
      m = std::max<UINT>(m, static_cast<UINT>(p[2 * i] | (p[2 * i + 1] << 8)));
  } else {
    for (UINT i = 0; i < count; ++i) {
      std::uint32_t v;
      // Copying the bytes avoids reading a 32-bit value through a byte pointer, which the
      // language's aliasing rules do not allow.
      std::memcpy(&v, p + 4 * i, 4);
      m = std::max<UINT>(m, v);
    }
  }
  // Dropping the whole cache once it passes 256 entries bounds its memory when draws keep using
  // new ranges. The current result is stored afterwards and survives.
  if (ranges_.size() > 256) ranges_.clear();
  ranges_[key] = m;
  return m;
}
