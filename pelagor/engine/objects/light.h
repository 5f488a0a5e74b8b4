// CLight: a transform with a Direct3D light record and keyed colours.
//
// Stored light (a chunk container):
//   chunk 0   160 bytes: the light record (104), on 104, world rotation on 108 (int32),
//             position 112, direction 124, world rotation 136 (3 floats each), colour 148
//             (packed A8R8G8B8), rate 152 (float), animate 156 (int32)
//   chunk 2   4 bytes: the specular colour packed A8R8G8B8
//   chunk 1   stored transform; chunk 12 colour track; chunk 13 specular track
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/objects/anim_transform.h"
#include "engine/storage/color_target.h"
#include "render/device/d3d8.h"

class CLight : public CAnimTransform, public CColorTarget {
 public:
  static constexpr int kRecordSize = 160;
  static constexpr int kRecordChunk = 0;
  static constexpr int kTransformChunk = 1;
  static constexpr int kSpecularChunk = 2;
  static constexpr int kColorTrackChunk = 12;
  static constexpr int kSpecularTrackChunk = 13;
  static constexpr int kColorKind = 1;
  static constexpr int kSpecularKind = 2;

  CLight();
  ~CLight() override;

  void SetColor(float r, float g, float b, float a);
  void SetSpecular(float r, float g, float b, float a);
  using CColorTarget::SetColor;

  // Refreshes the light record at t and sets the device's world transform to the light's
  // matrix times the current world transform (the parent frame the scene has set).
  int Evaluate(float t, IDirect3DDevice8* device);
  int Evaluate(float t);  // on the engine context's device
  // The name followed by " (Point) ", " (Spot) " or " (Directional) " by type.
  std::string GetDisplayName() const;
  void DrawGizmo(IDirect3DDevice8* device);

  const std::uint8_t* Save(int* size);
  bool Load(const void* image, std::size_t length);

  // CAnimatable of the light itself: "Light": "Color", "Specular".
  CAnimatable& LightParams() { return m_params; }
  CAnimatable& TransformParams() { return *this; }

  D3DMATERIAL8 m_gizmoMaterial{};
  std::int32_t m_on = 0;
  D3DLIGHT8 m_light{};
  float m_lightRate = 6.0f;
  float m_lightLastTime = -1.0f;
  std::int32_t m_animate = 1;
  CColorTrack m_colorTrack;
  CColorTrack m_specularTrack;
  D3DCOLORVALUE m_color{0.8666667f, 0.8666667f, 0.8666667f, 1.0f};
  D3DCOLORVALUE m_specular{0.0f, 0.0f, 0.0f, 1.0f};

 protected:
  void ApplyColor(int kind, const D3DCOLORVALUE& color) override;

 private:
  class Params : public CAnimatable {
   public:
    explicit Params(CLight& light) : m_light(light) {}
    int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;

   private:
    CLight& m_light;
  };
  Params m_params{*this};
  CChunkContainer m_savedLight;
};

// Packs a float colour channel into a byte: 255 at 1 or more, else the integer part of
// c x 255 + 0.5 above 0, else 0.
std::uint8_t PackChannel(float c);
D3DCOLOR PackColorValue(const D3DCOLORVALUE& c);
