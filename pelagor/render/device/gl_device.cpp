// Device life: creation, swap chain, reset, device loss, presentation and teardown.
#include "render/device/gl_device.h"
#include "render/device/device_log.h"

#include <epoxy/gl.h>

#include <vector>

#include "render/device/d3d_object.h"
#include "render/device/device_factory.h"
#include "render/device/format_info.h"
#include "render/device/gl_check.h"
#include "render/device/gl_format.h"
#include "render/device/gl_limits.h"
#include "render/device/gl_resources.h"
#include "render/device/heap_policy.h"
#include "render/device/state_block.h"

HRESULT CreateGlDevice(D3DObject* object, const D3DDEVICE_CREATION_PARAMETERS& creation,
                       const D3DCAPS8& caps, D3DPRESENT_PARAMETERS& params,
                       IDirect3DDevice8** device) {
  return GlDevice::Create(object, creation, caps, params, device);
}

// Taking a reference on the Direct3D object here keeps it alive as long as the device, which goes
// on using it for adapter queries. The destructor gives the reference back as its last step.
GlDevice::GlDevice(D3DObject* object, const D3DDEVICE_CREATION_PARAMETERS& creation,
                   const D3DCAPS8& caps)
    : object_(object), creation_(creation), caps_(caps) {
  object_->AddRef();
}

// The new device starts with one reference, which passes to the caller on success. On failure the
// same reference is released, so the destructor cleans up whatever part of the setup was done, and
// the out pointer is not written.
HRESULT GlDevice::Create(D3DObject* object, const D3DDEVICE_CREATION_PARAMETERS& creation,
                         const D3DCAPS8& caps, D3DPRESENT_PARAMETERS& params,
                         IDirect3DDevice8** out) {
  KeepFreedHeapForDrawing();
  GlDevice* d = new GlDevice(object, creation, caps);
  // The device window wins over the focus window. With neither, window_ stays null and InitGl
  // makes an off-screen EGL context instead.
  d->window_ = params.hDeviceWindow ? params.hDeviceWindow : creation.hFocusWindow;
  d->presentWindow_ = d->window_;
  HRESULT hr = d->InitGl();
  if (SUCCEEDED(hr)) hr = d->CreateSwapChain(params);
  if (FAILED(hr)) {
    d->Release();
    return hr;
  }
  // This has to follow CreateSwapChain: it binds the back buffer and the automatic depth surface,
  // and takes the viewport size from params_.
  d->ResetState();
  *out = d;
  return D3D_OK;
}

// Gets a GL context current first, since each later step calls GL, then makes the objects that
// live as long as the device. vao_ becomes nonzero only after the context and version checks pass,
// and the destructor relies on that to tell whether there are GL objects to delete.
HRESULT GlDevice::InitGl() {
  cursor_ = std::make_unique<DeviceCursor>();
  gamma_ = std::make_unique<DeviceGamma>();
  if (window_) {
    if (!window_->MakeContextCurrent()) return D3DERR_NOTAVAILABLE;
  } else {
    std::string error;
    egl_ = EglContext::Create(creation_.DeviceType == D3DDEVTYPE_REF, &error);
    if (!egl_ || !egl_->MakeCurrent()) {
      qCWarning(lcDevice, "%s", error.c_str());
      // Dropping the context leaves egl_ null, so a later MakeCurrent answers false instead of
      // trying it again.
      egl_.reset();
      return D3DERR_NOTAVAILABLE;
    }
  }
  // Epoxy gives the version as ten times the major number plus the minor, so 33 is OpenGL 3.3. It
  // reads the version from the current context, so the check can't come earlier.
  if (epoxy_gl_version() < 33) return D3DERR_NOTAVAILABLE;
  glGenVertexArrays(1, &vao_);
  // A core profile context accepts no vertex attribute setup or draw without a vertex array object
  // bound.
  glBindVertexArray(vao_);
  glGenFramebuffers(1, &fbo_);
  glGenFramebuffers(1, &readFbo_);
  glGenFramebuffers(1, &resolveFbo_);
  glGenBuffers(1, &upVbo_);
  glGenBuffers(1, &upIbo_);
  // Each stage's sampler stays bound to the stage's unit for the device's life.
  for (DWORD s = 0; s < D3DTEXTURE_SAMPLERS; ++s) {
    samplers_[s] = std::make_unique<StageSampler>();
    samplers_[s]->Bind(s);
  }
  // Direct3D takes a flat-shaded primitive's colour from its first vertex, while GL takes it from
  // the last unless told otherwise.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  // Clip control is part of core GL from 4.5 on; older contexts may still offer it as an
  // extension.
  clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  // Makes clip-space depth run from 0 to 1 as in Direct3D. With GL's own range of -1 to 1, a depth
  // of 0 would land in the middle of the depth buffer, at 0.5, and half the precision would go
  // unused.
  if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  GL_CHECK("CreateDevice");
  return D3D_OK;
}

