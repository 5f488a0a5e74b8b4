// Do-nothing implementations of the device interfaces, for tests that replace only the
// calls they watch. Every call fails with E_FAIL (or answers 0) unless a test overrides it.
#pragma once

#include "d3d8.h"

class StubDevice8 : public IDirect3DDevice8 {
 public:
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT TestCooperativeLevel() override { return E_FAIL; }
  UINT GetAvailableTextureMem() override { return 0; }
  HRESULT GetDirect3D(IDirect3D8** /*object*/) override { return E_FAIL; }
  HRESULT GetDeviceCaps(D3DCAPS8* /*caps*/) override { return E_FAIL; }
  HRESULT GetDisplayMode(D3DDISPLAYMODE* /*mode*/) override { return E_FAIL; }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* /*params*/) override { return E_FAIL; }
  HRESULT Reset(D3DPRESENT_PARAMETERS* /*params*/) override { return E_FAIL; }
  HRESULT Present(const RECT* /*source*/, const RECT* /*dest*/, D3DWINDOW /*window*/, const void* /*dirty*/) override { return E_FAIL; }
  HRESULT GetBackBuffer(UINT /*index*/, D3DBACKBUFFER_TYPE /*type*/, IDirect3DSurface8** /*surface*/) override { return E_FAIL; }
  HRESULT SetCursorProperties(UINT /*hotX*/, UINT /*hotY*/, IDirect3DSurface8* /*image*/) override { return E_FAIL; }
  void SetCursorPosition(int /*x*/, int /*y*/, DWORD /*flags*/) override {}
  BOOL ShowCursor(BOOL /*show*/) override { return 0; }
  HRESULT CreateTexture(UINT /*width*/, UINT /*height*/, UINT /*levels*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DTexture8** /*texture*/) override { return E_FAIL; }
  HRESULT CreateCubeTexture(UINT /*edge*/, UINT /*levels*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DCubeTexture8** /*texture*/) override { return E_FAIL; }
  HRESULT CreateVertexBuffer(UINT /*length*/, DWORD /*usage*/, DWORD /*fvf*/, D3DPOOL /*pool*/, IDirect3DVertexBuffer8** /*buffer*/) override { return E_FAIL; }
  HRESULT CreateIndexBuffer(UINT /*length*/, DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/, IDirect3DIndexBuffer8** /*buffer*/) override { return E_FAIL; }
  HRESULT CreateRenderTarget(UINT /*width*/, UINT /*height*/, D3DFORMAT /*format*/, D3DMULTISAMPLE_TYPE /*multiSample*/, BOOL /*lockable*/, IDirect3DSurface8** /*surface*/) override { return E_FAIL; }
  HRESULT CreateDepthStencilSurface(UINT /*width*/, UINT /*height*/, D3DFORMAT /*format*/, D3DMULTISAMPLE_TYPE /*multiSample*/, IDirect3DSurface8** /*surface*/) override { return E_FAIL; }
  HRESULT CreateImageSurface(UINT /*width*/, UINT /*height*/, D3DFORMAT /*format*/, IDirect3DSurface8** /*surface*/) override { return E_FAIL; }
  HRESULT CopyRects(IDirect3DSurface8* /*source*/, const RECT* /*sourceRects*/, UINT /*count*/, IDirect3DSurface8* /*dest*/, const POINT* /*destPoints*/) override { return E_FAIL; }
  HRESULT SetRenderTarget(IDirect3DSurface8* /*renderTarget*/, IDirect3DSurface8* /*depthStencil*/) override { return E_FAIL; }
  HRESULT GetRenderTarget(IDirect3DSurface8** /*renderTarget*/) override { return E_FAIL; }
  HRESULT GetDepthStencilSurface(IDirect3DSurface8** /*depthStencil*/) override { return E_FAIL; }
  HRESULT BeginScene() override { return E_FAIL; }
  HRESULT EndScene() override { return E_FAIL; }
  HRESULT Clear(DWORD /*count*/, const D3DRECT* /*rects*/, DWORD /*flags*/, D3DCOLOR /*color*/, float /*z*/, DWORD /*stencil*/) override { return E_FAIL; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE /*state*/, const D3DMATRIX* /*matrix*/) override { return E_FAIL; }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE /*state*/, D3DMATRIX* /*matrix*/) override { return E_FAIL; }
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE /*state*/, const D3DMATRIX* /*matrix*/) override { return E_FAIL; }
  HRESULT SetViewport(const D3DVIEWPORT8* /*viewport*/) override { return E_FAIL; }
  HRESULT GetViewport(D3DVIEWPORT8* /*viewport*/) override { return E_FAIL; }
  HRESULT SetMaterial(const D3DMATERIAL8* /*material*/) override { return E_FAIL; }
  HRESULT GetMaterial(D3DMATERIAL8* /*material*/) override { return E_FAIL; }
  HRESULT SetLight(DWORD /*index*/, const D3DLIGHT8* /*light*/) override { return E_FAIL; }
  HRESULT GetLight(DWORD /*index*/, D3DLIGHT8* /*light*/) override { return E_FAIL; }
  HRESULT LightEnable(DWORD /*index*/, BOOL /*enable*/) override { return E_FAIL; }
  HRESULT GetLightEnable(DWORD /*index*/, BOOL* /*enable*/) override { return E_FAIL; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE /*state*/, DWORD /*value*/) override { return E_FAIL; }
  HRESULT GetRenderState(D3DRENDERSTATETYPE /*state*/, DWORD* /*value*/) override { return E_FAIL; }
  HRESULT SetTexture(DWORD /*stage*/, IDirect3DBaseTexture8* /*texture*/) override { return E_FAIL; }
  HRESULT GetTexture(DWORD /*stage*/, IDirect3DBaseTexture8** /*texture*/) override { return E_FAIL; }
  HRESULT SetTextureStageState(DWORD /*stage*/, D3DTEXTURESTAGESTATETYPE /*type*/, DWORD /*value*/) override { return E_FAIL; }
  HRESULT GetTextureStageState(DWORD /*stage*/, D3DTEXTURESTAGESTATETYPE /*type*/, DWORD* /*value*/) override { return E_FAIL; }
  HRESULT ValidateDevice(DWORD* /*passes*/) override { return E_FAIL; }
  HRESULT BeginStateBlock() override { return E_FAIL; }
  HRESULT EndStateBlock(DWORD* /*token*/) override { return E_FAIL; }
  HRESULT ApplyStateBlock(DWORD /*token*/) override { return E_FAIL; }
  HRESULT CaptureStateBlock(DWORD /*token*/) override { return E_FAIL; }
  HRESULT DeleteStateBlock(DWORD /*token*/) override { return E_FAIL; }
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE /*type*/, DWORD* /*token*/) override { return E_FAIL; }
  HRESULT SetVertexShader(DWORD /*handle*/) override { return E_FAIL; }
  HRESULT GetVertexShader(DWORD* /*handle*/) override { return E_FAIL; }
  HRESULT SetStreamSource(UINT /*stream*/, IDirect3DVertexBuffer8* /*buffer*/, UINT /*stride*/) override { return E_FAIL; }
  HRESULT GetStreamSource(UINT /*stream*/, IDirect3DVertexBuffer8** /*buffer*/, UINT* /*stride*/) override { return E_FAIL; }
  HRESULT SetIndices(IDirect3DIndexBuffer8* /*buffer*/, UINT /*baseVertexIndex*/) override { return E_FAIL; }
  HRESULT GetIndices(IDirect3DIndexBuffer8** /*buffer*/, UINT* /*baseVertexIndex*/) override { return E_FAIL; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE /*type*/, UINT /*startVertex*/, UINT /*primitiveCount*/) override { return E_FAIL; }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE /*type*/, UINT /*minIndex*/, UINT /*numVertices*/, UINT /*startIndex*/, UINT /*primitiveCount*/) override { return E_FAIL; }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE /*type*/, UINT /*primitiveCount*/, const void* /*vertices*/, UINT /*stride*/) override { return E_FAIL; }
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE /*type*/, UINT /*minIndex*/, UINT /*numVertices*/, UINT /*primitiveCount*/, const void* /*indices*/, D3DFORMAT /*indexFormat*/, const void* /*vertices*/, UINT /*stride*/) override { return E_FAIL; }
  HRESULT CreateVertexShader(const DWORD* /*declaration*/, const DWORD* /*function*/, DWORD* /*handle*/, DWORD /*usage*/) override { return E_FAIL; }
  HRESULT DeleteVertexShader(DWORD /*handle*/) override { return E_FAIL; }
  HRESULT SetVertexShaderConstant(DWORD /*reg*/, const void* /*data*/, DWORD /*count*/) override { return E_FAIL; }
  HRESULT GetVertexShaderConstant(DWORD /*reg*/, void* /*data*/, DWORD /*count*/) override { return E_FAIL; }
  void SignalDeviceLost(UINT /*lostChecks*/) override {}
  void FailNextReset(HRESULT /*result*/) override {}
  void GetShaderCacheStats(D3DShaderCacheStats* /*stats*/) override {}
};

