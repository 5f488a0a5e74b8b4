// Surfaces, textures and buffers of the GL device.
//
// Reference counting: a resource holds one reference on its device while the caller
// holds any on the resource. The device's own bindings (a texture set on a stage, the
// render target, a state block) keep a resource alive without a visible reference.
// Surfaces of a texture share the texture's count.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/device/d3d8_interfaces.h"

class GlDevice;

class GlResourceBase {
 public:
  GlResourceBase(GlDevice* device, D3DPOOL pool, bool ownedByDevice);
  virtual ~GlResourceBase();
  GlResourceBase(const GlResourceBase&) = delete;
  GlResourceBase& operator=(const GlResourceBase&) = delete;

  ULONG DoAddRef();
  ULONG DoRelease();
  void Bind();
  void Unbind();
  ULONG refs() const { return refs_; }
  D3DPOOL pool() const { return pool_; }
  bool ownedByDevice() const { return owned_; }
  GlDevice* device() const { return device_; }
  HRESULT DoGetDevice(IDirect3DDevice8** out);

 private:
  GlDevice* device_;
  D3DPOOL pool_;
  bool owned_;
  ULONG refs_ = 1;
  ULONG binds_ = 0;
};

class GlTextureBase;

class GlSurface final : public IDirect3DSurface8, public GlResourceBase {
 public:
  enum class Kind { TextureLevel, RenderTarget, Depth, Image };

  // A stand-alone surface (render target, depth-stencil or system-memory image).
  GlSurface(GlDevice* device, Kind kind, UINT width, UINT height, D3DFORMAT format,
            D3DMULTISAMPLE_TYPE ms, bool ownedByDevice);
  // A level (and cube face) of a texture; its counts are the texture's.
  GlSurface(GlTextureBase* container, unsigned glTarget, int level, UINT width, UINT height);
  ~GlSurface() override;

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice8** device) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  void BindSurface();
  void UnbindSurface();

  Kind kind() const { return kind_; }
  const D3DSURFACE_DESC& desc() const { return desc_; }
  unsigned glTexture() const { return texture_; }
  unsigned glTarget() const { return target_; }
  int level() const { return level_; }
  unsigned glRenderbuffer() const { return renderbuffer_; }
  bool hasStencil() const;
  std::vector<BYTE>& cpu() { return cpu_; }
  GlTextureBase* container() const { return container_; }
  // Reads the surface's pixels (top row first, tightly packed, in its own format).
  bool ReadPixels(std::vector<BYTE>* out);
  // Writes a whole level from packed data in the surface's format.
  void WritePixels(const BYTE* data);
  // GL-stored colour surfaces: reads or writes the rectangle r, its rows `pitch` bytes apart.
  bool ReadRect(const RECT& r, UINT pitch, BYTE* out);
  void WriteRect(const RECT& r, UINT pitch, const BYTE* data);
  bool locked() const { return locked_; }
  // Multisampled colour storage drawn into in place of the texture (back buffers and
  // render targets created with a multisample type), resolved into it before reading.
  unsigned msColor() const { return msColor_; }
  bool msDirty() const { return msDirty_; }
  void SetMsDirty(bool dirty) { msDirty_ = dirty; }
  int samples() const;

  GlDevice* dev() const;

 private:
  bool RgbaStorage() const;
  Kind kind_;
  GlTextureBase* container_ = nullptr;
  D3DSURFACE_DESC desc_{};
  unsigned texture_ = 0;
  unsigned target_ = 0;
  int level_ = 0;
  unsigned renderbuffer_ = 0;
  std::vector<BYTE> cpu_;      // managed texture levels and image surfaces
  std::vector<BYTE> lockBuf_;  // render targets while locked: the locked rows only
  RECT lockRect_{};
  bool locked_ = false;
  DWORD lockFlags_ = 0;
  unsigned msColor_ = 0;
  bool msDirty_ = false;
};

class GlTextureBase : public GlResourceBase {
 public:
  GlTextureBase(GlDevice* device, D3DRESOURCETYPE type, UINT width, UINT levels, DWORD usage,
                D3DFORMAT format, D3DPOOL pool);
  ~GlTextureBase() override;

