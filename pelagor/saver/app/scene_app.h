// The application object: the render framework with the program's own device
// hooks, the frame timers and the one frame's road, and start-up and exit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_timers.h"
#include "render/framework/render_framework.h"
#include "saver/app/camera_sway.h"
#include "saver/app/change_watch.h"
#include "saver/app/frame_gate.h"
#include "saver/app/frame_timer.h"
#include "saver/app/scene_app_hooks.h"
#include "saver/app/start_up_host.h"
#include "render/framework/texture_font.h"

// The process-wide world time that every scene clock reads, and the device
// pointer that scene code draws with.
float& WorldTime();
IDirect3DDevice8*& TheDevice();

class CSceneApp : public CRenderFramework {
 public:
  CSceneApp();
  ~CSceneApp() override;

  static CSceneApp* Instance();

  // Start-up on the program's arguments (without the program name).
  BOOL InitInstance(StartUpHost& host, const std::vector<std::string>& arguments);
  int ExitInstance();
  // Routes a command to its handler; in player mode every command ends the
  // program instead and is not handled (0).
  int OnCmdMsg(UINT id, const std::function<int(UINT)>& route);

  // ---- commands ----
  static constexpr UINT kLoadObjectCommand = 32790;  // "Load Object" (F4)
  // Asks for an .X file and loads it into the current scene; the slot, or -1.
  int OnLoadObject();

  // ---- framework operations ----
  bool IsAvailable(int what) override;
  HRESULT ApplyWindowStyle() override;
  HRESULT AcceptDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format) override;
  HRESULT InitScene() override;
  HRESULT CreateDeviceResources() override;
  HRESULT ResetDeviceResources() override;
  HRESULT Animate() override;
  HRESULT DrawFrame() override;
  HRESULT LoseDeviceResources() override;
  HRESULT FreeDeviceResources() override;
  HRESULT ShutdownScene() override;

  // ---- the frame road ----
  HRESULT CheckDevice();
  // The tick of timer 0 at the clock's current time.
  void EditorFrameTimer();
  // Something in the editor changed: its view draws again.
  void RequestRedraw();
  // Called by the scene render inside the scene.
  HRESULT DrawStatusText();
  // Starts timer 100 (the camera sway) for the saver window.

  SceneAppHooks& Hooks() { return hooks_; }
  CTextureFont* StatusFont() { return status_font_.get(); }
  FrameTimer& FrameTimerState() { return frame_timer_; }
  WindowTimers& Timers() { return timers_; }
  bool WBufferCapable() const { return wbuffer_capable_; }

  // The two render windows the window style switches between.
  QWidget* m_windowedRenderWindow = nullptr;
  QWidget* m_fullscreenRenderWindow = nullptr;

 private:
  // The frame timer's view of the application.
  class TickHost : public FrameTimerHost {
   public:
    explicit TickHost(CSceneApp& app) : app_(app) {}
    bool IsPlayerMode() override;
    bool IsEnding() override;
    bool IsMainWindowMinimised() override;
    void RequestSaverExit() override;
    bool IsMaterialKeyDown() override;
    void ToggleMaterialEditor() override;
    void RecalcLayout() override;
    bool IsReady() override;
    void CheckDevice() override;
    bool HasRenderWindow() override;
    void RenderFrame() override;
    bool IsAnimating() override;

   private:
    CSceneApp& app_;
  };

  D3DCOLOR BackgroundColor();
  void LimitEditorFrameRate();

  SceneAppHooks hooks_;
  std::unique_ptr<CTextureFont> status_font_;
  WindowTimers timers_;
  FrameTimer frame_timer_;
  ProjectStartGate project_gate_;
  bool wbuffer_capable_ = false;
  std::unique_ptr<ChangeWatch> change_watch_;
  TickHost tick_host_{*this};
};
