// Kind 104, the lens flare: a camera-facing square at the frame's position that fades out
// while its point is hidden from the current camera and in again when it shows, with an
// optional screen-wide glow (burnout) that is strongest at the screen centre.
//
// Stored record (24 bytes, little-endian): brightness float, visible int, screen burnout
// int, burnout strength float, fade-in step float, fade-out step float.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/device/d3d8.h"
#include "engine/scene/scene_object.h"

class CLensFlareObject : public CSceneObject {
 public:
  static constexpr int kType = 104;
  static constexpr int kRecordSize = 24;
  static constexpr int kRenderPass = 2;

  ~CLensFlareObject() override;

  void* GetObject() override { return this; }
  int GetType() override { return kType; }
  void SetNode(CFrame* frame) override;
  int Render(float time, int row, int setMaterials, int setTextures) override;
  std::uint8_t* Save(int* size, void* collector) override;
  // A record shorter than kRecordSize is refused (nothing changes).
  void Load(const void* blob, std::size_t size) override;
  void Destroy() override { ReleaseQuad(); }
  void ResetDeviceResources() override;
  void LoseDeviceResources() override { ReleaseQuad(); }

  void Build();

  float m_brightness = 1.0f;
  int m_visible = 0;
  int m_burnout = 0;
  float m_burnoutStrength = 0.5f;
  float m_fadeIn = 0.05f;
  float m_fadeOut = 0.1f;

  float m_centreFactor = 0.0f;  // of the last occlusion test
  int m_created = 0;
  CFrame* m_node = nullptr;
  IDirect3DVertexBuffer8* m_quad = nullptr;

 private:
  void ReleaseQuad();
  void DrawQuad(IDirect3DDevice8* device, const D3DMATRIX& world);
};
