/*
 * Carries the application from start-up through its device's life to exit, and draws its frames.
 * InitScene starts a timer whose ticks go to frame_timer_; that timer asks about the program and
 * has frames rendered through TickHost. DrawFrame makes one picture in a fixed order: world time,
 * project step, clear, scene, texts. Scenes, project, tank and editor windows are reached through
 * hooks_, while WorldTime() and TheDevice() hand the time and the device to scene code.
 */
#include "saver/app/scene_app.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "render/d3dx/d3dx_math.h"
#include "render/framework/framework_hooks.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "saver/app/app_state.h"
#include "saver/app/command_line.h"
#include "saver/app/editor_settings.h"
#include "saver/app/exit_signals.h"
#include "saver/app/frame_texts.h"
#include "saver/app/saver_exit.h"
#include "saver/app/start_up.h"

namespace {

CSceneApp* g_app = nullptr;

constexpr DWORD kPureDeviceFlag = 0x10;

// Gives 0xAARRGGBB. The channels are widened to D3DCOLOR before the shifts, so an alpha of 128 or
// more cannot run into the sign bit of an int.
D3DCOLOR PackColor(float r, float g, float b, float a) {
  return static_cast<D3DCOLOR>(ChannelToByte(a)) << 24 |
         static_cast<D3DCOLOR>(ChannelToByte(r)) << 16 |
         static_cast<D3DCOLOR>(ChannelToByte(g)) << 8 | static_cast<D3DCOLOR>(ChannelToByte(b));
}

bool PlayerMode() { return TheAppState().player_mode != 0; }

// The refresh period of the window's screen in milliseconds (60 Hz when the screen does not
// say).
float RefreshPeriodMs(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  const qreal hz = screen ? screen->refreshRate() : 0.0;
  // A rate outside 20 ... 1000 Hz counts as unknown: 75 Hz gives 13.3 ms, while 0 falls back to 60
  // Hz and gives 16.7 ms.
  return 1000.0f / static_cast<float>(hz >= 20.0 && hz <= 1000.0 ? hz : 60.0);
}

}  // namespace

float& WorldTime() {
  static float time = 0.0f;
  return time;
}

IDirect3DDevice8*& TheDevice() {
  static IDirect3DDevice8* device = nullptr;
  return device;
}

CSceneApp::CSceneApp() : status_font_(std::make_unique<CTextureFont>("Trebucher MS", 11, 1)) {
  g_app = this;
  m_windowTitle = "VSTL";
  WorldTime() = Clock().AppTime();
}

CSceneApp::~CSceneApp() {
  // The timer and the change watch call back into this object, so both stop before anything they
  // would use is taken down.
  timers_.KillTimer(FrameTimer::kTimerId);
  change_watch_.reset();
  // The scene's meshes and textures are device objects: they go while the device and its
  // window still exist, not when the process ends.
  if (m_device) {
    hooks_.lose_scenes();
    hooks_.clear_scene();
  }
  // A later application object may have taken the pointer over; then it stays.
  if (g_app == this) g_app = nullptr;
  framework::ResetHooks();
}

CSceneApp* CSceneApp::Instance() { return g_app; }

BOOL CSceneApp::InitInstance(StartUpHost& host, const std::vector<std::string>& arguments) {
  AppState& state = TheAppState();
  const bool ok = RunStartUp(host, state, BuildCommandLine(arguments));
  // RunStartUp fills in the frame interval and may change the player mode, so both are read after
  // it. These lines also run when start-up failed.
  frame_timer_.Gate().SetInterval(state.frame_interval_ms);
  if (!PlayerMode()) LimitEditorFrameRate();
  if (!state.player_road) m_showCursorWhenFullscreen = 1;
  return ok ? TRUE : FALSE;
}

int CSceneApp::ExitInstance() {
  if (!PlayerMode()) WriteEditorProfile(TheEditorSettings());
  hooks_.stop_music();
  return 0;
}

int CSceneApp::OnCmdMsg(UINT id, const std::function<int(UINT)>& route) {
  if (PlayerMode()) {
    framework::RequestSaverExit();
    return 0;
  }
  return route ? route(id) : 0;
}

// ---- commands ----

int CSceneApp::OnLoadObject() {
  // The dialog belongs to the top-level window around the render window, or to none while there is
  // no render window.
  QWidget* owner = m_renderWindow ? m_renderWindow->window() : nullptr;
  const std::optional<std::string> path = ShowFileDialog(
      owner, "Load X-Files", "X-Files (*.X)|*.X;*.x|", kFileDialogOpen, std::nullopt);
  // With an error code, the file test answers false for a missing or unreadable path instead of
  // throwing. No path, an empty one or a folder all end in -1.
  std::error_code ec;
  if (!path || path->empty() || !std::filesystem::is_regular_file(*path, ec)) return -1;
  return hooks_.load_object(*path);
}

// ---- framework operations ----

bool CSceneApp::IsAvailable(int) { return true; }

