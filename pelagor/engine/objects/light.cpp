// Colours, evaluation, gizmo and the stored form of a light.
#include "engine/objects/light.h"

#include "engine/storage/animation_recording.h"
#include "engine/objects/engine_context.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

// Clamps to 0 ... 1 before the cast, since converting a float outside the byte range is undefined,
// and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. A NaN fails both comparisons and becomes 0.
std::uint8_t PackChannel(float c) {
  if (c >= 1.0f) return 255;
  if (c > 0.0f) return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
  return 0;
}

D3DCOLOR PackColorValue(const D3DCOLORVALUE& c) {
  return (static_cast<D3DCOLOR>(PackChannel(c.a)) << 24) |
         (static_cast<D3DCOLOR>(PackChannel(c.r)) << 16) |
         (static_cast<D3DCOLOR>(PackChannel(c.g)) << 8) | PackChannel(c.b);
}

namespace {

// Fills the first 104 bytes of the light record, with 16 bytes per colour and 12 per vector. Save
// continues at offset 104, and ReadLightRecord must use the same offsets.
void WriteLightRecord(unsigned char* p, const D3DLIGHT8& light) {
  WriteUInt32(p + 0, static_cast<std::uint32_t>(light.Type));
  WriteColorValue(p + 4, light.Diffuse);
  WriteColorValue(p + 20, light.Specular);
  WriteColorValue(p + 36, light.Ambient);
  WriteVector(p + 52, light.Position);
  WriteVector(p + 64, light.Direction);
  WriteFloat(p + 76, light.Range);
  WriteFloat(p + 80, light.Falloff);
  WriteFloat(p + 84, light.Attenuation0);
  WriteFloat(p + 88, light.Attenuation1);
  WriteFloat(p + 92, light.Attenuation2);
  WriteFloat(p + 96, light.Theta);
  WriteFloat(p + 100, light.Phi);
}

D3DLIGHT8 ReadLightRecord(const unsigned char* p) {
  D3DLIGHT8 light{};
  // The stored number is cast without a range check; GetDisplayName and DrawGizmo both handle
  // values other than the three known types.
  light.Type = static_cast<D3DLIGHTTYPE>(ReadUInt32(p + 0));
  light.Diffuse = ReadColorValue(p + 4);
  light.Specular = ReadColorValue(p + 20);
  light.Ambient = ReadColorValue(p + 36);
  light.Position = ReadVector(p + 52);
  light.Direction = ReadVector(p + 64);
  light.Range = ReadFloat(p + 76);
  light.Falloff = ReadFloat(p + 80);
  light.Attenuation0 = ReadFloat(p + 84);
  light.Attenuation1 = ReadFloat(p + 88);
  light.Attenuation2 = ReadFloat(p + 92);
  light.Theta = ReadFloat(p + 96);
  light.Phi = ReadFloat(p + 100);
  return light;
}

// Reverses PackColorValue to within 8-bit precision: 0.5 is packed as 128 and comes back as about
// 0.502. The alpha is in the top byte but goes last in the result.
D3DCOLORVALUE UnpackColor(std::uint32_t argb) {
  constexpr float kUnit = 0.003921569f;
  return {static_cast<float>((argb >> 16) & 0xff) * kUnit,
          static_cast<float>((argb >> 8) & 0xff) * kUnit, static_cast<float>(argb & 0xff) * kUnit,
          static_cast<float>((argb >> 24) & 0xff) * kUnit};
}

}  // namespace

CLight::CLight() {
  m_gizmoMaterial.Diffuse.a = 1.0f;
  m_light.Type = D3DLIGHT_DIRECTIONAL;
  m_light.Diffuse = {0.8666667f, 0.8666667f, 0.8666667f, 1.0f};
  m_light.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
  m_light.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
  m_light.Range = 100000.0f;
  m_light.Falloff = 0.0f;
  m_light.Attenuation0 = m_light.Attenuation1 = m_light.Attenuation2 = 0.0005f;
  m_light.Theta = 0.2f;
  m_light.Phi = 1.2f;
}

CLight::~CLight() = default;

