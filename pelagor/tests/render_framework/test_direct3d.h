// Test doubles for the framework: a device that records what the framework asks
// of it and answers as the test says (lost, not reset, failing resets, extra
// references), and an object that answers enumeration from a configured system
// and hands out such devices.
#pragma once

#include <map>
#include <vector>

#include "render/device/d3d8.h"
#include "tests/device_stubs.h"

// Stands in for the graphics runtime and writes down the calls made to it. TestDirect3D forwards
// enumeration to an inner object built from a configuration, while its CreateDevice either returns
// a failure the test chose or makes a TestDevice, which in turn makes TestSurface objects. The
// factory and its devices write to one DeviceLog held by reference, so the log must outlive them
// all. Objects start with one reference and delete themselves when the last is released, so they
// must be made with new.
class TestSurface : public StubSurface8 {
 public:
  // Widening to size_t before multiplying keeps a large surface from overflowing 32 bits. The
  // pixels start as zero.
  explicit TestSurface(const D3DSURFACE_DESC& desc)
      : desc_(desc), pixels_(std::size_t{desc.Width} * desc.Height) {}
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    *desc = desc_;
    return D3D_OK;
  }
  // Image surfaces: four bytes a pixel, rows packed.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
    // The rectangle and flags are ignored: the pointer is to the first pixel of the whole surface
    // and stays valid as long as the surface lives.
    locked->pBits = pixels_.data();
    // The pitch is in bytes, so a surface 32 pixels wide gives 128, whatever format the
    // description names.
    locked->Pitch = static_cast<int>(desc_.Width * 4);
    return D3D_OK;
  }
  const std::vector<D3DCOLOR>& pixels() const { return pixels_; }

 private:
  D3DSURFACE_DESC desc_;
  std::vector<D3DCOLOR> pixels_;
  ULONG refs_ = 1;
};

// What a test can see of the devices it was given, kept after they are released.
struct DeviceLog {
  int created = 0;
  int released = 0;  // devices whose last reference went
  int resets = 0;
  int presents = 0;
  std::vector<D3DDEVTYPE> types;
  std::vector<DWORD> behaviors;
  std::vector<D3DPRESENT_PARAMETERS> createParams;
  std::vector<D3DPRESENT_PARAMETERS> resetParams;
  std::vector<std::pair<int, int>> cursorPositions;
  // Counts the calls that asked to show the cursor; hiding it does not lower the number.
  int cursorShown = 0;
  // The cursor images given to the devices: hot spot, size and pixels.
  struct CursorImage {
    UINT hotX, hotY, width, height;
    std::vector<D3DCOLOR> pixels;
  };
  std::vector<CursorImage> cursorImages;
};

class TestDevice : public StubDevice8 {
 public:
  TestDevice(DeviceLog& log, D3DDEVTYPE type, const D3DPRESENT_PARAMETERS& params)
      : log_(log), type_(type), params_(params) {}

  // Set by the test to play a lost device. A successful Reset puts it back to D3D_OK, a failing
  // one leaves it.
  HRESULT cooperativeLevel = D3D_OK;
  HRESULT resetResult = D3D_OK;
  ULONG extraRefs = 0;  // references someone else keeps

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The extra references change only the answer, not the lifetime: with refs_ at 1 and extraRefs
    // at 2 the caller is told 2, yet the device is deleted. The sum is taken first because no
    // member may be read after the delete.
    const ULONG left = --refs_ + extraRefs;
    if (refs_ == 0) {
      ++log_.released;
      delete this;
    }
    return left;
  }
  HRESULT TestCooperativeLevel() override { return cooperativeLevel; }
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override {
    *caps = D3DCAPS8{};
    caps->DeviceType = type_;
    return D3D_OK;
  }
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override {
    ++log_.resets;
    // Logged before the result is chosen, so failed attempts appear in resets and resetParams too.
    log_.resetParams.push_back(*params);
    if (FAILED(resetResult)) return resetResult;
    // Back buffers asked for later take their size and format from these parameters.
    params_ = *params;
    cooperativeLevel = D3D_OK;
    return D3D_OK;
  }
  HRESULT Present(const RECT*, const RECT*, D3DWINDOW, const void*) override {
    ++log_.presents;
    return D3D_OK;
  }
  // Each call makes a new blank surface, whose single reference belongs to the caller.
  HRESULT GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface) override {
    D3DSURFACE_DESC desc{};
    desc.Format = params_.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Width = params_.BackBufferWidth;
    desc.Height = params_.BackBufferHeight;
    *surface = new TestSurface(desc);
    return D3D_OK;
  }
  HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                             IDirect3DSurface8** surface) override {
    D3DSURFACE_DESC desc{};
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Width = width;
    desc.Height = height;
    *surface = new TestSurface(desc);
    return D3D_OK;
  }
  HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image) override {
    // The cast holds only for surfaces made by these test devices, and the image must not be null.
    auto* s = static_cast<TestSurface*>(image);
    D3DSURFACE_DESC d{};
    s->GetDesc(&d);
    // The pixels are copied into the log, so the caller may release the image straight afterwards.
    log_.cursorImages.push_back({hotX, hotY, d.Width, d.Height, s->pixels()});
    return D3D_OK;
  }
  void SetCursorPosition(int x, int y, DWORD) override { log_.cursorPositions.emplace_back(x, y); }
  BOOL ShowCursor(BOOL show) override {
    if (show) ++log_.cursorShown;
    return FALSE;
  }

 private:
  DeviceLog& log_;
  D3DDEVTYPE type_;
  D3DPRESENT_PARAMETERS params_;
  ULONG refs_ = 1;
};