HRESULT CSceneApp::ApplyWindowStyle() {
  if (m_windowed) {
    if (m_fullscreenRenderWindow) m_fullscreenRenderWindow->hide();
    if (m_windowedRenderWindow) m_renderWindow = m_windowedRenderWindow;
  } else if (m_fullscreenRenderWindow) {
    // show() alone would leave a minimised window minimised, so it is restored first.
    if (m_fullscreenRenderWindow->isMinimized()) m_fullscreenRenderWindow->showNormal();
    m_fullscreenRenderWindow->show();
    m_renderWindow = m_fullscreenRenderWindow;
  }
  return 0;
}

HRESULT CSceneApp::AcceptDevice(D3DCAPS8*, DWORD behavior, D3DFORMAT) {
  // Turns down a behaviour with the pure-device bit; on such a device Direct3D does not answer
  // queries for most of its state.
  return (behavior & kPureDeviceFlag) ? E_FAIL : 0;
}

HRESULT CSceneApp::InitScene() {
  if (!PlayerMode()) {
    // InitInstance set this limit too, but from the primary screen's rate if there was no render
    // window yet; here it is worked out again.
    LimitEditorFrameRate();
    // At rest the editor's view is not drawn: every input or window change draws it again.
    if (!change_watch_) change_watch_ = std::make_unique<ChangeWatch>([this] { RequestRedraw(); });
  }
  timers_.SetTimer(FrameTimer::kTimerId, FrameTimer::kPeriodMs, [this] { EditorFrameTimer(); });
  return 0;
}

// The editor draws no faster than the screen shows, also where the driver does not wait for
// the screen's refresh at each swap (as under Xvfb); a lower limit of the settings stays.
void CSceneApp::LimitEditorFrameRate() {
  FrameGate& gate = frame_timer_.Gate();
  const float refresh = RefreshPeriodMs(m_renderWindow);
  // The longer interval is the lower rate, so it wins: a setting of 30 frames per second (33.3 ms)
  // holds on a 60 Hz screen (16.7 ms), while a setting of 0, no limit, gives way to the 16.7 ms.
  gate.SetInterval(std::max(TheAppState().frame_interval_ms, refresh));
}

// Uses the same clock as EditorFrameTimer, so the time of the change can be compared with the time
// of a tick.
void CSceneApp::RequestRedraw() { frame_timer_.Redraw().Changed(TimeGetTime()); }

HRESULT CSceneApp::CreateDeviceResources() {
  wbuffer_capable_ = (m_caps.RasterCaps & D3DPRASTERCAPS_WBUFFER) != 0;
  // Must come before the hooks below: scene code takes its device from here.
  TheDevice() = m_device;
  status_font_->CreateDeviceResources(m_device);
  hooks_.create_overlays();
  if (!PlayerMode()) ReadEditorProfile(TheEditorSettings());
  hooks_.create_scene();
  if (m_device)
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BackgroundColor(), 1.0f, 0);
  return 0;
}

HRESULT CSceneApp::ResetDeviceResources() {
  status_font_->ResetDeviceResources();
  hooks_.reset_overlays();
  if (!m_device) return 0;
  m_device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  m_device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  // ResetDeviceResources relies on CreateDeviceResources having read the caps: the W-buffer is
  // used where the device offers one, else the plain depth buffer.
  m_device->SetRenderState(D3DRS_ZENABLE, wbuffer_capable_ ? D3DZB_USEW : D3DZB_TRUE);
  m_device->SetRenderState(D3DRS_AMBIENT, 0x00444444u);
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  m_device->SetTransform(D3DTS_WORLD, &world);
  // A height of 0 counts as 1, which keeps the aspect division below valid; 640 x 480 gives an
  // aspect of 1.33.
  const float height = m_backBufferDesc.Height ? float(m_backBufferDesc.Height) : 1.0f;
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, float(M_PI) / 4.0f,
                             float(m_backBufferDesc.Width) / height, 1.0f, 100.0f);
  m_device->SetTransform(D3DTS_PROJECTION, &projection);
  return 0;
}

HRESULT CSceneApp::Animate() { return 0; }

D3DCOLOR CSceneApp::BackgroundColor() {
  float r = 0, g = 0, b = 0;
  hooks_.background_color(&r, &g, &b);
  return PackColor(r, g, b, hooks_.background_alpha());
}