// The order matters. The context is made current before GL objects are deleted, bindings are
// dropped before the surfaces they point to, and the EGL context goes only after the last GL call.
GlDevice::~GlDevice() {
  if (vao_) MakeCurrent();
  cursor_.reset();
  gamma_.reset();
  for (auto& sampler : samplers_) sampler.reset();
  ReleaseBindings();
  delete backBuffer_;
  delete autoDepth_;
  backBuffer_ = autoDepth_ = nullptr;
  shaders_.Clear();
  if (vao_) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteFramebuffers(1, &readFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteBuffers(1, &upVbo_);
    glDeleteBuffers(1, &upIbo_);
  }
  egl_.reset();
  object_->Release();
}

ULONG GlDevice::AddRef() { return ++refs_; }

ULONG GlDevice::Release() {
  // While the destructor runs the count is already 0, so a nested Release ends here and can't
  // start a second delete.
  if (refs_ == 0) return 0;
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// A device with a window uses that window's context, and one without uses its EGL context. False
// means there is no context to draw with or the switch failed.
bool GlDevice::MakeCurrent() {
  if (window_) {
    if (window_->IsContextCurrent()) return true;
    if (!window_->MakeContextCurrent()) return false;
    // EglContext keeps its own note of which context was last made current. A switch made through
    // the window bypasses it, so it is told here; otherwise LastMadeCurrent could give a stale yes
    // to an off-screen device.
    EglContext::OtherContextMadeCurrent();
    return true;
  }
  if (!egl_) return false;
  // Within a scene the thread's context changes only through the devices' own calls: each
  // draw asking EGL again would cost a system call. BeginScene asks once.
  if (inScene_ && egl_->LastMadeCurrent()) return true;
  return egl_->MakeCurrent();
}

// Checks the whole request before touching the existing surfaces, so a rejected one leaves the old
// back buffer and depth surface in place. Reset counts on this when it calls ResetState after a
// failure.
HRESULT GlDevice::CreateSwapChain(D3DPRESENT_PARAMETERS& pp) {
  const D3DAdapterConfig* adapter = object_->Adapter(creation_.AdapterOrdinal);
  if (!adapter) return D3DERR_INVALIDCALL;
  // Defaults are filled into a copy, and the caller's structure is written only on success.
  D3DPRESENT_PARAMETERS p = pp;
  // A zero dimension is taken from the window's client area, which works only for a windowed
  // device that has a window. A width of 0 and a height of 600 over an 800 by 500 client area
  // gives 800 by 600. An empty client area counts as 1, so the surface is never zero-sized.
  if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
    D3DWINDOW sizeFrom = p.hDeviceWindow ? p.hDeviceWindow : presentWindow_;
    if (!p.Windowed || !sizeFrom) return D3DERR_INVALIDCALL;
    int w = 0, h = 0;
    sizeFrom->GetClientSize(&w, &h);
    if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(w > 0 ? w : 1);
    if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(h > 0 ? h : 1);
  }
  if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed)
    p.BackBufferFormat = adapter->desktopMode.Format;
  if (!ConvertibleToBgra(p.BackBufferFormat)) return D3DERR_INVALIDCALL;
  UINT maxSize = static_cast<UINT>(caps_.MaxTextureWidth);
  if (p.BackBufferWidth > maxSize || p.BackBufferHeight > maxSize) return D3DERR_INVALIDCALL;
  if (p.BackBufferCount == 0) p.BackBufferCount = 1;
  if (p.BackBufferCount > 3) return D3DERR_INVALIDCALL;
  if (p.EnableAutoDepthStencil) {
    bool accepted = false;
    for (D3DFORMAT f : adapter->depthFormats) accepted = accepted || f == p.AutoDepthStencilFormat;
    if (!accepted || !GetFormatInfo(p.AutoDepthStencilFormat).depth) return D3DERR_INVALIDCALL;
  }
  if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY_VSYNC)
    return D3DERR_INVALIDCALL;
  // Multisampling needs a type the GL implementation offers and the discard swap effect.
  if (p.MultiSampleType != D3DMULTISAMPLE_NONE &&
      (p.MultiSampleType < D3DMULTISAMPLE_2_SAMPLES ||
       p.MultiSampleType > D3DMULTISAMPLE_16_SAMPLES ||
       static_cast<int>(p.MultiSampleType) > GetGlLimits().maxSamples ||
       p.SwapEffect != D3DSWAPEFFECT_DISCARD))
    return D3DERR_INVALIDCALL;
  // A reference the caller still holds from GetBackBuffer, or on the depth surface, blocks the
  // replacement, because the delete below would leave that pointer dangling.
  if (backBuffer_ && backBuffer_->refs() > 0) return D3DERR_INVALIDCALL;
  if (autoDepth_ && autoDepth_->refs() > 0) return D3DERR_INVALIDCALL;

  MakeCurrent();
  delete backBuffer_;
  delete autoDepth_;
  backBuffer_ = autoDepth_ = nullptr;
  backBuffer_ = new GlSurface(this, GlSurface::Kind::RenderTarget, p.BackBufferWidth,
                              p.BackBufferHeight, p.BackBufferFormat, p.MultiSampleType, true);
  if (p.EnableAutoDepthStencil)
    autoDepth_ = new GlSurface(this, GlSurface::Kind::Depth, p.BackBufferWidth, p.BackBufferHeight,
                               p.AutoDepthStencilFormat, p.MultiSampleType, true);
  params_ = p;
  // The caller sees the values in use, such as a size taken from the window or a buffer count
  // raised from 0 to 1.
  pp = p;
  return D3D_OK;
}

