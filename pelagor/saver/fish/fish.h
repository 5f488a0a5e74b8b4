// CFish: one swimming fish of the aquarium tank. Its body is a skinned mesh whose named
// skeleton frames the fish bends itself every frame (five body segments, a three-part tail,
// three fin groups, two pectoral fins, the jaw and the eyes) from its swimming state and its
// key animators, scaled by its body-kind row. It also orders its separately modelled parts
// so that the far-side fins are drawn before the body and the near-side fins after it.
//
// The tank creates a fish, gives it its mesh, species and body-kind row, and draws it once
// a frame through CFishInterface::Render with the tank's fish time.
#pragma once

#include <memory>

#include "render/d3dx/d3dx_math_types.h"
#include "saver/fish/fish_controls.h"
#include "saver/fish/fish_interface.h"
#include "saver/fish/fish_motion.h"

struct FishBodyKind;
struct SkinFrame;

class CFish final : public CFishInterface {
 public:
  static constexpr float kPeriod = 0.05f;  // fish time per controller tick
  static constexpr int kWarmUpSteps = 500;
  static constexpr float kWarmUpStep = 0.04f;

  // An unready fish at a random place of the tank's swimming box (TankState::extent).
  CFish();
  ~CFish() override;

  HRESULT DestroyMesh() override;
  HRESULT RestoreMesh() override;
  HRESULT InvalidateMesh() override;
  // Setup on first use, one swimming step, the bends, then the parts in draw order.
  HRESULT Render(float time) override;
  CFish* GetFish() override { return this; }

  // Binds the row's references, draws the size and heading, finds the frames and binds
  // the bend matrices to them, then swims 500 warm-up steps. A model that is missing, or a
  // species whose skin is not loaded, is reported once per file; such a fish swims but
  // draws nothing.
  void Setup();
  // One swimming step at fish time t (seconds).
  void Swim(float t);
  // The bend matrices and the root frame from the swimming state. A value that is not a
  // number (a zero divisor word in the row) leaves its matrix as it was.
  void Bend();

  // The body-kind row in use (the row given by the tank, else the default row 0).
  FishBodyKind& Row();
  // True when the fish has a loaded model and its species' skin (a fish without either
  // draws nothing).
  bool Drawable() const;

  int m_ready = 0;

  // Frames of the model, null where the model has none.
  SkinFrame* m_segments[5] = {};       // "b1" .. "b5"
  SkinFrame* m_finGroup2[3] = {};      // "p2", "p2_2", "p2_3"
  SkinFrame* m_finGroup3[3] = {};      // "p3_1", "p3_2", "p3_3"
  SkinFrame* m_finGroup4[3] = {};      // "p4_1", "p4_2", "p4_3"
  SkinFrame* m_parts[5] = {};          // "_body", "_pr", "_pl", "_pbr", "_pbl"
  SkinFrame* m_eyes[2] = {};           // first children of "l_eye" and "r_eye"
  SkinFrame* m_tail[3] = {};           // "p1_top", "p1_mid", "p1_bot"
  SkinFrame* m_rightPectoral[3] = {};  // "pr_top", "pr_mid", "pr_bot"
  SkinFrame* m_leftPectoral[3] = {};   // "pl_top", "pl_mid", "pl_bot"
  SkinFrame* m_jaw[2] = {};            // "m_top", "m_bot"

  // Bend matrices; the frames point at them once the setup has bound them.
  D3DXMATRIX m_segmentBend[5];  // B1 .. B5
  D3DXMATRIX m_tailBend[3];     // T1 .. T3
  D3DXMATRIX m_rest;            // fin groups 2 and 3 at rest
  D3DXMATRIX m_dorsalRest;      // fin group 4 at rest
  D3DXMATRIX m_flutter[3];      // FL1 .. FL3
  D3DXMATRIX m_spines[3];       // SP1 .. SP3
  D3DXMATRIX m_rightBend[3];    // R1 .. R3
  D3DXMATRIX m_leftBend[3];     // L1 .. L3
  D3DXMATRIX m_sideFin;
  D3DXMATRIX m_jawBend[2];  // top, bottom
  D3DXMATRIX m_eyeBend;

  // Size and orientation of the mesh; its translation row is rewritten every frame.
  D3DXMATRIX m_model;

  // Swimming state.
  D3DXVECTOR3 m_velocity{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_previousVelocity{0.0f, 0.0f, 0.0f};
  float m_lastTime = 0.0f;
  float m_turnSignal = 0.0f;  // X
  float m_previousTurnSignal = 0.0f;
  FishSpeedControl m_speed;
  FishHeadingControl m_heading;
  FishTurnControl m_turn;
  FishPitchControl m_pitch;
  float m_phase = 0.0f;  // fish time since the last tick
  float m_period = kPeriod;
  float m_blend = 0.0f;      // f = phase / period
  float m_restBlend = 1.0f;  // 1 - f
  // Values of this frame, blended between the last two ticks.
  float m_frameTurnSignal = 0.0f;  // X (copy)
  float m_frameTurnRate = 0.0f;    // C
  float m_frameHeading = 0.0f;     // h
  float m_frameSpeed = 0.0f;       // v
  float m_framePitch = 0.0f;       // p

  float m_finPhase = 0.0f;
  float m_rollBend = 0.0f;
  float m_size = 1.0f;
  FishBodyKind* m_bodyKind = nullptr;  // set by the tank
  std::unique_ptr<CFishMotion> m_motion;

 private:
  void FindFrames();
  void BindBends();
  void ReportMissingFiles() const;
  HRESULT DrawParts(const D3DXVECTOR3& scaled);
};