  unsigned glTexture() const { return texture_; }
  unsigned glTarget() const { return target_; }
  D3DFORMAT format() const { return format_; }
  DWORD usage() const { return usage_; }
  UINT levelCount() const { return levels_; }
  bool renderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
  bool keepsCpuCopy() const { return !renderTarget(); }
  D3DRESOURCETYPE type() const { return type_; }
  DWORD lod() const { return lod_; }
  DWORD SetLodValue(DWORD lod);
  // The first mip level drawn: the larger of the stage's MAXMIPLEVEL and the texture's
  // own level of detail (filters and addressing live in the stage's sampler).
  void ApplyFirstLevel(DWORD maxMipLevel);
  // Allocates GL storage for level/face (target) of the given size.
  void Allocate(unsigned target, int level, UINT width, UINT height);

 private:
  D3DRESOURCETYPE type_;
  unsigned texture_ = 0;
  unsigned target_ = 0;
  D3DFORMAT format_;
  DWORD usage_;
  UINT levels_;
  DWORD lod_ = 0;
  DWORD firstLevelApplied_ = 0;
};

class GlTexture final : public IDirect3DTexture8, public GlTextureBase {
 public:
  GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool);
  ~GlTexture() override;

  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(); }
  HRESULT GetDevice(IDirect3DDevice8** device) override { return DoGetDevice(device); }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD SetLOD(DWORD lod) override { return SetLodValue(lod); }
  DWORD GetLOD() override { return lod(); }
  DWORD GetLevelCount() override { return levelCount(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

  GlSurface* Level(UINT level) {
    return level < surfaces_.size() ? surfaces_[level].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<GlSurface>> surfaces_;
};

class GlCubeTexture final : public IDirect3DCubeTexture8, public GlTextureBase {
 public:
  GlCubeTexture(GlDevice* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool);
  ~GlCubeTexture() override;

  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(); }
  HRESULT GetDevice(IDirect3DDevice8** device) override { return DoGetDevice(device); }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD SetLOD(DWORD lod) override { return SetLodValue(lod); }
  DWORD GetLOD() override { return lod(); }
  DWORD GetLevelCount() override { return levelCount(); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                            IDirect3DSurface8** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }

  GlSurface* Face(DWORD face, UINT level);

 private:
  std::vector<std::unique_ptr<GlSurface>> surfaces_;  // face-major: face * levels + level
};

class GlBuffer : public GlResourceBase {
 public:
  GlBuffer(GlDevice* device, unsigned glTarget, UINT length, DWORD usage, D3DPOOL pool);
  ~GlBuffer() override;
  HRESULT DoLock(UINT offset, UINT size, BYTE** data, DWORD flags);
  HRESULT DoUnlock();
  virtual void Changed() {}
  unsigned glBuffer() const { return buffer_; }
  UINT length() const { return static_cast<UINT>(data_.size()); }
  DWORD usage() const { return usage_; }
  const std::vector<BYTE>& data() const { return data_; }

 private:
  unsigned target_;
  unsigned buffer_ = 0;
  DWORD usage_;
  std::vector<BYTE> data_;
  bool locked_ = false;
  DWORD lockFlags_ = 0;
  UINT lockOffset_ = 0, lockSize_ = 0;
};

class GlVertexBuffer final : public IDirect3DVertexBuffer8, public GlBuffer {
 public:
  GlVertexBuffer(GlDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(); }
  HRESULT GetDevice(IDirect3DDevice8** device) override { return DoGetDevice(device); }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
    return DoLock(offset, size, data, flags);
  }
  HRESULT Unlock() override { return DoUnlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
  DWORD fvf() const { return fvf_; }

 private:
  DWORD fvf_;
};

class GlIndexBuffer final : public IDirect3DIndexBuffer8, public GlBuffer {
 public:
  GlIndexBuffer(GlDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ULONG AddRef() override { return DoAddRef(); }
  ULONG Release() override { return DoRelease(); }
  HRESULT GetDevice(IDirect3DDevice8** device) override { return DoGetDevice(device); }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
    return DoLock(offset, size, data, flags);
  }
  HRESULT Unlock() override { return DoUnlock(); }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  void Changed() override { ForgetRanges(); }
  D3DFORMAT format() const { return format_; }
  UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
  UINT indexCount() const { return length() / indexSize(); }
  // Largest index among `count` indices from `start` (cached until the next unlock).
  UINT MaxIndex(UINT start, UINT count);
  void ForgetRanges() { ranges_.clear(); }

 private:
  D3DFORMAT format_;
  std::unordered_map<std::uint64_t, UINT> ranges_;
};