class StubDirect3D8 : public IDirect3D8 {
 public:
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  UINT GetAdapterCount() override { return 0; }
  HRESULT GetAdapterIdentifier(UINT /*adapter*/, DWORD /*flags*/, D3DADAPTER_IDENTIFIER8* /*identifier*/) override { return E_FAIL; }
  UINT GetAdapterModeCount(UINT /*adapter*/) override { return 0; }
  HRESULT EnumAdapterModes(UINT /*adapter*/, UINT /*mode*/, D3DDISPLAYMODE* /*displayMode*/) override { return E_FAIL; }
  HRESULT GetAdapterDisplayMode(UINT /*adapter*/, D3DDISPLAYMODE* /*displayMode*/) override { return E_FAIL; }
  HRESULT CheckDeviceType(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DFORMAT /*displayFormat*/, D3DFORMAT /*backBufferFormat*/, BOOL /*windowed*/) override { return E_FAIL; }
  HRESULT CheckDeviceFormat(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DFORMAT /*adapterFormat*/, DWORD /*usage*/, D3DRESOURCETYPE /*resourceType*/, D3DFORMAT /*checkFormat*/) override { return E_FAIL; }
  HRESULT CheckDeviceMultiSampleType(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DFORMAT /*surfaceFormat*/, BOOL /*windowed*/, D3DMULTISAMPLE_TYPE /*multiSample*/) override { return E_FAIL; }
  HRESULT CheckDepthStencilMatch(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DFORMAT /*adapterFormat*/, D3DFORMAT /*renderTargetFormat*/, D3DFORMAT /*depthStencilFormat*/) override { return E_FAIL; }
  HRESULT GetDeviceCaps(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DCAPS8* /*caps*/) override { return E_FAIL; }
  HRESULT CreateDevice(UINT /*adapter*/, D3DDEVTYPE /*type*/, D3DWINDOW /*focusWindow*/, DWORD /*behaviorFlags*/, D3DPRESENT_PARAMETERS* /*params*/, IDirect3DDevice8** /*device*/) override { return E_FAIL; }
};

class StubTexture8 : public IDirect3DTexture8 {
 public:
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT GetDevice(IDirect3DDevice8** /*device*/) override { return E_FAIL; }
  DWORD SetPriority(DWORD /*priority*/) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD SetLOD(DWORD /*lod*/) override { return 0; }
  DWORD GetLOD() override { return 0; }
  DWORD GetLevelCount() override { return 0; }
  HRESULT GetLevelDesc(UINT /*level*/, D3DSURFACE_DESC* /*desc*/) override { return E_FAIL; }
  HRESULT GetSurfaceLevel(UINT /*level*/, IDirect3DSurface8** /*surface*/) override { return E_FAIL; }
  HRESULT LockRect(UINT /*level*/, D3DLOCKED_RECT* /*locked*/, const RECT* /*rect*/, DWORD /*flags*/) override { return E_FAIL; }
  HRESULT UnlockRect(UINT /*level*/) override { return E_FAIL; }
  HRESULT AddDirtyRect(const RECT* /*rect*/) override { return E_FAIL; }
};