// m_color is the base value from which Evaluate recomputes the red, green and blue of
// m_light.Diffuse. Evaluate leaves the alpha alone, so the assignment here is what carries a new
// alpha into the device light.
void CLight::SetColor(float r, float g, float b, float a) {
  m_color = {r, g, b, a};
  m_light.Diffuse = m_color;
  const auto& frame = TheEngineContext().frame;
  // Unlike the camera's setters, this one tests no keyed flag before offering the value to the
  // track.
  if (m_colorTrack.RecordValue(m_color, frame.time, frame.key_rate)) m_colorTrack.InvalidateTime();
}

void CLight::SetSpecular(float r, float g, float b, float a) {
  m_specular = {r, g, b, a};
  m_light.Specular = m_specular;
  const auto& frame = TheEngineContext().frame;
  if (m_specularTrack.RecordValue(m_specular, frame.time, frame.key_rate))
    m_specularTrack.InvalidateTime();
}

// A kind other than these two changes nothing.
void CLight::ApplyColor(int kind, const D3DCOLORVALUE& c) {
  if (kind == kColorKind) SetColor(c.r, c.g, c.b, c.a);
  if (kind == kSpecularKind) SetSpecular(c.r, c.g, c.b, c.a);
}

int CLight::Evaluate(float t) { return Evaluate(t, TheEngineContext().device); }

// Brings colours, placement and the device light up to date for time t. Tracks are sampled only
// when t has changed, while the transform and the light fields are recomputed on each call. With a
// null device the light's own matrix is used without a parent.
int CLight::Evaluate(float t, IDirect3DDevice8* device) {
  if (t != m_lightLastTime) {
    const float keyTime = t * TheEngineContext().frame.key_rate;
    const D3DCOLORVALUE& color = m_colorTrack.Evaluate(keyTime);
    // A track without keys leaves the colour that was set by hand.
    if (m_colorTrack.HasKey()) m_color = color;
    const D3DCOLORVALUE& specular = m_specularTrack.Evaluate(keyTime);
    if (m_specularTrack.HasKey()) m_specular = specular;
  }
  const D3DXMATRIX m = CAnimTransform::Evaluate(t);
  // Directional lights are driven ten times brighter: a red of 0.5 becomes 5.0, but stays 0.5 for
  // a point or spot light. The product goes only into m_light, so m_color does not grow from call
  // to call.
  const float gain = m_light.Type == D3DLIGHT_DIRECTIONAL ? 10.0f : 1.0f;
  m_light.Diffuse.r = m_color.r * gain;
  m_light.Diffuse.g = m_color.g * gain;
  m_light.Diffuse.b = m_color.b * gain;
  m_light.Specular = m_specular;
  m_lightLastTime = t;

  D3DXMATRIX w = m;
  if (device) {
    D3DMATRIX parent;
    if (SUCCEEDED(device->GetTransform(D3DTS_WORLD, &parent))) {
      const D3DXMATRIX p(parent);
      // With row vectors the left matrix applies first, so the light's own transform acts inside
      // the parent's.
      D3DXMatrixMultiply(&w, &m, &p);
    }
    // The combined matrix stays on the device when this returns. The caller must set the parent's
    // world again before evaluating another light, or that light would be placed relative to this
    // one.
    device->SetTransform(D3DTS_WORLD, &w);
  }
  // The translation row of the combined matrix is the light's position in the world.
  m_light.Position = {w._41, w._42, w._43};
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &m_direction);
  m_light.Direction = direction;
  return 1;
}

std::string CLight::GetDisplayName() const {
  std::string name = Name();
  switch (m_light.Type) {
    case D3DLIGHT_POINT:
      return name + " (Point) ";
    case D3DLIGHT_SPOT:
      return name + " (Spot) ";
    case D3DLIGHT_DIRECTIONAL:
      return name + " (Directional) ";
    default:
      // An unknown type gets the bare name with no suffix.
      return name;
  }
}