// Tells each bound resource that the device has let go before clearing the pointer to it. State
// blocks, and one still being recorded, are dropped too. Reset runs this before it looks for
// resources still in use.
void GlDevice::ReleaseBindings() {
  for (auto& t : textures_) {
    if (t) t->Unbind();
    t = nullptr;
  }
  if (stream_) stream_->Unbind();
  stream_ = nullptr;
  if (indices_) indices_->Unbind();
  indices_ = nullptr;
  if (renderTarget_) renderTarget_->UnbindSurface();
  if (depthStencil_) depthStencil_->UnbindSurface();
  renderTarget_ = depthStencil_ = nullptr;
  stateBlocks_.clear();
  recording_.reset();
}

// Puts the device in its starting state. The render target and depth pointers are overwritten
// without an unbind, so any earlier bindings must have gone through ReleaseBindings first.
void GlDevice::ResetState() {
  SetDefaultState(&state_, autoDepth_ != nullptr,
                  (creation_.BehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0);
  renderTarget_ = backBuffer_;
  if (renderTarget_) renderTarget_->BindSurface();
  depthStencil_ = autoDepth_;
  if (depthStencil_) depthStencil_->BindSurface();
  state_.viewport = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  // Whatever was cached about the shader key, fixed state and framebuffer no longer holds. The
  // version counters move forward and don't restart, so a number remembered from before can't
  // match the new state by chance.
  keyDirty_ = fixedDirty_ = fboDirty_ = true;
  ++transformVersion_;
  ++materialVersion_;
  ++lightVersion_;
  ++miscVersion_;
  ++constantVersion_;
  inputVbo_ = 0;
  program_ = nullptr;
  inScene_ = false;
}

// Each call while the device is lost uses up one pending check. After SignalDeviceLost(2), two
// calls answer D3DERR_DEVICELOST and later ones D3DERR_DEVICENOTRESET, until a Reset succeeds.
HRESULT GlDevice::TestCooperativeLevel() {
  if (!lost_) return D3D_OK;
  if (lostChecks_ > 0) {
    --lostChecks_;
    return D3DERR_DEVICELOST;
  }
  return D3DERR_DEVICENOTRESET;
}

void GlDevice::SignalDeviceLost(UINT lostChecks) {
  lost_ = true;
  lostChecks_ = lostChecks;
}

// Only a failure code has an effect, and only on one Reset: that call returns the code, clears it
// and leaves the device lost but ready for another try.
void GlDevice::FailNextReset(HRESULT result) { failNextReset_ = result; }

void GlDevice::GetShaderCacheStats(D3DShaderCacheStats* stats) {
  if (!stats) return;
  stats->lookups = shaders_.lookups();
  stats->hits = shaders_.hits();
  stats->programs = shaders_.programs();
}

// Each failure past the first two checks leaves the device lost with no checks pending, so
// TestCooperativeLevel asks for another Reset at once. Once the bindings have been released, a
// failure also runs ResetState, so the device is bound to its old surfaces again.
HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  if (lost_ && lostChecks_ > 0) return D3DERR_DEVICELOST;
  if (FAILED(failNextReset_)) {
    HRESULT hr = failNextReset_;
    failNextReset_ = S_OK;
    lost_ = true;
    lostChecks_ = 0;
    return hr;
  }
  MakeCurrent();
  ReleaseBindings();
  // A reset needs every default-pool resource released first: with one still held it fails.
  for (GlResourceBase* r : resources_) {
    // The device's own surfaces are skipped here; CreateSwapChain makes its own check for
    // references to them.
    if (!r->ownedByDevice() && r->pool() == D3DPOOL_DEFAULT && r->refs() > 0) {
      lost_ = true;
      lostChecks_ = 0;
      ResetState();
      return D3DERR_INVALIDCALL;
    }
  }
  D3DPRESENT_PARAMETERS p = *params;
  HRESULT hr = CreateSwapChain(p);
  if (FAILED(hr)) {
    lost_ = true;
    lostChecks_ = 0;
    ResetState();
    return hr;
  }
  *params = p;
  // A reset may name another window to present into (a switch to a full-screen window).
  if (p.hDeviceWindow) presentWindow_ = p.hDeviceWindow;
  lost_ = false;
  ResetState();
  return D3D_OK;
}

