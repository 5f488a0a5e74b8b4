/*
 * Runs the life of a Direct3D 8 device in a Qt window: it lists the adapters, creates the device,
 * draws frames, and resets or replaces the device when the window or the user asks for it.
 * CreateWindowAndDevice comes first, then RenderFrame is called once per frame while HandleMessage
 * takes window messages and commands. The adapter records hold the choice of device and mode;
 * InitDevice and BuildPresentParams turn that choice into m_presentParams, which ResetDevice
 * reuses. m_ready is cleared around device changes and pauses.
 */
#include "render/framework/render_framework.h"

#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QWidget>

#include "render/framework/d3d8_display_query.h"
#include "render/framework/device_enumeration.h"
#include "render/framework/device_select_dialog.h"
#include "render/framework/framework_hooks.h"
#include "render/framework/render_window_events.h"
#include "render/framework/cursor_image.h"
#include "render/framework/statistics_text.h"

using namespace framework;

namespace {

// The object constructed last, which StaticWndProc forwards to. A destructor clears it only when
// it still points to the object being destroyed.
CRenderFramework* g_framework = nullptr;

// Gives null for a widget that is not a D3DPresentWindow, and for a null widget.
D3DWINDOW WidgetAsPresentWindow(QWidget* window) { return dynamic_cast<D3DPresentWindow*>(window); }

RECT ToRect(const QRect& r) {
  // QRect::right() is the last column inside, while RECT wants the edge after it. A QRect at 10
  // with width 100 has right() 109; the RECT gets 110.
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Keeps the window watcher from reporting the framework's own size changes as moves.
class QuietWindow {
 public:
  // The earlier quiet state is remembered and put back, so an inner guard does not end the quiet
  // of an outer one.
  explicit QuietWindow(RenderWindowEvents* events)
      : events_(events), was_(events && events->Quiet()) {
    if (events_) events_->SetQuiet(true);
  }
  ~QuietWindow() {
    if (events_) events_->SetQuiet(was_);
  }

 private:
  RenderWindowEvents* events_;
  bool was_;
};

}  // namespace

CRenderFramework::CRenderFramework() : m_events(std::make_unique<RenderWindowEvents>(*this)) {
  g_framework = this;
  m_dialogRunner = [](DeviceSelectDialog& dialog) { return dialog.exec(); };
  // Passing null installs the default factory and, below, the default window lookup.
  SetDirect3DFactory(nullptr);
  SetPresentWindowLookup(nullptr);
}

void CRenderFramework::SetPresentWindowLookup(std::function<D3DWINDOW(QWidget*)> lookup) {
  m_presentWindowOf = lookup ? std::move(lookup) : WidgetAsPresentWindow;
}

void CRenderFramework::SetDirect3DFactory(std::function<IDirect3D8*()> factory) {
  m_createDirect3D = factory ? std::move(factory) : [] { return Direct3DCreate8(D3D_SDK_VERSION); };
}

CRenderFramework::~CRenderFramework() {
  // The device goes before the Direct3D object that made it, and both pointers are null before the
  // window is deleted, so a late message finds no device. Only a window made here is deleted; one
  // supplied from outside stays with its owner.
  if (m_device != nullptr) m_device->Release();
  if (m_d3d != nullptr) m_d3d->Release();
  m_device = nullptr;
  m_d3d = nullptr;
  delete m_ownWindow;
  if (g_framework == this) g_framework = nullptr;
}

CRenderFramework* CRenderFramework::Instance() { return g_framework; }

// ---- base operations ----

bool CRenderFramework::IsAvailable(int) { return true; }

// Puts the window into the look that m_windowed asks for, so m_windowed must be set first.
// Changing the window flags hides a Qt widget, which is why both branches end by showing it again.
HRESULT CRenderFramework::ApplyWindowStyle() {
  QWidget* window = m_renderWindow;
  if (window == nullptr) return S_OK;
  QuietWindow quiet(m_events.get());
  if (m_windowed) {
    // The style is 0 until CreateWindowAndDevice has recorded it; the flags are then left alone.
    if (m_windowStyle != 0)
      window->setWindowFlags(Qt::WindowFlags::fromInt(static_cast<int>(m_windowStyle)));
    if (m_savedMenu != nullptr) m_savedMenu->show();
    m_savedMenu = nullptr;
    window->showNormal();
  } else {
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
      // Only a visible menu bar is saved. One that was hidden already stays hidden after the
      // return to a window, and a second call while full screen does not lose the saved one.
      if (QMenuBar* bar = main->menuBar(); bar != nullptr && bar->isVisible()) {
        bar->hide();
        m_savedMenu = bar;
      }
    }
    window->showFullScreen();
  }
  return S_OK;
}