// Sets no world matrix itself, so the marker appears wherever the device's current one puts it,
// such as the matrix left by Evaluate.
void CLight::DrawGizmo(IDirect3DDevice8* device) {
  auto& hooks = TheEngineContext().hooks;
  if (!device || !hooks.has_light_markers()) return;
  // Selecting the texture factor as the only colour argument gives the marker one flat colour,
  // whatever texture is bound. PackColorValue clamps channels that the directional gain has pushed
  // above 1.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, PackColorValue(m_light.Diffuse));
  const auto type = static_cast<int>(m_light.Type);
  if (type >= 1 && type <= 3) hooks.draw_light_marker(device, type);
}

// The returned image comes from m_savedLight, which the next Save clears.
const std::uint8_t* CLight::Save(int* size) {
  m_savedLight.Clear();
  unsigned char record[kRecordSize] = {};
  WriteLightRecord(record, m_light);
  WriteInt32(record + 104, m_on);
  WriteInt32(record + 108, m_worldRotationOn);
  WriteVector(record + 112, m_position);
  WriteVector(record + 124, m_direction);
  WriteVector(record + 136, m_worldRotation);
  // The unscaled base colour is stored apart from the record's Diffuse, which may already contain
  // the directional gain. Packing limits each channel to 8 bits, so values above 1 are stored as
  // 1.
  WriteUInt32(record + 148, PackColorValue(m_color));
  WriteFloat(record + 152, m_lightRate);
  WriteInt32(record + 156, m_animate);
  m_savedLight.SetChunk(kRecordChunk, record, kRecordSize);

  unsigned char specular[4];
  WriteUInt32(specular, PackColorValue(m_specular));
  m_savedLight.SetChunk(kSpecularChunk, specular, 4);

  int partSize = 0;
  const std::uint8_t* part = CAnimTransform::Save(&partSize);
  if (part) m_savedLight.SetChunk(kTransformChunk, part, partSize);
  part = m_colorTrack.Save(&partSize);
  if (part) m_savedLight.SetChunk(kColorTrackChunk, part, partSize);
  part = m_specularTrack.Save(&partSize);
  if (part) m_savedLight.SetChunk(kSpecularTrackChunk, part, partSize);
  return m_savedLight.Serialize(size);
}

// A bad image or a short main record returns false before any field is touched. The later chunks
// are optional.
bool CLight::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* record = container.GetChunk(kRecordChunk, &size);
  if (!record || size < kRecordSize) return false;
  m_light = ReadLightRecord(record);
  m_on = ReadInt32(record + 104);
  // These come before the transform chunk is loaded below, so the placement stored there takes
  // precedence, and the values here serve when that chunk is absent.
  m_position = ReadVector(record + 112);
  m_direction = ReadVector(record + 124);
  SetWorldRotation(ReadVector(record + 136));
  m_color = UnpackColor(ReadUInt32(record + 148));
  m_lightRate = ReadFloat(record + 152);
  m_animate = ReadInt32(record + 156);

  const std::uint8_t* specular = container.GetChunk(kSpecularChunk, &size);
  // Without this chunk m_specular keeps its current value, and the next Evaluate copies that into
  // m_light.Specular.
  if (specular && size >= 4) m_specular = UnpackColor(ReadUInt32(specular));
  const std::uint8_t* part = container.GetChunk(kTransformChunk, &size);
  if (part) CAnimTransform::Load(part, static_cast<std::size_t>(size));
  part = container.GetChunk(kColorTrackChunk, &size);
  if (part) m_colorTrack.Load(part, static_cast<std::size_t>(size));
  part = container.GetChunk(kSpecularTrackChunk, &size);
  if (part) m_specularTrack.Load(part, static_cast<std::size_t>(size));
  // Differs from any scene time of 0 or later, so the next Evaluate samples the loaded tracks.
  m_lightLastTime = -1.0f;
  m_changed = 1.0f;
  return true;
}

// Offers the light's colour tracks as a group of their own, since the transform's GetParams is
// final. Each name belongs to the track at the same position.
int CLight::Params::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  return FillAnimParams(names, tracks, "Light", {"Color", "Specular"},
                        {&m_light.m_colorTrack, &m_light.m_specularTrack});
}
