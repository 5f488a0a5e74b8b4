// Texture transforms of mapped subsets: the static matrix, the animation steps, the apply
// and the stored form.
#include "engine/textures/texture_mapping.h"

#include <cmath>

#include "engine/objects/engine_context.h"
#include "engine/storage/le_bytes.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

// Turns a mapping's settings into the texture transform of one device stage, and packs them into a
// fixed-size record and back. The setters rebuild the static matrix or a per-step matrix; Apply
// then advances the accumulated animation by whole steps of scene time, combines it with the
// static part and, for some kinds, with world and view, and gives the device the inverse. The
// scroll setters can depend on the offset, and SetPlanePosition also on the current animation, so
// offset and angles must be set first, as Load does.
D3DXMATRIX Identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

// D3DX takes yaw, pitch and roll, the turns about y, x and z, so the first two components swap
// places in the call.
D3DXMATRIX Rotation(const D3DXVECTOR3& angles) {
  D3DXMATRIX m;
  D3DXMatrixRotationYawPitchRoll(&m, angles.y, angles.x, angles.z);
  return m;
}

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

D3DXMATRIX Scaling(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, x, y, z);
  return m;
}

// With D3DX row vectors, a acts first and b second.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, &a, &b);
  return m;
}

bool AllFinite(const D3DXMATRIX& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// The inverse, or the identity when the matrix has none (or no finite one).
D3DXMATRIX InverseOrIdentity(const D3DXMATRIX& m) {
  D3DXMATRIX inverse;
  if (!D3DXMatrixInverse(&inverse, nullptr, &m) || !AllFinite(inverse)) return Identity();
  return inverse;
}

// Only an exact zero is replaced: a size of 2 then scales by 2 / 0.01 = 200 instead of dividing by
// zero.
float TilingRule(float value) { return value == 0.0f ? 0.01f : value; }

// In tank mode 5 a scroll is normalised unless offset v is exactly 77; in other modes it keeps its
// length.
bool KeepsScrollLength(const CTextureMapping& mapping) {
  return TheEngineContext().hooks.tank_mode() != 5 ||
         mapping.m_offset.y == CTextureMapping::kNoNormaliseOffset;
}

// The most steps one apply takes; the scene clock's step is at most half a second.
constexpr int kMaxStepsPerApply = 600;

}  // namespace

CTextureMapping::CTextureMapping() : m_size(&m_ownSize) {
  m_matrix = Identity();
  m_currentAnim = Identity();
  m_anim = Identity();
  m_rotationStep = Identity();
  m_scrollStep = Identity();
  BuildMatrix();
}

CTextureMapping::~CTextureMapping() = default;

// One object with one clock and one animation serves all callers, so a change made through the
// reference shows wherever it is used.
CTextureMapping& SharedDefaultMapping() {
  static CTextureMapping shared;
  return shared;
}

// Maps texture space to the surface; Apply inverts it. With size 2, tiling 4 and offset 0.5 the
// default case scales by 0.5 and shifts by 1, so u = (x - 1) / 0.5 advances by 1 every half unit.
// The size is read through the pointer now, so a later change to the owner's vector needs another
// call. m_anim is untouched, so a running animation carries on.
void CTextureMapping::BuildMatrix() {
  const D3DXVECTOR3& s = *m_size;
  const D3DXVECTOR2& t = m_tiling;
  const D3DXVECTOR2& o = m_offset;
  m_currentAnim = Identity();
  switch (m_kind) {
    case kCamera:
      m_matrix = Product(Scaling(t.x, t.y, 1.0f), Translation(o.x, o.y, 0.0f));
      break;
    case kEnvironment:
      m_matrix =
          Product(Scaling(1.0f / t.x, 1.0f / t.y, 1.0f), Translation(o.x * s.x, o.y * s.y, 0.0f));
      break;
    default:
      m_matrix =
          Product(Scaling(s.x / t.x, s.y / t.y, 1.0f), Translation(o.x * s.x, o.y * s.y, 0.0f));
      break;
  }
}

void CTextureMapping::SetTiling(float u, float v) {
  m_tiling = {TilingRule(u), TilingRule(v)};
  BuildMatrix();
}