// These steps do nothing and report success, so the creation, reset and frame sequences that call
// them run through.
HRESULT CRenderFramework::AcceptDevice(D3DCAPS8*, DWORD, D3DFORMAT) { return S_OK; }
HRESULT CRenderFramework::InitScene() { return S_OK; }
HRESULT CRenderFramework::CreateDeviceResources() { return S_OK; }
HRESULT CRenderFramework::ResetDeviceResources() { return S_OK; }
HRESULT CRenderFramework::Animate() { return S_OK; }
HRESULT CRenderFramework::DrawFrame() { return S_OK; }
HRESULT CRenderFramework::LoseDeviceResources() { return S_OK; }
HRESULT CRenderFramework::FreeDeviceResources() { return S_OK; }
HRESULT CRenderFramework::ShutdownScene() { return S_OK; }
int CRenderFramework::MessageLoop() { return 0; }
bool CRenderFramework::ConfirmExit(RenderWindowHandle) { return true; }

// ---- records ----

AdapterRecord* CRenderFramework::CurrentAdapter() {
  // The bounds check also covers an empty list, so null here means that there is nothing to choose
  // from; the two lookups below pass that null on.
  return m_currentAdapter < m_adapters.size() ? &m_adapters[m_currentAdapter] : nullptr;
}

DeviceRecord* CRenderFramework::CurrentDevice() {
  AdapterRecord* adapter = CurrentAdapter();
  return adapter ? adapter->CurrentDevice() : nullptr;
}

const ModeRecord* CRenderFramework::CurrentMode() {
  DeviceRecord* device = CurrentDevice();
  return device ? device->CurrentMode() : nullptr;
}

// ---- enumeration and creation ----

HRESULT CRenderFramework::EnumerateDevices() {
  if (m_d3d == nullptr) return ErrNoDirect3D;
  D3D8DisplayQuery query(m_d3d);
  DepthRequest depth{m_useDepthBuffer != 0, m_minDepthBits, m_minStencilBits};
  // Each candidate is offered to AcceptDevice together with its capabilities, behavior flags and
  // format, so the program can turn it down during enumeration.
  EnumerationResult result = framework::EnumerateDevices(
      query, depth, [this](UINT adapter, int type, DWORD behavior, int format) {
        D3DCAPS8 caps{};
        m_d3d->GetDeviceCaps(adapter, static_cast<D3DDEVTYPE>(type), &caps);
        return AcceptDevice(&caps, behavior, static_cast<D3DFORMAT>(format));
      });
  // The depth minimum is taken over even when enumeration fails, whereas the adapter list, the
  // choice and m_windowed change only on success.
  m_minDepthBits = result.minDepthBits;
  if (FAILED(result.result)) return result.result;
  m_adapters = std::move(result.adapters);
  m_currentAdapter = result.currentAdapter;
  m_windowed = result.windowed ? 1 : 0;
  // A notice does not fail the enumeration: the list is usable and the user is told about the
  // reference device.
  if (result.notice != S_OK) ReportError(result.notice, ReportSwitchToRef);
  return S_OK;
}

// Order matters here: the window needs no device, but InitDevice needs the adapter list, the
// window and its recorded style and bounds. InitScene runs once, before any device exists, so it
// must not use one. Each failure is reported as fatal and its code returned.
HRESULT CRenderFramework::CreateWindowAndDevice() {
  // An object made earlier for the device dialog is replaced, not leaked.
  if (m_d3d != nullptr) m_d3d->Release();
  m_d3d = m_createDirect3D();
  if (m_d3d == nullptr) return ReportError(ErrNoDirect3D, ReportFatal);
  HRESULT hr = EnumerateDevices();
  if (FAILED(hr)) {
    m_d3d->Release();
    m_d3d = nullptr;
    return ReportError(hr, ReportFatal);
  }
  if (m_renderWindow == nullptr) {
    m_ownWindow = CreateD3DWindow(m_windowTitle);
    m_renderWindow = m_ownWindow;
  }
  if (m_focusWindow == nullptr) m_focusWindow = m_renderWindow;
  // Style and bounds are recorded while the window still has its normal look, since InitDevice may
  // go full screen and these values are what brings the window back.
  m_windowStyle = static_cast<DWORD>(m_renderWindow->windowFlags().toInt());
  RecordWindowRects();
  AttachWindow(m_renderWindow);
  m_active = m_renderWindow->isVisible() && !m_renderWindow->isMinimized() ? 1 : 0;
  m_clock.Start();
  hr = InitScene();
  if (FAILED(hr)) return ReportError(hr, ReportFatal);
  hr = InitDevice();
  if (FAILED(hr)) return ReportError(hr, ReportFatal);
  m_ready = 1;
  return S_OK;
}

