/*
 * Holds three colours and a power that can be set directly or driven by key tracks, and derives a
 * Direct3D material from them. Setters store the value and pass it to its track with the scene's
 * time; Evaluate takes values back from tracks that have keys, then rebuilds the material. The
 * stored values stay as they were set, and limits are applied only to the derived material.
 */
#include "engine/materials/material_colors.h"

#include "engine/objects/engine_context.h"
#include "engine/materials/material_hooks.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

float SceneKeyRate() { return TheEngineContext().frame.key_rate; }
float SceneTime() { return TheEngineContext().frame.time; }

// Caps red, green and blue from above only; alpha and negative values pass unchanged.
void ClampColorChannels(D3DCOLORVALUE& c) {
  if (c.r > 1.0f) c.r = 1.0f;
  if (c.g > 1.0f) c.g = 1.0f;
  if (c.b > 1.0f) c.b = 1.0f;
}

void LoadTrack(CKeyTrack& track, const CChunkContainer& container, int id) {
  int size = 0;
  const std::uint8_t* part = container.GetChunk(id, &size);
  // A missing chunk leaves the track as it was, so loading into a used object keeps its old keys
  // for that track.
  if (part) track.Load(part, static_cast<std::size_t>(size));
}

void SaveTrack(CKeyTrack& track, CChunkContainer& container, int id) {
  int size = 0;
  const std::uint8_t* part = track.Save(&size);
  if (part) container.SetChunk(id, part, size);
}

}  // namespace

// Makes Material() usable before the first Evaluate.
CMaterialColors::CMaterialColors() { BuildMaterial(); }

void CMaterialColors::SetColor(float r, float g, float b, float a) {
  // The derived material is not touched here; the new colour reaches it at the next Evaluate, even
  // one for an unchanged time.
  m_color = {r, g, b, a};
  m_colorTrack.RecordValue(m_color, SceneTime(), SceneKeyRate());
}

void CMaterialColors::SetEmissive(float r, float g, float b, float a) {
  m_emissive = {r, g, b, a};
  m_emissiveTrack.RecordValue(m_emissive, SceneTime(), SceneKeyRate());
}

void CMaterialColors::SetSpecular(float r, float g, float b, float a) {
  m_specular = {r, g, b, a};
  m_specularTrack.RecordValue(m_specular, SceneTime(), SceneKeyRate());
}

void CMaterialColors::SetPower(float value) {
  m_power = value;
  m_powerTrack.RecordValue(value, SceneTime(), SceneKeyRate());
}

// Goes through the setters so that a colour chosen by kind number is passed to its track as well;
// an unknown kind changes nothing.
void CMaterialColors::ApplyColor(int kind, const D3DCOLORVALUE& c) {
  switch (kind) {
    case kColorKind:
      SetColor(c.r, c.g, c.b, c.a);
      break;
    case kEmissiveKind:
      SetEmissive(c.r, c.g, c.b, c.a);
      break;
    case kSpecularKind:
      SetSpecular(c.r, c.g, c.b, c.a);
      break;
    default:
      break;
  }
}

void CMaterialColors::Evaluate(float t) {
  // While time stands still the tracks are not read, so a value set by hand is not overwritten by
  // its keys until the time changes.
  if (t != m_lastTime) {
    m_lastTime = t;
    // Tracks are read in key units, not in scene time: with a key rate of 30, t = 2 reads them at
    // 60.
    const float keyTime = t * SceneKeyRate();
    const D3DCOLORVALUE& color = m_colorTrack.Evaluate(keyTime);
    // A track without keys must not replace the value that was set directly or loaded.
    if (m_colorTrack.HasKey()) m_color = color;
    const D3DCOLORVALUE& emissive = m_emissiveTrack.Evaluate(keyTime);
    if (m_emissiveTrack.HasKey()) m_emissive = emissive;
    const D3DCOLORVALUE& specular = m_specularTrack.Evaluate(keyTime);
    if (m_specularTrack.HasKey()) m_specular = specular;
    const FloatTrackValue& power = m_powerTrack.Evaluate(keyTime);
    if (m_powerTrack.HasKey()) m_power = power.value;
  }
  // Outside the time check, so that values changed by a setter at the same time still reach the
  // material.
  BuildMaterial();
}

void CMaterialColors::BuildMaterial() {
  m_material.Diffuse = m_color;
  m_material.Specular = m_specular;
  m_material.Emissive = m_emissive;
  ClampColorChannels(m_material.Diffuse);
  ClampColorChannels(m_material.Specular);
  m_material.Power = m_power;
  // In this edition the emissive colour is used as the ambient one, and the material's own
  // emission is set to black.
  if (TheMaterialHooks().aquarium_edition()) {
    m_material.Ambient = m_emissive;
    m_material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
  } else {
    // Copied after the clamp, so a red of 1.5 gives 1.0 in both diffuse and ambient.
    m_material.Ambient = m_material.Diffuse;
  }
}

int CMaterialColors::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  return FillAnimParams(names, tracks, "Material", {"Color", "Specular", "Emissive"},
                        {&m_colorTrack, &m_specularTrack, &m_emissiveTrack});
}

const std::uint8_t* CMaterialColors::Save(int* size) {
  m_saved.Clear();
  // The zero fill gives bytes 56 to 59, which no write below covers, a fixed value in the image.
  unsigned char record[kRecordSize] = {};
  WriteInt32(record + 0, m_state);
  WriteColorValue(record + 4, m_color);
  WriteColorValue(record + 20, m_emissive);
  WriteColorValue(record + 36, m_specular);
  WriteFloat(record + 52, m_power);
  WriteInt32(record + 60, 1);
  m_saved.SetChunk(kRecordChunk, record, kRecordSize);
  SaveTrack(m_colorTrack, m_saved, kColorTrackChunk);
  SaveTrack(m_emissiveTrack, m_saved, kEmissiveTrackChunk);
  SaveTrack(m_specularTrack, m_saved, kSpecularTrackChunk);
  SaveTrack(m_powerTrack, m_saved, kPowerTrackChunk);
  return m_saved.Serialize(size);
}

bool CMaterialColors::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* record = container.GetChunk(kRecordChunk, &size);
  // Tested before the first member is written, so a refused image cannot leave a half-loaded
  // material.
  if (!record || size < kRecordSize) return false;
  m_state = ReadInt32(record + 0);
  m_color = ReadColorValue(record + 4);
  m_emissive = ReadColorValue(record + 20);
  m_specular = ReadColorValue(record + 36);
  m_power = ReadFloat(record + 52);
  LoadTrack(m_colorTrack, container, kColorTrackChunk);
  LoadTrack(m_emissiveTrack, container, kEmissiveTrackChunk);
  LoadTrack(m_specularTrack, container, kSpecularTrackChunk);
  LoadTrack(m_powerTrack, container, kPowerTrackChunk);
  // Makes the next Evaluate read the loaded tracks even if the scene time has not moved since the
  // last one.
  m_lastTime = -1.0f;
  BuildMaterial();
  return true;
}

int ApplyMaterialColors(CMaterialColors* colors, float time, IDirect3DDevice8* device) {
  // With state 0 the tracks are not evaluated either, and the device keeps the material it had.
  if (!colors || colors->m_state == 0) return 0;
  colors->Evaluate(time);
  // Without a device the colours are still brought up to date, and the result is still 1.
  if (device) device->SetMaterial(&colors->Material());
  return 1;
}