class TestDirect3D : public IDirect3D8 {
 public:
  TestDirect3D(const D3DSystemConfig& config, DeviceLog& log)
      : inner_(Direct3DCreate8WithConfig(D3D_SDK_VERSION, config)), log_(log) {}

  // Creation result by device type. A type with no entry, or with a success code, gets a device.
  std::map<D3DDEVTYPE, HRESULT> createResults;
  // Holds no reference, so it may be used only until the device's last reference goes.
  TestDevice* lastDevice = nullptr;

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      // The destructor is defaulted and would not give up the inner object, so its reference is
      // dropped here.
      inner_->Release();
      delete this;
    }
    return left;
  }
  UINT GetAdapterCount() override { return inner_->GetAdapterCount(); }
  HRESULT GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER8* id) override {
    return inner_->GetAdapterIdentifier(a, f, id);
  }
  UINT GetAdapterModeCount(UINT a) override { return inner_->GetAdapterModeCount(a); }
  HRESULT EnumAdapterModes(UINT a, UINT m, D3DDISPLAYMODE* mode) override {
    return inner_->EnumAdapterModes(a, m, mode);
  }
  HRESULT GetAdapterDisplayMode(UINT a, D3DDISPLAYMODE* mode) override {
    return inner_->GetAdapterDisplayMode(a, mode);
  }
  HRESULT CheckDeviceType(UINT a, D3DDEVTYPE t, D3DFORMAT d, D3DFORMAT b, BOOL w) override {
    return inner_->CheckDeviceType(a, t, d, b, w);
  }
  HRESULT CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD u, D3DRESOURCETYPE r,
                            D3DFORMAT c) override {
    return inner_->CheckDeviceFormat(a, t, af, u, r, c);
  }
  HRESULT CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w,
                                     D3DMULTISAMPLE_TYPE m) override {
    return inner_->CheckDeviceMultiSampleType(a, t, f, w, m);
  }
  HRESULT CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT af, D3DFORMAT rt,
                                 D3DFORMAT ds) override {
    return inner_->CheckDepthStencilMatch(a, t, af, rt, ds);
  }
  HRESULT GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS8* caps) override {
    return inner_->GetDeviceCaps(a, t, caps);
  }
  HRESULT CreateDevice(UINT, D3DDEVTYPE type, D3DWINDOW, DWORD behavior,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override {
    *device = nullptr;
    // A refused creation leaves no trace in the log. With a failure stored for D3DDEVTYPE_HAL
    // alone, a HAL request fails and a following REF request succeeds and is logged as the first
    // device.
    if (auto it = createResults.find(type); it != createResults.end() && FAILED(it->second))
      return it->second;
    // The three lists grow together, so the same index in types, behaviors and createParams
    // describes one device.
    ++log_.created;
    log_.types.push_back(type);
    log_.behaviors.push_back(behavior);
    log_.createParams.push_back(*params);
    lastDevice = new TestDevice(log_, type, *params);
    *device = lastDevice;
    return D3D_OK;
  }

 protected:
  // Protected so that outside code ends the object through Release, not with delete.
  ~TestDirect3D() override = default;

 private:
  IDirect3D8* inner_;
  DeviceLog& log_;
  ULONG refs_ = 1;
};