void CRenderFramework::RecordWindowRects() {
  if (m_renderWindow == nullptr) return;
  // geometry() leaves out the window frame, as setGeometry in PlaceWindow does, so saving and
  // restoring does not shift the window. The client rectangle starts at 0, 0 and serves for
  // comparing sizes.
  m_windowBounds = ToRect(m_renderWindow->geometry());
  m_clientRect = ToRect(m_renderWindow->rect());
}

void CRenderFramework::PlaceWindow() {
  if (m_renderWindow == nullptr) return;
  QuietWindow quiet(m_events.get());
  // Bounds that were never recorded are empty; the window then keeps its place and is only shown.
  if (Width(m_windowBounds) > 0 && Height(m_windowBounds) > 0) {
    m_renderWindow->setGeometry(m_windowBounds.left, m_windowBounds.top, Width(m_windowBounds),
                                Height(m_windowBounds));
  }
  m_renderWindow->show();
}

void CRenderFramework::AttachWindow(RenderWindowHandle window) { m_events->Watch(window); }

void CRenderFramework::BuildPresentParams(const AdapterRecord& adapter,
                                          const DeviceRecord& device) {
  const ModeRecord* mode = device.CurrentMode();
  D3DPRESENT_PARAMETERS& pp = m_presentParams;
  // Everything is cleared first so that no value of the previous mode survives a switch.
  pp = D3DPRESENT_PARAMETERS{};
  pp.Windowed = m_windowed ? TRUE : FALSE;
  pp.BackBufferCount = 2;
  // Direct3D 8 allows multisampling only with the discard swap effect, so this line and the
  // multisample type belong together.
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(m_windowed ? device.multiSampleWindowed
                                                                   : device.multiSampleFullscreen);
  pp.EnableAutoDepthStencil = m_useDepthBuffer ? TRUE : FALSE;
  pp.AutoDepthStencilFormat = static_cast<D3DFORMAT>(mode ? mode->depthStencilFormat : 0);
  pp.hDeviceWindow = m_presentWindowOf(m_renderWindow);
  // In a window the back buffer follows the client size and the desktop format; full screen it
  // follows the chosen mode. An 800 by 600 client gives an 800 by 600 buffer whatever mode is
  // selected.
  if (m_windowed) {
    const QSize client = m_renderWindow ? m_renderWindow->size() : QSize(0, 0);
    pp.BackBufferWidth = static_cast<UINT>(client.width());
    pp.BackBufferHeight = static_cast<UINT>(client.height());
    pp.BackBufferFormat = static_cast<D3DFORMAT>(adapter.desktop.format);
  } else if (mode != nullptr) {
    pp.BackBufferWidth = mode->width;
    pp.BackBufferHeight = mode->height;
    pp.BackBufferFormat = static_cast<D3DFORMAT>(mode->format);
  }
}

void CRenderFramework::ReadBackBufferDesc() {
  IDirect3DSurface8* surface = nullptr;
  if (m_device != nullptr &&
      SUCCEEDED(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) && surface) {
    surface->GetDesc(&m_backBufferDesc);
    // GetBackBuffer adds a reference, which must be given back once the description is read. If
    // the call fails, the previous description stays.
    surface->Release();
  }
}

void CRenderFramework::ApplyCursorSettings() {
  if (m_device != nullptr && !m_windowed && m_showCursorWhenFullscreen) {
    // Full screen the device draws the cursor: it takes the render window's cursor, the
    // arrow unless the window was given a picture of its own.
    const QPixmap picture = m_renderWindow ? m_renderWindow->cursor().pixmap() : QPixmap();
    const QPoint hot = m_renderWindow ? m_renderWindow->cursor().hotSpot() : QPoint();
    SetDeviceCursor(m_device, picture.isNull()
                                  ? StandardArrowCursor()
                                  : CursorFromImage(picture.toImage(), hot.x(), hot.y()));
    m_device->ShowCursor(TRUE);
  }
  if (m_clipCursorWhenFullscreen) m_cursorClipped = !m_windowed;
}