void CTextureMapping::SetOffset(float u, float v) {
  m_offset = {u, v};
  BuildMatrix();
}

// Restarts the animation at these angles, dropping the steps accumulated so far.
void CTextureMapping::SetAngles(float x, float y, float z) {
  m_startAngles = {x, y, z};
  m_anim = Rotation(m_startAngles);
  BuildMatrix();
}

void CTextureMapping::SetRotation(float x, float y, float z) {
  m_stepAngles = {x, y, z};
  m_rotationFlag = (x != 0.0f || y != 0.0f || z != 0.0f) ? 1 : 0;
  m_rotationStep = Rotation(m_stepAngles);
}

void CTextureMapping::SetPlanePosition(float u, float v) {
  m_scroll = {u, v};
  m_scrollFlag = (u != 0.0f || v != 0.0f) ? 1 : 0;
  if (!KeepsScrollLength(*this)) D3DXVec2Normalize(&m_scroll, &m_scroll);
  const D3DXVECTOR3 step(u, -v, 0.0f);
  // The step is turned by the animation as it stands now; a later SetAngles does not turn it
  // again.
  D3DXVec3TransformNormal(&m_scrollVector, &step, &m_anim);
  m_scrollStep = Translation(m_scrollVector.x, m_scrollVector.y, m_scrollVector.z);
}

// Unlike SetPlanePosition, the vector is not turned by m_anim, and a normalised length does reach
// the step: (3, 4, 0) becomes (0.6, 0.8, 0).
void CTextureMapping::SetPosition(float x, float y, float z) {
  m_scrollFlag = (x != 0.0f || y != 0.0f || z != 0.0f) ? 1 : 0;
  D3DXVECTOR3 vector(x, y, z);
  if (!KeepsScrollLength(*this)) D3DXVec3Normalize(&vector, &vector);
  m_scrollStep = Translation(vector.x, vector.y, vector.z);
}