HRESULT GlDevice::Present(const RECT*, const RECT*, D3DWINDOW window, const void*) {
  if (lost_) return D3DERR_DEVICELOST;
  if (inScene_) return D3DERR_INVALIDCALL;
  D3DWINDOW target = window ? window : presentWindow_;
  // An off-screen device has nothing to show, so the queued GL work is only handed to the driver.
  if (!target) {
    MakeCurrent();
    glFlush();
    return D3D_OK;
  }
  if (target != window_) return PresentElsewhere(target);
  if (!target->IsContextCurrent() && !target->MakeContextCurrent()) return D3DERR_DEVICELOST;
  int ww = 0, wh = 0;
  target->GetClientSize(&ww, &wh);
  if (ww > 0 && wh > 0) {
    // Has to come before the framebuffer bindings below, since resolving a multisampled back
    // buffer changes both of them.
    unsigned fbo = ReadFramebufferFor(backBuffer_);
    GLint bw = static_cast<GLint>(params_.BackBufferWidth),
          bh = static_cast<GLint>(params_.BackBufferHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->DefaultFramebuffer());
    // A scissor rectangle left over from drawing would cut off part of the blit.
    glDisable(GL_SCISSOR_TEST);
    // Rows are stored top first; the window's row 0 is its bottom.
    // Without the ramp's program the picture is presented as drawn, not left out.
    if (gamma_->Identity() || !gamma_->Draw(fbo, bw, bh, ww, wh)) {
      glBlitFramebuffer(0, 0, bw, bh, 0, wh, ww, 0, GL_COLOR_BUFFER_BIT,
                        (bw == ww && bh == wh) ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->DefaultFramebuffer());
    // The cursor goes on after the picture, so it lies on top and the gamma ramp doesn't alter it.
    // The two factors scale from back buffer to window: a 640 wide picture in a 1280 wide window
    // gives 2.0.
    cursor_->Draw(ww, wh, static_cast<float>(ww) / static_cast<float>(bw),
                  static_cast<float>(wh) / static_cast<float>(bh));
    GL_CHECK("Present");
    target->SwapBuffers();
  }
  // The framebuffer bindings and the scissor test were changed behind the state cache, so the next
  // draw has to set them again.
  fixedDirty_ = fboDirty_ = true;
  return D3D_OK;
}

HRESULT GlDevice::PresentElsewhere(D3DWINDOW target) {
  // An off-screen device has no window-system context to share a thread with another.
  if (!window_) return D3DERR_INVALIDCALL;
  if (!MakeCurrent()) return D3DERR_DEVICELOST;
  int ww = 0, wh = 0;
  target->GetClientSize(&ww, &wh);
  if (ww <= 0 || wh <= 0) return D3D_OK;
  const GLsizei bw = static_cast<GLsizei>(params_.BackBufferWidth),
                bh = static_cast<GLsizei>(params_.BackBufferHeight);
  // Four bytes a pixel with no row padding, matching the pack alignment of 1 below: 640 by 480
  // takes 1,228,800 bytes.
  std::vector<BYTE> pixels(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh) * 4);
  unsigned fbo = ReadFramebufferFor(backBuffer_);
  if (!fbo) return D3DERR_INVALIDCALL;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, bw, bh, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  gamma_->Apply(&pixels);
  cursor_->Composite(&pixels, params_.BackBufferWidth, params_.BackBufferHeight);
  fixedDirty_ = fboDirty_ = true;

  if (!target->IsContextCurrent() && !target->MakeContextCurrent()) {
    MakeCurrent();
    return D3DERR_DEVICELOST;
  }
  // Leave the window's context as it was found: another device may draw with it.
  GLint oldTexture = 0, oldUnit = 0, oldRead = 0, oldDraw = 0, oldUnpack = 0, oldAlign = 4;
  // The active unit is saved before switching to unit 0, and the texture binding after it, because
  // that binding belongs to the unit. The restore below runs the other way round: texture first,
  // then unit.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &oldUnit);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &oldUnpack);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlign);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLuint texture = 0, frame = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // With an unpack buffer bound, GL would read the pixel pointer below as an offset into that
  // buffer.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bw, bh, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  glGenFramebuffers(1, &frame);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->DefaultFramebuffer());
  glDisable(GL_SCISSOR_TEST);
  // Rows are stored top first; the window's row 0 is its bottom.
  glBlitFramebuffer(0, 0, bw, bh, 0, wh, ww, 0, GL_COLOR_BUFFER_BIT,
                    (bw == ww && bh == wh) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, target->DefaultFramebuffer());
  GL_CHECK("Present");
  target->SwapBuffers();
  glDeleteFramebuffers(1, &frame);
  glDeleteTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
  glActiveTexture(static_cast<GLenum>(oldUnit));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldDraw));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(oldUnpack));
  glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlign);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  GL_CHECK("Present");
  MakeCurrent();
  return D3D_OK;
}