// Creates the device for the current records and falls back to a reference device if a hardware
// one fails. It leaves reporting its final error to the caller.
HRESULT CRenderFramework::InitDevice() {
  if (m_explicitDevice) {
    // A negative stored index becomes a huge UINT, which CurrentAdapter rejects, so it ends in the
    // check below.
    m_currentAdapter = static_cast<UINT>(m_explicitAdapter);
    if (AdapterRecord* adapter = CurrentAdapter())
      adapter->currentDevice = static_cast<UINT>(m_explicitDeviceIndex);
  }
  AdapterRecord* adapter = CurrentAdapter();
  DeviceRecord* device = CurrentDevice();
  if (adapter == nullptr || device == nullptr || device->CurrentMode() == nullptr ||
      m_d3d == nullptr) {
    return ErrNoCompatibleDevices;
  }
  // The device record decides the window state, so callers that want a change must set its
  // windowed flag before coming here. ApplyWindowStyle and BuildPresentParams both read
  // m_windowed.
  m_windowed = device->windowed ? 1 : 0;
  ApplyWindowStyle();
  BuildPresentParams(*adapter, *device);

  if (m_useRequestedMode) {
    const int wantWindowed = m_requestFullscreen ? 0 : 1;
    ApplyRequestedMode(*device, m_requestWidth, m_requestHeight, m_requestBits);
    // The mode is looked up again because ApplyRequestedMode works on the device record. Its size
    // replaces the client size in the parameters, even in a window.
    const ModeRecord* mode = device->CurrentMode();
    m_presentParams.BackBufferWidth = mode->width;
    m_presentParams.BackBufferHeight = mode->height;
    m_presentParams.BackBufferFormat = static_cast<D3DFORMAT>(mode->format);
    m_presentParams.AutoDepthStencilFormat = static_cast<D3DFORMAT>(mode->depthStencilFormat);
    m_presentParams.Windowed = wantWindowed ? TRUE : FALSE;
    if (wantWindowed != m_windowed) {
      m_windowed = wantWindowed;
      ApplyWindowStyle();
    }
  }

  D3DCAPS8 caps{};
  const auto type = static_cast<D3DDEVTYPE>(device->deviceType);
  // Such a reference device accepts calls but draws nothing. The user gets a notice and creation
  // goes on.
  if (SUCCEEDED(m_d3d->GetDeviceCaps(m_currentAdapter, type, &caps)) &&
      (caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE)) {
    ReportError(ErrNullRefDevice, ReportNotice);
  }

  const ModeRecord& mode = *device->CurrentMode();
  HRESULT hr = m_d3d->CreateDevice(m_currentAdapter, type, m_presentWindowOf(m_focusWindow),
                                   mode.behavior, &m_presentParams, &m_device);
  if (SUCCEEDED(hr)) {
    m_createFlags = mode.behavior;
    if (m_windowed) PlaceWindow();
    m_device->GetDeviceCaps(&m_caps);
    m_deviceStats = DeviceStatisticsText(device->deviceType, mode.behavior, adapter->description);
    ReadBackBufferDesc();
    ApplyCursorSettings();
    // ResetDevice repeats only ResetDeviceResources, so whatever CreateDeviceResources makes must
    // survive a device reset, and the rest belongs in the second step.
    hr = CreateDeviceResources();
    if (SUCCEEDED(hr)) hr = ResetDeviceResources();
    if (SUCCEEDED(hr)) {
      m_ready = 1;
      return S_OK;
    }
  }

  // This also runs when CreateDevice itself failed, so both steps must cope with resources that
  // were never made. They come before Release because resources can hold references to the device.
  LoseDeviceResources();
  FreeDeviceResources();
  if (m_device != nullptr) m_device->Release();
  m_device = nullptr;
  // The fallback happens at most once: the nested InitDevice works on a reference device, and its
  // failure does not enter this branch.
  if (device->deviceType == kDeviceTypeHal) {
    for (UINT d = 0; d < adapter->devices.size(); ++d) {
      if (adapter->devices[d].deviceType != kDeviceTypeRef) continue;
      adapter->currentDevice = d;
      // A stored choice names the device that failed: it follows the move too, or
      // the next attempt would take the failed device again.
      if (m_explicitDevice) m_explicitDeviceIndex = static_cast<int>(d);
      m_windowed = adapter->devices[d].windowed ? 1 : 0;
      PlaceWindow();
      ApplyWindowStyle();
      ReportError(hr, ReportSwitchToRef);
      return InitDevice();
    }
  }
  return hr;
}

