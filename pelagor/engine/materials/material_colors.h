// CMaterialColors: a keyed Direct3D material. A colour, an emissive colour, a specular colour
// and a specular power, each on its own key-frame track, from which Evaluate builds the
// material record that a mesh binding or a material layer sets on the device.
//
// Stored image (a chunk container):
//   chunk 0   64 bytes: state (int32) 0; colour 4, emissive 20, specular 36 (4 floats each,
//             red, green, blue, alpha); power 52 (float); 56 zero; 60 int32 1
//   chunks 10 ... 13 the colour, emissive, specular and power tracks
// A reader takes the state, the thirteen floats and the tracks that are present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/animatable.h"
#include "engine/storage/chunk_container.h"
#include "engine/storage/color_target.h"
#include "render/device/d3d8.h"
#include "engine/storage/value_tracks.h"

class CMaterialColors : public CColorTarget, public CAnimatable {
 public:
  static constexpr int kRecordSize = 64;
  static constexpr int kRecordChunk = 0;
  static constexpr int kColorTrackChunk = 10;
  static constexpr int kEmissiveTrackChunk = 11;
  static constexpr int kSpecularTrackChunk = 12;
  static constexpr int kPowerTrackChunk = 13;
  // Colour kinds of CColorTarget::SetColor.
  static constexpr int kColorKind = 1;
  static constexpr int kEmissiveKind = 2;
  static constexpr int kSpecularKind = 3;

  CMaterialColors();

  void SetColor(float r, float g, float b, float a);
  void SetEmissive(float r, float g, float b, float a);
  void SetSpecular(float r, float g, float b, float a);
  void SetPower(float value);
  using CColorTarget::SetColor;

  // Refreshes the material record for scene time t (the tracks at most once per time).
  void Evaluate(float t);
  const D3DMATERIAL8& Material() const { return m_material; }

  // "Material": "Color", "Specular", "Emissive".
  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;

  // The stored image (owned by the record until the next Save).
  const std::uint8_t* Save(int* size);
  // Reads a stored image; false, with the record unchanged, when chunk 0 is missing or short.
  bool Load(const void* image, std::size_t length);

  // The material editor page's state; a binding applies its record while it is not 0.
  std::int32_t m_state = 1;
  std::int32_t m_reserved = 0;
  D3DMATERIAL8 m_material{};
  CColorTrack m_colorTrack;
  CColorTrack m_emissiveTrack;
  CColorTrack m_specularTrack;
  CFloatTrack m_powerTrack;
  D3DCOLORVALUE m_color{1.0f, 1.0f, 1.0f, 1.0f};
  D3DCOLORVALUE m_emissive{0.0f, 0.0f, 0.0f, 1.0f};
  D3DCOLORVALUE m_specular{0.0f, 0.0f, 0.0f, 1.0f};
  float m_power = 10.0f;
  float m_lastTime = -1.0f;

 protected:
  void ApplyColor(int kind, const D3DCOLORVALUE& color) override;

 private:
  void BuildMaterial();
  CChunkContainer m_saved;
};

// Evaluates a binding's keyed colours at time and sets them on the device while their state
// is set; returns 1 when a material was set.
int ApplyMaterialColors(CMaterialColors* colors, float time, IDirect3DDevice8* device);
