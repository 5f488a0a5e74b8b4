// The tick of frame timer 0 (every 7 ms on the render window) in both modes:
// the frame-rate gate, the minimised-window rules, the material editor's
// toggle key and the device check before the frame; in the editor, the redraw
// gate (nothing is drawn at rest).
#pragma once

#include <cstdint>

#include "saver/app/frame_gate.h"

class FrameTimerHost {
 public:
  virtual ~FrameTimerHost() = default;
  virtual bool IsPlayerMode() = 0;
  // The player is ending (asked to stop, or on its exit road).
  virtual bool IsEnding() = 0;
  virtual bool IsMainWindowMinimised() = 0;
  virtual void RequestSaverExit() = 0;
  // F12 or the middle mouse button is down.
  virtual bool IsMaterialKeyDown() = 0;
  virtual void ToggleMaterialEditor() = 0;
  virtual void RecalcLayout() = 0;
  virtual bool IsReady() = 0;
  virtual void CheckDevice() = 0;
  virtual bool HasRenderWindow() = 0;
  virtual void RenderFrame() = 0;
  // The editor's scene moves by itself (a timeline plays, a camera or object moves, a
  // particle system runs).
  virtual bool IsAnimating() = 0;
};

class FrameTimer {
 public:
  static constexpr int kTimerId = 0;
  static constexpr int kPeriodMs = 7;

  explicit FrameTimer(float interval_ms = 0.0f) : gate_(interval_ms) {}
  FrameGate& Gate() { return gate_; }
  RedrawGate& Redraw() { return redraw_; }

  // One tick at the given time.
  void Tick(FrameTimerHost& host, std::uint32_t now_ms);

 private:
  FrameGate gate_;
  RedrawGate redraw_;
  bool material_key_held_ = false;
};