HRESULT CRenderFramework::ReleaseDevice() {
  if (m_device == nullptr) return S_OK;
  // Release returns the references that remain. Anything above 0 means a resource still holds the
  // device, so callers run LoseDeviceResources and FreeDeviceResources first.
  const ULONG left = m_device->Release();
  m_device = nullptr;
  return left > 0 ? ErrNonZeroRefCount : S_OK;
}

// ---- frames ----

HRESULT CRenderFramework::RenderFrame() {
  if (m_device == nullptr) return E_FAIL;
  HRESULT hr = m_device->TestCooperativeLevel();
  if (FAILED(hr)) {
    // A lost device cannot be reset yet. Success is returned so that the caller keeps calling
    // until the state changes to not reset.
    if (hr == D3DERR_DEVICELOST) return S_OK;
    if (hr == D3DERR_DEVICENOTRESET) {
      // The desktop format may have changed while the device was lost, and a windowed back buffer
      // has to follow it.
      if (m_windowed) {
        if (AdapterRecord* adapter = CurrentAdapter()) {
          D3DDISPLAYMODE desktop{};
          if (SUCCEEDED(m_d3d->GetAdapterDisplayMode(m_currentAdapter, &desktop))) {
            adapter->desktop = {desktop.Width, desktop.Height, static_cast<int>(desktop.Format)};
            m_presentParams.BackBufferFormat = desktop.Format;
          }
        }
      }
      return ResetDevice();
    }
    return hr;
  }

  // ElapsedTime moves the clock's mark, so it is read exactly once per frame, ahead of the early
  // return.
  const float appTime = m_clock.AppTime();
  const float elapsed = m_clock.ElapsedTime();
  bool animate = true;
  // While frames move, a zero step skips the whole frame. While they stand still, the scene is
  // drawn again without Animate, unless a single step was requested.
  if (elapsed == 0.0f || !m_frameMoving) {
    if (m_frameMoving) return S_OK;
    if (!m_singleStep) animate = false;
  }
  if (animate) {
    m_time = appTime;
    m_elapsedTime = elapsed;
    hr = Animate();
    if (FAILED(hr)) return hr;
    m_singleStep = 0;
  }

  hr = DrawFrame();
  if (FAILED(hr)) return hr;

  ++m_frameCount;
  // The rate uses the source's own time, which runs on while the application clock is stopped.
  // With 90 frames in 1.5 seconds the rate is 60.
  const float now = m_clock.AbsoluteTime();
  if (now - m_lastStatsTime > 1.0f) {
    m_frameRate = static_cast<float>(m_frameCount) / (now - m_lastStatsTime);
    m_lastStatsTime = now;
    m_frameCount = 0;
    const ModeRecord* mode = CurrentMode();
    m_frameStats = FrameStatisticsText(m_frameRate, m_backBufferDesc.Width, m_backBufferDesc.Height,
                                       static_cast<int>(m_backBufferDesc.Format),
                                       m_useDepthBuffer != 0, mode ? mode->depthStencilFormat : 0,
                                       static_cast<int>(m_presentParams.MultiSampleType));
    if (!m_statsReported) {
      m_statsReported = true;
      FormatMessageOnly("FORMAT: " + m_frameStats);
    }
  }

  // The result is not looked at; a device lost here shows up in TestCooperativeLevel at the next
  // frame.
  m_device->Present(nullptr, nullptr, nullptr, nullptr);
  return S_OK;
}

// Makes a standing scene run Animate once more, for example after a reset. Start and Stop in a row
// bring the clock's marks up to now without advancing application time noticeably. A moving scene
// needs no help.
void CRenderFramework::DrawOneStep() {
  if (!m_frameMoving) {
    m_singleStep = 1;
    m_clock.Start();
    m_clock.Stop();
  }
}

HRESULT CRenderFramework::ResetDevice() {
  if (m_device == nullptr) return E_FAIL;
  // Direct3D 8 refuses a Reset while resources in the default pool exist, so they go first and are
  // made again afterwards. When Reset fails they stay released.
  LoseDeviceResources();
  HRESULT hr = m_device->Reset(&m_presentParams);
  if (FAILED(hr)) return hr;
  ReadBackBufferDesc();
  ApplyCursorSettings();
  hr = ResetDeviceResources();
  if (FAILED(hr)) return hr;
  DrawOneStep();
  return S_OK;
}

// ---- switching ----