// There is one surface behind every index: with a BackBufferCount of 3, indices 0 to 2 all return
// it. The caller gets a reference and must release it before Reset can succeed.
HRESULT GlDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
  if (!surface || type != D3DBACKBUFFER_TYPE_MONO || index >= params_.BackBufferCount ||
      !backBuffer_)
    return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return D3D_OK;
}

UINT GlDevice::GetAvailableTextureMem() { return 512u * 1024u * 1024u; }

HRESULT GlDevice::GetDirect3D(IDirect3D8** object) {
  if (!object) return D3DERR_INVALIDCALL;
  object_->AddRef();
  *object = object_;
  return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = caps_;
  return D3D_OK;
}

HRESULT GlDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
  if (!mode) return D3DERR_INVALIDCALL;
  // A windowed device reports the adapter's mode. A full-screen one reports its own back buffer,
  // with 60 Hz standing in for a refresh rate of 0.
  if (params_.Windowed) return object_->GetAdapterDisplayMode(creation_.AdapterOrdinal, mode);
  *mode = {params_.BackBufferWidth, params_.BackBufferHeight,
           params_.FullScreen_RefreshRateInHz ? params_.FullScreen_RefreshRateInHz : 60,
           params_.BackBufferFormat};
  return D3D_OK;
}

HRESULT GlDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  *params = creation_;
  return D3D_OK;
}

