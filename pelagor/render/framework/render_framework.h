// The render framework: owns the Direct3D object, the device and the window the
// device presents into; enumerates and chooses devices, keeps the device alive
// across size changes, lost devices and fullscreen switches, runs dialog 144,
// handles the render window's messages and draws one frame on request. The
// application object derives from it and overrides the virtual operations.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "render/device/d3d8.h"
#include "render/framework/device_list.h"
#include "render/framework/framework_clock.h"
#include "render/framework/framework_errors.h"
#include "render/framework/window_messages.h"

class QMenu;
class QWidget;

namespace framework {
class DeviceSelectDialog;
class RenderWindowEvents;
}  // namespace framework

// The window stand-in: the render window and the focus window are Qt widgets. A
// widget that is also a D3DPresentWindow is presented into; any other widget gets
// an off-screen device.
using RenderWindowHandle = QWidget*;

class CRenderFramework {
 public:
  CRenderFramework();
  virtual ~CRenderFramework();
  CRenderFramework(const CRenderFramework&) = delete;
  CRenderFramework& operator=(const CRenderFramework&) = delete;

  // The one framework of the process (set by the constructor).
  static CRenderFramework* Instance();

  // ---- the virtual operations, in the order of the virtual table ----
  virtual bool IsAvailable(int what);
  virtual HRESULT ApplyWindowStyle();
  virtual HRESULT AcceptDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);
  virtual HRESULT InitScene();
  virtual HRESULT CreateDeviceResources();
  virtual HRESULT ResetDeviceResources();
  virtual HRESULT Animate();
  virtual HRESULT DrawFrame();
  virtual HRESULT LoseDeviceResources();
  virtual HRESULT FreeDeviceResources();
  virtual HRESULT ShutdownScene();
  virtual HRESULT CreateWindowAndDevice();
  virtual int MessageLoop();
  virtual framework::LRESULT HandleMessage(RenderWindowHandle window, UINT message,
                                           framework::WPARAM wParam, framework::LPARAM lParam);
  virtual void SetPaused(bool pause);

  // ---- other operations ----
  HRESULT ShowDeviceDialog();
  void ResizeBackBuffer(int width, int height);
  HRESULT RenderFrame();
  HRESULT SwitchFullscreen();
  HRESULT ForceDesktopWindow();
  HRESULT ChangeDevice();
  HRESULT ResetDevice();
  HRESULT InitDevice();
  HRESULT EnumerateDevices();
  HRESULT ReportError(HRESULT code, int kind);
  bool ConfirmExit(RenderWindowHandle window);

  // Forwards to the framework's HandleMessage.
  static framework::LRESULT StaticWndProc(RenderWindowHandle window, UINT message,
                                          framework::WPARAM wParam, framework::LPARAM lParam);
  // What a message not handled by HandleMessage gets: the window's own handling.
  framework::LRESULT DefWindowProc(RenderWindowHandle window, UINT message,
                                   framework::WPARAM wParam, framework::LPARAM lParam);
  // Sends a framework command (WM_COMMAND) to the render window.
  framework::LRESULT SendCommand(UINT command);
  // Turns the window's Qt events into messages from now on.
  void AttachWindow(RenderWindowHandle window);

  // ---- test and program seams ----
  framework::FrameworkClock& Clock() { return m_clock; }
  // Makes the Direct3D object; by default Direct3DCreate8 with the SDK version.
  void SetDirect3DFactory(std::function<IDirect3D8*()> factory);
  // Runs dialog 144 and returns its QDialog result; by default modally.
  void SetDialogRunner(std::function<int(framework::DeviceSelectDialog&)> runner);
  // Finds what the device presents into for a render window; by default the
  // widget itself when it is a D3DPresentWindow, else none (an off-screen device).
  void SetPresentWindowLookup(std::function<D3DWINDOW(QWidget*)> lookup);
  // The "Material" popup menu of the render window (not owned).
  void SetContextMenu(QMenu* menu) { m_contextMenu = menu; }
  int PauseCount() const { return m_pauseCount; }
  bool CursorClipped() const { return m_cursorClipped; }
  // True when the last message went to DefWindowProc.
  bool PassedToDefault() const { return m_passedToDefault; }
  void ClearPassedToDefault() { m_passedToDefault = false; }

  // ---- state, read and set by the application and the scene code ----
  int m_useRequestedMode = 0;
  int m_requestFullscreen = 1;
  int m_requestWidth = 1280;
  int m_requestHeight = 960;
  int m_requestBits = 32;
  int m_explicitDevice = 0;
  int m_explicitAdapter = 0;
  int m_explicitDeviceIndex = 0;
  framework::AdapterList m_adapters;
  UINT m_currentAdapter = 0;
  int m_windowed = 0;
  int m_active = 0;
  int m_ready = 0;
  int m_hasFocus = 0;
  int m_frameMoving = 1;
  int m_singleStep = 0;
  D3DPRESENT_PARAMETERS m_presentParams{};
  RenderWindowHandle m_renderWindow = nullptr;
  RenderWindowHandle m_focusWindow = nullptr;
  QWidget* m_savedMenu = nullptr;
  IDirect3D8* m_d3d = nullptr;
  IDirect3DDevice8* m_device = nullptr;
  D3DCAPS8 m_caps{};
  D3DSURFACE_DESC m_backBufferDesc{};
  DWORD m_createFlags = 0;
  DWORD m_windowStyle = 0;
  RECT m_windowBounds{};
  RECT m_clientRect{};
  float m_time = 0.0f;
  float m_elapsedTime = 0.0f;
  float m_frameRate = 0.0f;
  std::string m_deviceStats;
  std::string m_frameStats;
  std::string m_windowTitle = "Vistrel 2.0b";
  int m_useDepthBuffer = 1;
  int m_minDepthBits = 32;
  int m_minStencilBits = 0;
  int m_creationWidth = 1280;
  int m_creationHeight = 960;
  int m_showCursorWhenFullscreen = 0;
  int m_clipCursorWhenFullscreen = 1;

 protected:
  framework::AdapterRecord* CurrentAdapter();
  framework::DeviceRecord* CurrentDevice();
  const framework::ModeRecord* CurrentMode();

 private:
  void BuildPresentParams(const framework::AdapterRecord& adapter,
                          const framework::DeviceRecord& device);
  void ReadBackBufferDesc();
  void ApplyCursorSettings();
  void PlaceWindow();
  void RecordWindowRects();
  HRESULT ReleaseDevice();
  void DrawOneStep();
  int RunDialog();

  framework::FrameworkClock m_clock;
  std::unique_ptr<framework::RenderWindowEvents> m_events;
  std::function<int(framework::DeviceSelectDialog&)> m_dialogRunner;
  std::function<IDirect3D8*()> m_createDirect3D;
  std::function<D3DWINDOW(QWidget*)> m_presentWindowOf;
  QMenu* m_contextMenu = nullptr;
  QWidget* m_ownWindow = nullptr;
  int m_pauseCount = 0;
  int m_frameCount = 0;
  float m_lastStatsTime = 0.0f;
  bool m_statsReported = false;
  bool m_cursorClipped = false;
  bool m_passedToDefault = false;
};