HRESULT CRenderFramework::SwitchFullscreen() {
  AdapterRecord* adapter = CurrentAdapter();
  DeviceRecord* device = CurrentDevice();
  if (adapter == nullptr || device == nullptr) return E_FAIL;
  // Going full screen is tried for every device, but going to a window needs one that can render
  // there; otherwise ForceDesktopWindow looks for another.
  if (m_windowed || device->canDoWindowed) {
    m_ready = 0;
    // The bounds are saved before the style changes, for PlaceWindow to restore on the way back.
    if (m_windowed) RecordWindowRects();
    m_windowed = m_windowed ? 0 : 1;
    device->windowed = m_windowed != 0;
    ApplyWindowStyle();
    BuildPresentParams(*adapter, *device);
    if (SUCCEEDED(ResetDevice())) {
      if (m_windowed) PlaceWindow();
      m_ready = 1;
      return S_OK;
    }
    // m_windowed has been flipped by now, so this is the failed move to full screen. A failed move
    // to a window goes on to ForceDesktopWindow.
    if (!m_windowed) return E_FAIL;
  }
  return ForceDesktopWindow();
}

HRESULT CRenderFramework::ForceDesktopWindow() {
  DeviceRecord* device = CurrentDevice();
  if (device == nullptr || !device->canDoWindowed) {
    device = nullptr;
    // The first device that can render in a window wins, in adapter order. The inner break leaves
    // one loop, and the test of device ends the outer one.
    for (UINT a = 0; a < m_adapters.size() && device == nullptr; ++a) {
      for (UINT d = 0; d < m_adapters[a].devices.size(); ++d) {
        if (!m_adapters[a].devices[d].canDoWindowed) continue;
        m_currentAdapter = a;
        m_adapters[a].currentDevice = d;
        device = &m_adapters[a].devices[d];
        break;
      }
    }
    if (device == nullptr) return E_FAIL;
  }
  // InitDevice copies this flag into m_windowed, so setting m_windowed alone would not last.
  device->windowed = true;
  m_windowed = 1;
  m_ready = 0;
  LoseDeviceResources();
  FreeDeviceResources();
  if (FAILED(ReleaseDevice())) return ReportError(ErrNonZeroRefCount, ReportFatal);
  const HRESULT hr = InitDevice();
  if (FAILED(hr)) return ReportError(hr, ReportFatal);
  m_ready = 1;
  return S_OK;
}

void CRenderFramework::SetDialogRunner(std::function<int(DeviceSelectDialog&)> runner) {
  m_dialogRunner =
      runner ? std::move(runner) : [](DeviceSelectDialog& dialog) { return dialog.exec(); };
}

int CRenderFramework::RunDialog() {
  // The dialog works on references to the records, so an accepted choice is in place when it
  // returns. The multisample check answers false without a Direct3D object.
  DeviceSelectDialog dialog(
      m_adapters, m_currentAdapter,
      [this](UINT adapter, int type, int format, bool windowed, int samples) {
        return m_d3d != nullptr &&
               SUCCEEDED(m_d3d->CheckDeviceMultiSampleType(
                   adapter, static_cast<D3DDEVTYPE>(type), static_cast<D3DFORMAT>(format),
                   windowed ? TRUE : FALSE, static_cast<D3DMULTISAMPLE_TYPE>(samples)));
      },
      m_renderWindow);
  return m_dialogRunner(dialog);
}

HRESULT CRenderFramework::ChangeDevice() {
  // The dialog is an ordinary window, so full screen is left before it opens.
  if (!m_windowed) {
    if (FAILED(SwitchFullscreen())) return ReportError(ErrResetFailed, ReportFatal);
  }
  // Cancel counts as success with nothing released, so the caller can simply resume.
  if (RunDialog() != QDialog::Accepted) return S_OK;
  if (DeviceRecord* device = CurrentDevice()) m_windowed = device->windowed ? 1 : 0;
  LoseDeviceResources();
  FreeDeviceResources();
  if (FAILED(ReleaseDevice())) return ReportError(ErrNonZeroRefCount, ReportFatal);
  const HRESULT hr = InitDevice();
  if (FAILED(hr)) return ReportError(hr, ReportFatal);
  DrawOneStep();
  return S_OK;
}