void CTextureMapping::Apply(IDirect3DDevice8* device, int stage) {
  if (!device || stage < 0 || stage > 7) return;
  const auto transform = static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage);
  const auto stageIndex = static_cast<DWORD>(stage);
  // Device state outlasts a draw, so the transform and coordinate source left by an earlier
  // mapping must be reset here. The step clock does not advance for this kind.
  if (m_kind == kOriginal) {
    const D3DXMATRIX identity = Identity();
    device->SetTransform(transform, &identity);
    device->SetTextureStageState(stageIndex, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(stageIndex, D3DTSS_TEXCOORDINDEX, 0);
    return;
  }
  if (m_kind == kCubeMapping)
    device->SetTextureStageState(stageIndex, D3DTSS_TEXCOORDINDEX,
                                 D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);

  const EngineContext& context = TheEngineContext();
  float step = context.frame.last_delta;
  // With a flow speed of 2, a delta of 0.03 counts as 0.042 and yields two steps instead of one.
  if (m_offset.x == kTankFlowOffset) step = step * context.hooks.water_flow_speed() * 0.7f;
  m_stepClock += step;
  if (m_stepClock > kStepSeconds) {
    // A clock of 0.04 gives floor(2.4) = 2 steps, and 0.006668 stays for the next call, so the
    // speed does not depend on the frame rate.
    const double steps = std::floor(static_cast<double>(m_stepClock) * kStepsPerSecond);
    const int n = steps > kMaxStepsPerApply ? kMaxStepsPerApply : static_cast<int>(steps);
    for (int i = 0; i < n; ++i) {
      if (m_rotationFlag) m_anim = Product(m_anim, m_rotationStep);
      if (m_scrollFlag) m_anim = Product(m_anim, m_scrollStep);
    }
    int guard = 0;
    while (m_stepClock > kStepSeconds && guard++ < kMaxStepsPerApply) m_stepClock -= kStepSeconds;
    // A clock still above one step after 600 subtractions, or an infinite one, is dropped, so a
    // long stall is not caught up over later frames.
    if (m_stepClock > kStepSeconds || !std::isfinite(m_stepClock)) m_stepClock = 0.0f;
  }

  D3DXMATRIX l = Product(m_matrix, m_anim);
  m_currentAnim = m_anim;
  D3DMATRIX worldRecord;
  D3DXMATRIX world = Identity();
  // If the device refuses the query, the identity stands in.
  if (SUCCEEDED(device->GetTransform(D3DTS_WORLD, &worldRecord))) world = worldRecord;
  if (m_kind == kEnvironment || m_kind == kCamera) {
    // These kinds stay in camera space; the object's only influence is its z translation, so a
    // sway of 0.1 at z = 5 shifts the pattern by 0.5.
    l = Product(l, Translation(context.hooks.horizontal_sway() * world._43, 0.0f, 0.0f));
  } else if (m_kind != kCubeMapping) {
    D3DMATRIX viewRecord;
    D3DXMATRIX view = Identity();
    if (SUCCEEDED(device->GetTransform(D3DTS_VIEW, &viewRecord))) view = viewRecord;
    // Including world and view makes the inverse lead from camera space back to the object's own
    // space, so the pattern sticks to the mesh as it or the camera moves.
    l = Product(l, Product(world, view));
  }
  const D3DXMATRIX inverse = InverseOrIdentity(l);
  device->SetTransform(transform, &inverse);
  device->SetTextureStageState(stageIndex, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  if (m_kind == kEnvironment || m_kind == kCamera || m_kind == kProjected)
    device->SetTextureStageState(stageIndex, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
}

// Stores the size's current value, even when it belongs to an owner, but neither the accumulated
// animation nor the clock; a loaded mapping starts again from its start angles.
const std::uint8_t* CTextureMapping::Save(int* size) {
  m_saved.Clear();
  unsigned char record[kRecordSize] = {};
  record[0] = static_cast<unsigned char>(m_kind & 0xff);
  record[1] = static_cast<unsigned char>(m_kind >> 8);
  const auto reserved = static_cast<std::uint16_t>(m_reserved);
  record[2] = static_cast<unsigned char>(reserved & 0xff);
  record[3] = static_cast<unsigned char>(reserved >> 8);
  WriteVector(record + 4, *m_size);
  WriteVector(record + 16, m_startAngles);
  WriteVector(record + 28, m_stepAngles);
  WriteVector(record + 40, m_scrollVector);
  WriteFloat(record + 52, m_offset.x);
  WriteFloat(record + 56, m_offset.y);
  WriteFloat(record + 60, m_tiling.x);
  WriteFloat(record + 64, m_tiling.y);
  WriteFloat(record + 68, m_scroll.x);
  WriteFloat(record + 72, m_scroll.y);
  WriteInt32(record + 76, m_rotationFlag);
  WriteInt32(record + 80, m_scrollFlag);
  m_saved.SetChunk(kRecordChunk, record, kRecordSize);
  return m_saved.Serialize(size);
}

bool CTextureMapping::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* record = container.GetChunk(kRecordChunk, &size);
  if (!record || size < kRecordSize) return false;
  m_ownSize = ReadVector(record + 4);
  // Loading drops any binding to an owner's vector; to share it again, call BindSize and then
  // BuildMatrix.
  m_size = &m_ownSize;
  m_kind = static_cast<std::uint16_t>(record[0] | (record[1] << 8));
  m_reserved = static_cast<std::int16_t>(static_cast<std::uint16_t>(record[2] | (record[3] << 8)));
  const D3DXVECTOR3 start = ReadVector(record + 16);
  SetAngles(start.x, start.y, start.z);
  const D3DXVECTOR3 steps = ReadVector(record + 28);
  SetRotation(steps.x, steps.y, steps.z);
  m_scrollVector = ReadVector(record + 40);
  m_offset = {ReadFloat(record + 52), ReadFloat(record + 56)};
  // A stored tiling of 0 would divide by zero: the setter's rule holds for stored ones too.
  m_tiling = {TilingRule(ReadFloat(record + 60)), TilingRule(ReadFloat(record + 64))};
  SetPlanePosition(ReadFloat(record + 68), ReadFloat(record + 72));
  // The setters above derived both flags from the values, so the stored flags must come last to
  // win: a nonzero step saved with flag 0 stays still.
  m_rotationFlag = ReadInt32(record + 76);
  m_scrollFlag = ReadInt32(record + 80);
  BuildMatrix();
  return true;
}