HRESULT CSceneApp::DrawFrame() {
  AppState& state = TheAppState();
  if (!m_device) return 0;
  // Set before the project and the scene step, so both work with this frame's time: 10 s at a
  // speed of 0.5 gives a world time of 5 s.
  WorldTime() = m_time * hooks_.scene_speed();
  if (wbuffer_capable_) m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);

  bool first_frame = false;
  const bool step = project_gate_.ShouldStep(TimeGetTime(), state.player_road != 0, &first_frame);
  // The project's time is set just above zero before its first step, not after it, so that step
  // already starts from there.
  if (first_frame) hooks_.set_project_time(0.001f);
  if (step) hooks_.step_project();

  if (m_renderWindow) {
    // QCursor gives a position on the desktop; the device gets it relative to the render window.
    const QPoint cursor = m_renderWindow->mapFromGlobal(QCursor::pos());
    m_device->SetCursorPosition(cursor.x(), cursor.y(), 0);
  }

  const D3DCOLOR background = BackgroundColor();
  // With motion blur only the depth is cleared: the colour target keeps what it holds, and the
  // background hook draws over it. Otherwise both are cleared.
  if (hooks_.motion_blur()) {
    m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    hooks_.render_background();
  } else {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
  }
  // A reference to the hook's own value, so the reset from 2 to 0 lasts beyond this frame, and a
  // change made while the scene steps is seen by the test further down.
  int& hold = hooks_.tank_hold();
  if (hold == 2) hold = 0;

  // A failed BeginScene skips the rest of the frame, EndScene included, and still returns success.
  if (FAILED(m_device->BeginScene())) return 0;
  if (hooks_.has_scene()) {
    hooks_.step_scene();
    hooks_.render_scene();
  }
  // The status text belongs to the frame, not to each scene render (mirrors, embedded scenes
  // and camera pictures render scenes too): drawn once here.
  DrawStatusText();
  FrameTextInputs texts;
  texts.player_mode = PlayerMode();
  texts.show_frame_rate = hooks_.show_frame_rate();
  texts.aquarium = state.aquarium != 0;
  texts.recording = hooks_.recording();
  texts.frame_rate = m_frameRate;
  texts.texture_memory = static_cast<float>(m_device->GetAvailableTextureMem());
  DrawFrameTexts(*status_font_, texts);
  // Wipes the scene and the texts drawn so far while the tank is held. The loading text is drawn
  // after this clear and so stays visible; the order matters.
  if (hold > 0 && state.player_build)
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
  if (auto loading = hooks_.loading_text())
    DrawLoadingText(*status_font_, *loading, float(m_backBufferDesc.Width),
                    float(m_backBufferDesc.Height), hooks_.fade_level());
  m_device->EndScene();
  return 0;
}

HRESULT CSceneApp::LoseDeviceResources() {
  status_font_->LoseDeviceResources();
  hooks_.lose_overlays();
  // Scenes give up their device objects here but are not cleared; FreeDeviceResources does that.
  hooks_.lose_scenes();
  return 0;
}

HRESULT CSceneApp::FreeDeviceResources() {
  status_font_->FreeDeviceResources();
  hooks_.clear_scene();
  return 0;
}

HRESULT CSceneApp::ShutdownScene() {
  status_font_->Release();
  return 0;
}

// ---- the frame road ----

HRESULT CSceneApp::CheckDevice() {
  // Asked only in full screen: when the device reports that it is lost or not usable, the program
  // goes back to a desktop window.
  if (!m_windowed && m_device && FAILED(m_device->TestCooperativeLevel())) ForceDesktopWindow();
  return 0;
}

void CSceneApp::EditorFrameTimer() { frame_timer_.Tick(tick_host_, TimeGetTime()); }

HRESULT CSceneApp::DrawStatusText() {
  StatusTextInputs in;
  // Caps the step at half a second, so a stall of 2 s counts as 0.5 s for the status message.
  in.last_frame_delta = m_elapsedTime > 0.5f ? 0.5f : m_elapsedTime;
  in.player_mode = PlayerMode();
  in.show_frame_rate = hooks_.show_frame_rate();
  in.frame_rate = m_frameRate;
  ::DrawStatusText(*status_font_, TheStatusMessage(), in);
  return 0;
}

// ---- the timer's view ----

bool CSceneApp::TickHost::IsPlayerMode() { return PlayerMode(); }
// Either source is enough: the saver's own exit or a signal sent to the process.
bool CSceneApp::TickHost::IsEnding() { return SaverExiting() || ExitSignals::Requested(); }
bool CSceneApp::TickHost::IsMainWindowMinimised() { return app_.hooks_.main_window_minimised(); }
void CSceneApp::TickHost::RequestSaverExit() { framework::RequestSaverExit(); }
bool CSceneApp::TickHost::IsMaterialKeyDown() { return app_.hooks_.material_key_down(); }
void CSceneApp::TickHost::ToggleMaterialEditor() { app_.hooks_.toggle_material_editor(); }
void CSceneApp::TickHost::RecalcLayout() { app_.hooks_.recalc_layout(); }
bool CSceneApp::TickHost::IsReady() { return app_.m_ready != 0; }
void CSceneApp::TickHost::CheckDevice() { app_.CheckDevice(); }
bool CSceneApp::TickHost::HasRenderWindow() { return app_.m_renderWindow != nullptr; }
// Naming the base class calls the framework's own RenderFrame directly, without virtual dispatch.
void CSceneApp::TickHost::RenderFrame() { app_.CRenderFramework::RenderFrame(); }
bool CSceneApp::TickHost::IsAnimating() { return app_.hooks_.animating(); }
