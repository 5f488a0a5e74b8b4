// CFishInterface: the part of a fish the tank holds and calls. Five operations in slot
// order (free the mesh data, restore device objects, release device objects, draw, the
// owning fish) with defaults that do nothing, and the data the tank sets and reads: the
// skinned body, the species index, the position and the smoothed step.
#pragma once

#include <memory>

#include "render/d3d_base_types.h"
#include "render/d3dx/d3dx_math_types.h"

class CFish;
class CSkinnedMesh;

class CFishInterface {
 public:
  CFishInterface();
  explicit CFishInterface(const D3DXVECTOR3& startPosition);
  virtual ~CFishInterface();
  CFishInterface(const CFishInterface&) = delete;
  CFishInterface& operator=(const CFishInterface&) = delete;

  // Slot 0: frees the body's loaded data. Returns 1.
  virtual HRESULT DestroyMesh() { return 1; }
  // Slot 1: after a device reset. Returns 1.
  virtual HRESULT RestoreMesh() { return 1; }
  // Slot 2: releases the body's device buffers so that they are rebuilt. Returns 1.
  virtual HRESULT InvalidateMesh() { return 1; }
  // Slot 3: one frame at the tank's fish time (seconds); returns a result code.
  virtual HRESULT Render(float time);
  // Slot 4: the fish that holds this interface.
  virtual CFish* GetFish() { return nullptr; }

  // The body, created and loaded by the tank and owned by the fish (null: nothing to draw).
  std::unique_ptr<CSkinnedMesh> m_mesh;
  // Index into the species table, set by the tank.
  int m_species = 0;
  // x, y, z in tank units (the swimming box starts at 0).
  D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
  // The smoothed per-frame step direction of the swimming.
  D3DXVECTOR3 m_step{0.0f, 0.0f, 0.0f};
};