// Unlike ChangeDevice this also works before any device exists, making the Direct3D object and the
// list if needed. It does not rebuild the device; an accepted choice only lands in the records.
HRESULT CRenderFramework::ShowDeviceDialog() {
  if (m_d3d == nullptr) {
    m_d3d = m_createDirect3D();
    if (m_d3d == nullptr) return ReportError(ErrNoDirect3D, ReportFatal);
  }
  if (m_adapters.empty()) {
    const HRESULT hr = EnumerateDevices();
    if (FAILED(hr)) return ReportError(hr, ReportFatal);
  }
  if (m_explicitDevice && static_cast<UINT>(m_explicitAdapter) < m_adapters.size()) {
    m_currentAdapter = static_cast<UINT>(m_explicitAdapter);
    AdapterRecord& adapter = m_adapters[m_currentAdapter];
    if (static_cast<UINT>(m_explicitDeviceIndex) < adapter.devices.size()) {
      adapter.currentDevice = static_cast<UINT>(m_explicitDeviceIndex);
    }
  }
  // Without a device there is no fullscreen presentation to leave.
  if (!m_windowed && m_device != nullptr) {
    if (FAILED(SwitchFullscreen())) {
      ReportError(ErrResetFailed, ReportFatal);
      return E_FAIL;
    }
  }
  RunDialog();
  return S_OK;
}

void CRenderFramework::ResizeBackBuffer(int width, int height) {
  if (!m_active || !m_windowed || m_device == nullptr) return;
  // Stays 0 if the reset fails and returns to 1 only on success.
  m_ready = 0;
  m_presentParams.BackBufferWidth = static_cast<UINT>(width);
  m_presentParams.BackBufferHeight = static_cast<UINT>(height);
  if (FAILED(ResetDevice())) {
    ReportError(ErrResetFailed, ReportFatal);
    return;
  }
  m_ready = 1;
}

// ---- pause and errors ----

void CRenderFramework::SetPaused(bool pause) {
  if (!pause && m_pauseCount == 0) return;  // an unpause without a pause changes nothing
  // Pauses nest: a menu opened during another pause takes the count from 1 to 2 and back to 1, and
  // only the step to 0 starts the clock. The tests of m_frameMoving keep an unpause from starting
  // a clock the user stopped.
  m_pauseCount += pause ? 1 : -1;
  m_ready = m_pauseCount == 0 && m_device != nullptr ? 1 : 0;
  if (pause && m_pauseCount == 1 && m_frameMoving) m_clock.Stop();
  if (!pause && m_pauseCount == 0 && m_frameMoving) m_clock.Start();
}

HRESULT CRenderFramework::ReportError(HRESULT code, int kind) {
  const std::string text = ReportText(code, kind);
  if (IsPlayerMode()) {
    FormatMessageOnly(text);
  } else {
    ShowMessageBox("Message", text);
  }
  // Without a render window there is nothing to end yet, and the returned code alone tells the
  // caller. Returning the code lets callers report and return in one statement.
  if (kind == ReportFatal && m_renderWindow != nullptr) RequestSaverExit();
  return code;
}

// ---- messages ----

LRESULT CRenderFramework::StaticWndProc(RenderWindowHandle window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  if (g_framework == nullptr) return 0;
  return g_framework->HandleMessage(window, message, wParam, lParam);
}

LRESULT CRenderFramework::DefWindowProc(RenderWindowHandle window, UINT message, WPARAM, LPARAM) {
  // Marks that HandleMessage did not answer the message itself.
  m_passedToDefault = true;
  // The window's own cursor comes back once the fullscreen device no longer hides it.
  if (message == wm::SetCursor && window != nullptr &&
      window->cursor().shape() == Qt::BlankCursor) {
    window->unsetCursor();
  }
  return 0;
}

LRESULT CRenderFramework::SendCommand(UINT command) {
  return HandleMessage(m_renderWindow, wm::Command, command, 0);
}

