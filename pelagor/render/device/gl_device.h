// The device: Direct3D 8's state model drawn by OpenGL 3.3 core.
//
// Every surface is stored top row first, as the caller sees it: drawing flips clip
// y so that GL's row 0 is the top of the picture, which keeps textures, render
// targets and locks in one orientation; Present flips once more into the window.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "render/device/d3d8_interfaces.h"
#include "render/device/d3d8_window.h"
#include "render/device/device_cursor.h"
#include "render/device/device_gamma.h"
#include "render/device/device_state.h"
#include "render/device/egl_context.h"
#include "render/device/gl_sampler.h"
#include "render/device/shader_cache.h"

class D3DObject;
class GlSurface;
class GlTextureBase;
class GlVertexBuffer;
class GlIndexBuffer;
class GlResourceBase;
struct StateBlock;

class GlDevice final : public IDirect3DDevice8 {
 public:
  static HRESULT Create(D3DObject* object, const D3DDEVICE_CREATION_PARAMETERS& creation,
                        const D3DCAPS8& caps, D3DPRESENT_PARAMETERS& params,
                        IDirect3DDevice8** out);

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT GetDirect3D(IDirect3D8** object) override;
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* source, const RECT* dest, D3DWINDOW window,
                  const void* dirty) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;

  void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
  void GetGammaRamp(D3DGAMMARAMP* ramp) override;

  HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image) override;
  void SetCursorPosition(int x, int y, DWORD flags) override;
  BOOL ShowCursor(BOOL show) override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture8** texture) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture8** texture) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                             D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                             IDirect3DSurface8** surface) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample,
                                    IDirect3DSurface8** surface) override;
  HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                             IDirect3DSurface8** surface) override;
  HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count,
                    IDirect3DSurface8* dest, const POINT* destPoints) override;

  HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget,
                          IDirect3DSurface8* depthStencil) override;
  HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL8* material) override;
  HRESULT GetMaterial(D3DMATERIAL8* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT ValidateDevice(DWORD* passes) override;

  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(DWORD* token) override;
  HRESULT ApplyStateBlock(DWORD token) override;
  HRESULT CaptureStateBlock(DWORD token) override;
  HRESULT DeleteStateBlock(DWORD token) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;

  HRESULT SetVertexShader(DWORD handle) override;
  HRESULT GetVertexShader(DWORD* handle) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
  HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                               UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                          UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                 UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                 const void* vertices, UINT stride) override;

  HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                             DWORD usage) override;
  HRESULT DeleteVertexShader(DWORD handle) override;
  HRESULT SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) override;
  HRESULT GetVertexShaderConstant(DWORD reg, void* data, DWORD count) override;

  HRESULT SetClipPlane(DWORD index, const float* plane) override;
  HRESULT GetClipPlane(DWORD index, float* plane) override;

  void SignalDeviceLost(UINT lostChecks) override;
  void FailNextReset(HRESULT result) override;
  void GetShaderCacheStats(D3DShaderCacheStats* stats) override;

  // ---- for the resources ----
  bool MakeCurrent();
  void Register(GlResourceBase* r) { resources_.insert(r); }
  void Unregister(GlResourceBase* r) { resources_.erase(r); }
  // A framebuffer for reading a surface back (its colour attachment set to the surface).
  unsigned ReadFramebufferFor(GlSurface* surface);
  void ForgetSurface(GlSurface* surface);
  void ForgetTexture(GlTextureBase* texture);
  void InvalidateBuffer(unsigned glBuffer);

 private:
  GlDevice(D3DObject* object, const D3DDEVICE_CREATION_PARAMETERS& creation, const D3DCAPS8& caps);
  ~GlDevice();

  // Makes a resource; GL running out of memory gives D3DERR_OUTOFVIDEOMEMORY, the CPU
  // copy not fitting E_OUTOFMEMORY, and nothing is left behind.
  template <class Resource, class Interface, class... Args>
  HRESULT Construct(const char* where, Interface** out, Args... args);
  HRESULT InitGl();
  HRESULT CreateSwapChain(D3DPRESENT_PARAMETERS& params);
  void ReleaseBindings();
  void ResetState();
  // Shows the back buffer in a window other than the one whose context the device
  // draws with: the picture is read back and drawn with that window's own context.
  HRESULT PresentElsewhere(D3DWINDOW target);

  // A created vertex shader: its stream layout and the program it runs.
  struct VertexShaderObject {
    VertexDeclaration declaration;
    VertexProgramId program = VertexProgramId::None;
  };
  // The vertex shader set on the device, null for a vertex format or a deleted handle.
  const VertexShaderObject* CurrentVertexProgram() const;
  // Bytes of one vertex of the current vertex format or declaration.
  UINT CurrentVertexSize() const;

  // Drawing.
  // D3D_OK when the draw is ready, S_FALSE when it would leave every pixel, depth and
  // stencil value as it is (nothing is drawn then), or the failure.
  HRESULT PrepareDraw(unsigned mode);
  // The current program's fragments are all of alpha 0, blended over the target by their
  // alpha, and write neither depth nor stencil.
  bool DrawLeavesTargetUnchanged() const;
  bool SetupVertexInput(unsigned vbo, UINT stride);
  // Counts a draw issued to the driver and hands the draws so far on every few of them.
  void DrawIssued();
  void ApplyFramebuffer();
  void ApplyFixedState();
  void UploadUniforms(ShaderProgram* p);
  void BindTextures();
  void UpdateCameraLights();

  void RecordStageState(DWORD stage, DWORD type);

  friend struct StateBlock;

  ULONG refs_ = 1;
  D3DObject* object_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  D3DCAPS8 caps_;
  D3DPRESENT_PARAMETERS params_{};
  D3DWINDOW window_ = nullptr;         // whose GL context the device draws with
  D3DWINDOW presentWindow_ = nullptr;  // where Present shows the picture by default
  std::unique_ptr<EglContext> egl_;
  bool clipControl_ = false;

  DeviceState state_;
  GlTextureBase* textures_[D3DTEXTURE_STAGES] = {};
  GlVertexBuffer* stream_ = nullptr;
  UINT streamStride_ = 0;
  GlIndexBuffer* indices_ = nullptr;
  UINT baseVertex_ = 0;
  GlSurface* renderTarget_ = nullptr;
  GlSurface* depthStencil_ = nullptr;
  GlSurface* backBuffer_ = nullptr;
  GlSurface* autoDepth_ = nullptr;
  std::set<GlResourceBase*> resources_;

  bool inScene_ = false;
  UINT lostChecks_ = 0;
  bool lost_ = false;
  // Draws issued since the driver last had the frame's work handed on.
  unsigned drawsSinceFlush_ = 0;
  HRESULT failNextReset_ = S_OK;

  std::unique_ptr<DeviceCursor> cursor_;
  std::unique_ptr<DeviceGamma> gamma_;

  // GL objects.
  unsigned vao_ = 0, fbo_ = 0, readFbo_ = 0, resolveFbo_ = 0, upVbo_ = 0, upIbo_ = 0;
  unsigned attachedColor_ = 0, attachedColorTarget_ = 0, attachedDepth_ = 0;
  int attachedColorLevel_ = -1;
  unsigned boundUnit_[D3DTEXTURE_SAMPLERS] = {};
  std::unique_ptr<StageSampler> samplers_[D3DTEXTURE_SAMPLERS];
  bool fboDirty_ = true;
  unsigned readAttachedTex_ = 0, readAttachedTarget_ = 0;
  int readAttachedLevel_ = -1;

  // Vertex input cache.
  unsigned inputVbo_ = 0;
  DWORD inputFvf_ = 0;
  UINT inputStride_ = 0;

  // Programs and what they need uploaded.
  ShaderCache shaders_;
  ShaderProgram* program_ = nullptr;
  bool keyDirty_ = true;
  bool fixedDirty_ = true;
  std::uint64_t transformVersion_ = 1, materialVersion_ = 1, lightVersion_ = 1, miscVersion_ = 1;
  std::uint64_t cameraLightsVersion_ = 0;
  float lightData_[7][8][4] = {};  // pos, dir, diffuse, specular, ambient, att, spot

  std::uint64_t constantVersion_ = 1;
  std::map<DWORD, VertexShaderObject> vertexShaders_;  // by handle (odd numbers)
  DWORD nextVertexShader_ = 1;

  std::map<DWORD, std::unique_ptr<StateBlock>> stateBlocks_;
  DWORD nextStateBlock_ = 1;
  std::unique_ptr<StateBlock> recording_;
};