// Takes only an A8R8G8B8 surface of this implementation, with the hot spot inside it: for a 32 by
// 32 image, 31 is the largest coordinate. The pixels are read out here, and the cursor image is
// made from that copy.
HRESULT GlDevice::SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image) {
  auto* s = image ? dynamic_cast<GlSurface*>(image) : nullptr;
  if (!s || s->desc().Format != D3DFMT_A8R8G8B8 || hotX >= s->desc().Width ||
      hotY >= s->desc().Height)
    return D3DERR_INVALIDCALL;
  std::vector<BYTE> pixels;
  if (!s->ReadPixels(&pixels)) return D3DERR_INVALIDCALL;
  MakeCurrent();
  cursor_->SetImage(hotX, hotY, s->desc().Width, s->desc().Height, pixels);
  GL_CHECK("SetCursorProperties");
  return D3D_OK;
}

void GlDevice::SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp) {
  if (ramp) gamma_->SetRamp(*ramp);
}

void GlDevice::GetGammaRamp(D3DGAMMARAMP* ramp) {
  if (ramp) *ramp = gamma_->Ramp();
}

void GlDevice::SetCursorPosition(int x, int y, DWORD) { cursor_->SetPosition(x, y); }

BOOL GlDevice::ShowCursor(BOOL show) { return cursor_->Show(show != FALSE) ? TRUE : FALSE; }

// Scenes don't nest. The context is asked for unconditionally here, which is what lets MakeCurrent
// take its shortcut while inScene_ is set.
HRESULT GlDevice::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  // Between scenes another part of the program may have drawn with a context of its own.
  if (egl_) egl_->MakeCurrent();
  inScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

// Returns readFbo_ with the surface attached and bound for reading, or 0 if the surface has no
// texture or the framebuffer is incomplete. The last attachment is remembered, so reading the same
// surface again skips attaching it.
unsigned GlDevice::ReadFramebufferFor(GlSurface* s) {
  if (!s || !s->glTexture()) return 0;
  if (s->msColor() && s->msDirty()) {
    // Resolve the samples into the surface's texture first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              s->msColor());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s->glTarget(), s->glTexture(),
                           s->level());
    // Attachments belong to the framebuffer object, not to the read or draw binding. The texture
    // attached for the resolve therefore still serves for reading below, and noting it here avoids
    // attaching it twice.
    readAttachedTex_ = s->glTexture();
    readAttachedTarget_ = s->glTarget();
    readAttachedLevel_ = s->level();
    glDisable(GL_SCISSOR_TEST);
    GLint w = static_cast<GLint>(s->desc().Width), h = static_cast<GLint>(s->desc().Height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Marks the texture as up to date with the samples, so another read skips the resolve while
    // this flag stays clear.
    s->SetMsDirty(false);
    fixedDirty_ = true;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  if (readAttachedTex_ != s->glTexture() || readAttachedTarget_ != s->glTarget() ||
      readAttachedLevel_ != s->level()) {
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s->glTarget(), s->glTexture(),
                           s->level());
    readAttachedTex_ = s->glTexture();
    readAttachedTarget_ = s->glTarget();
    readAttachedLevel_ = s->level();
  }
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return 0;
  return readFbo_;
}

// Forgets the remembered attachments whichever surface is named. GL may give a deleted texture's
// name to a new one, and a cache keyed by name would then take the new texture for one already
// attached.
void GlDevice::ForgetSurface(GlSurface*) {
  readAttachedTex_ = 0;
  readAttachedLevel_ = -1;
  attachedColor_ = 0;
  attachedDepth_ = 0;
  attachedColorLevel_ = -1;
  fboDirty_ = true;
}

void GlDevice::ForgetTexture(GlTextureBase*) {
  ForgetSurface(nullptr);
  for (auto& b : boundUnit_) b = 0;
}

// Guards against the same reuse of names for vertex buffers: clearing inputVbo_ keeps a new buffer
// with the old name from passing for the one already set up.
void GlDevice::InvalidateBuffer(unsigned glBuffer) {
  if (inputVbo_ == glBuffer) inputVbo_ = 0;
}