LRESULT CRenderFramework::HandleMessage(RenderWindowHandle window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  // A case that returns has consumed the message; one that breaks hands it on to DefWindowProc as
  // well.
  switch (message) {
    case wm::Size:
      if (wParam == kSizeMinimized || wParam == kSizeMaxHide) {
        if (m_clipCursorWhenFullscreen && !m_windowed) m_cursorClipped = false;
        m_active = 0;
      } else {
        m_active = 1;
      }
      break;
    case wm::Paint:
      // Repaints a window while rendering is paused, such as behind an open menu. The scene is
      // drawn without Animate, so it does not move.
      if (m_device != nullptr && !m_ready && m_windowed) {
        DrawFrame();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
      }
      break;
    case wm::Close:
      return 0;
    case wm::ActivateApp:
      m_hasFocus = wParam != 0 ? 1 : 0;
      break;
    case wm::SetCursor:
      if (m_active && m_ready && !m_windowed) {
        // The widget's cursor is hidden so that it does not appear beside the one the device
        // draws.
        if (window != nullptr) window->setCursor(Qt::BlankCursor);
        if (m_showCursorWhenFullscreen && m_device != nullptr) m_device->ShowCursor(TRUE);
        return TRUE;
      }
      break;
    case wm::GetMinMaxInfo:
      if (lParam != 0) {
        auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
        info->minTrackWidth = 100;
        info->minTrackHeight = 100;
      }
      return 0;
    case wm::ContextMenu:
      if (m_windowed && m_contextMenu != nullptr) {
        // exec blocks until the menu closes, so the pause and its release are sent around it as a
        // pair.
        HandleMessage(window, wm::EnterMenuLoop, 0, 0);
        m_contextMenu->exec(QPoint(LowWord(lParam), HighWord(lParam)));
        HandleMessage(window, wm::ExitMenuLoop, 0, 0);
        return 0;
      }
      break;
    case wm::Command:
      switch (static_cast<UINT>(wParam & 0xFFFF)) {
        case kCmdChangeDevice:
          if (m_active && m_ready) {
            SetPaused(true);
            // After a failure the pause stays in force, since the error has already been reported
            // as fatal.
            if (SUCCEEDED(ChangeDevice())) SetPaused(false);
          }
          return 0;
        case kCmdToggleFullscreen:
          if (m_active && m_ready) {
            SetPaused(true);
            if (FAILED(SwitchFullscreen())) {
              ReportError(ErrResetFailed, ReportFatal);
            } else {
              SetPaused(false);
            }
          }
          return 0;
        case kCmdToggleFrameMoving:
          m_frameMoving = m_frameMoving ? 0 : 1;
          if (m_frameMoving) {
            m_clock.Start();
          } else {
            m_clock.Stop();
          }
          return 0;
        case kCmdSingleStep:
          // The first step only stops a running clock; each later one moves it by 0.1 seconds,
          // which the next frame sees as its elapsed time.
          if (m_clock.IsStopped()) {
            m_clock.Advance();
          } else {
            m_clock.Stop();
          }
          m_frameMoving = 0;
          m_singleStep = 1;
          return 0;
        case kCmdExit:
          if (ConfirmExit(window)) RequestSaverExit();
          return 0;
        default:
          break;
      }
      break;
    case wm::SysCommand:
      if (!m_windowed) {
        // The low four bits of a system command are used by Windows itself and are masked off, so
        // 0xF012 is compared as 0xF010. The listed commands are swallowed full screen.
        switch (wParam & 0xFFF0) {
          case kScMove:
          case kScSize:
          case kScMaximize:
          case kScKeyMenu:
          case kScMonitorPower:
            return 1;
          default:
            break;
        }
      }
      break;
    case wm::NcHitTest:
      if (!m_windowed) return kHitClient;
      break;
    case wm::MouseMove:
      if (m_active && m_ready && m_device != nullptr) {
        QPoint p(LowWord(lParam), HighWord(lParam));
        // Full screen the position is converted from window to screen coordinates before the
        // device gets it.
        if (!m_windowed && window != nullptr) p = window->mapToGlobal(p);
        m_device->SetCursorPosition(p.x(), p.y(), 0);
      }
      break;
    case wm::EnterMenuLoop:
    case wm::EnterSizeMove:
      SetPaused(true);
      break;
    case wm::ExitMenuLoop:
      SetPaused(false);
      break;
    case wm::ExitSizeMove:
      SetPaused(false);
      if (m_active && m_windowed && window != nullptr && m_device != nullptr) {
        const RECT client = ToRect(window->rect());
        // The buffer is reset once, at the end of a drag, and only if the size differs from the
        // recorded one. A mere move costs no reset.
        if (Width(client) != Width(m_clientRect) || Height(client) != Height(m_clientRect)) {
          m_clientRect = client;
          m_windowBounds = ToRect(window->geometry());
          m_ready = 0;
          m_presentParams.BackBufferWidth = static_cast<UINT>(Width(client));
          m_presentParams.BackBufferHeight = static_cast<UINT>(Height(client));
          if (FAILED(ResetDevice())) {
            ReportError(ErrResetFailed, ReportFatal);
          } else {
            m_ready = 1;
          }
        }
      }
      break;
    case wm::PowerBroadcast:
      if (wParam == kPowerQuerySuspend || wParam == kPowerResumeSuspend) return TRUE;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
