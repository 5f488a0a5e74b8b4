// Kind 102, the plane mirror: a flat 2 x 2 square in its frame's x-y plane; each frame it
// draws the current scene once more, reflected in that plane and clipped to the pyramid from
// the camera through the square's edges.
#pragma once

#include "render/d3dx/d3dx_math_types.h"
#include "engine/scene/scene_object.h"

class CMeshObjectKind : public CSceneObject {
 public:
  static constexpr int kType = 102;

  void* GetObject() override { return this; }
  int GetType() override { return kType; }
  void SetNode(CFrame* frame) override { m_node = frame; }
  int Render(float time, int row, int setMaterials, int setTextures) override;

  void Build();

  int m_created = 0;
  int m_busy = 0;
  CFrame* m_node = nullptr;
  D3DXVECTOR3 m_halfSize{1.0f, 1.0f, 0.0f};
};
