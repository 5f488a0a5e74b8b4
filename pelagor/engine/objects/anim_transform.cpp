// Setters, evaluation and the stored form of an animated transform.
#include "engine/objects/anim_transform.h"

#include <cstring>

#include "engine/storage/animation_recording.h"
#include "engine/objects/engine_context.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

bool AnyNonZero(const D3DVECTOR& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

D3DXVECTOR3 Row(const D3DXMATRIX& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

void SetRow(D3DXMATRIX& m, int row, const D3DVECTOR& v, float w) {
  m.m[row][0] = v.x;
  m.m[row][1] = v.y;
  m.m[row][2] = v.z;
  m.m[row][3] = w;
}

// A zero vector stays zero, which the IsZero tests in Evaluate rely on.
D3DXVECTOR3 Normalised(const D3DXVECTOR3& v) {
  D3DXVECTOR3 out;
  D3DXVec3Normalize(&out, &v);
  return out;
}

bool IsZero(const D3DXVECTOR3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The part of up perpendicular to the unit direction d, normalised; zero when up is
// parallel to d (or zero).
D3DXVECTOR3 PerpendicularUp(const D3DXVECTOR3& d, const D3DXVECTOR3& up) {
  // Takes away the share of up that runs along d. With d (0, 0, 1) and up (0, 0.6, 0.8) the share
  // is 0.8, and the rest, (0, 0.6, 0), becomes (0, 1, 0).
  const float along = D3DXVec3Dot(&d, &up);
  return Normalised(up - d * along);
}

// A vector turned by a matrix without its translation.
D3DXVECTOR3 TurnedBy(const D3DXVECTOR3& v, const D3DMATRIX& m) {
  D3DXVECTOR3 out;
  const D3DXMATRIX matrix(m);
  D3DXVec3TransformNormal(&out, &v, &matrix);
  return out;
}

}  // namespace

void SetIdentityMatrix(D3DMATRIX* matrix) {
  if (!matrix) return;
  std::memset(matrix, 0, sizeof *matrix);
  matrix->_11 = matrix->_22 = matrix->_33 = matrix->_44 = 1.0f;
}

CAnimTransform::CAnimTransform() {
  D3DXMatrixIdentity(&m_world);
  m_directionTrack.SetTwin(&m_upTrack);
}

CAnimTransform::~CAnimTransform() = default;

void CAnimTransform::SetName(const char* name) {
  CopyTextField(m_name, kNameSize, name, kNameSize);
}

// While keyed, the value also goes into the position track at the current frame time. m_changed
// makes the next Evaluate rebuild the matrix even when its time has not moved.
void CAnimTransform::SetPosition(float x, float y, float z) {
  m_position = {x, y, z};
  const auto& frame = TheEngineContext().frame;
  if (m_keyed && m_positionTrack.RecordValue(m_position, frame.time, frame.key_rate))
    m_positionTrack.InvalidateTime();
  m_changed = 1.0f;
}

void CAnimTransform::SetScale(float x, float y, float z) {
  // A zero scale would flatten the object and leave a matrix that cannot be inverted, so each zero
  // becomes 1: (2, 0, 1) is stored as (2, 1, 1).
  m_scale = {x == 0.0f ? 1.0f : x, y == 0.0f ? 1.0f : y, z == 0.0f ? 1.0f : z};
  const auto& frame = TheEngineContext().frame;
  if (m_keyed && m_scaleTrack.RecordValue(m_scale, frame.time, frame.key_rate))
    m_scaleTrack.InvalidateTime();
  m_changed = 1.0f;
}

void CAnimTransform::SetOrientation(float dx, float dy, float dz, float ux, float uy, float uz) {
  m_direction = {dx, dy, dz};
  m_up = {ux, uy, uz};
  const auto& frame = TheEngineContext().frame;
  // Up is recorded only when the direction was, so the two tracks stay in step.
  if (m_keyed && m_directionTrack.RecordValue(m_direction, frame.time, frame.key_rate)) {
    m_upTrack.RecordValue(m_up, frame.time, frame.key_rate);
    m_directionTrack.InvalidateTime();
    m_upTrack.InvalidateTime();
  }
  m_changed = 1.0f;
}

void CAnimTransform::SetAngles(float yaw, float pitch, float roll) {
  D3DXMATRIX m;
  D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
  // Evaluate keeps the direction in the third row and up in the second, so those rows are taken. A
  // yaw of a quarter turn alone gives the direction (1, 0, 0).
  SetOrientation(m._31, m._32, m._33, m._21, m._22, m._23);
}

// Records the position as it stands; m_changed is left alone because the value itself does not
// change.
void CAnimTransform::KeyPosition() {
  const auto& frame = TheEngineContext().frame;
  if (m_keyed && m_positionTrack.RecordValue(m_position, frame.time, frame.key_rate))
    m_positionTrack.InvalidateTime();
}

void CAnimTransform::KeyOrientation() {
  const auto& frame = TheEngineContext().frame;
  if (m_keyed && m_directionTrack.RecordValue(m_direction, frame.time, frame.key_rate)) {
    m_upTrack.RecordValue(m_up, frame.time, frame.key_rate);
    m_directionTrack.InvalidateTime();
    m_upTrack.InvalidateTime();
  }
}

void CAnimTransform::KeyScale() {
  const auto& frame = TheEngineContext().frame;
  if (m_keyed && m_scaleTrack.RecordValue(m_scale, frame.time, frame.key_rate))
    m_scaleTrack.InvalidateTime();
}

void CAnimTransform::SetVelocity(const D3DVECTOR& v) {
  m_velocity = v;
  m_velocityOn = AnyNonZero(v) ? 1 : 0;
}

void CAnimTransform::SetVelocityRef(const D3DMATRIX* reference, const D3DVECTOR& v) {
  m_velocity = v;
  m_velocityOn = AnyNonZero(v) ? 1 : 0;
  // Only the pointer is kept and Evaluate reads through it, so the matrix must stay alive while it
  // is set here. A zero velocity drops it.
  m_velocityRef = m_velocityOn ? reference : nullptr;
}

void CAnimTransform::SetWorldRotation(const D3DVECTOR& v) {
  m_worldRotationRef = nullptr;
  m_worldRotation = v;
  m_worldRotationOn = AnyNonZero(v) ? 1 : 0;
}

void CAnimTransform::SetWorldRotationRef(const D3DMATRIX* reference, const D3DVECTOR& v) {
  m_worldRotation = v;
  m_worldRotationOn = AnyNonZero(v) ? 1 : 0;
  m_worldRotationRef = m_worldRotationOn ? reference : nullptr;
}

void CAnimTransform::SetLocalRotation(const D3DVECTOR& v) {
  m_worldRotationRef = nullptr;
  m_localRotation = v;
  m_localRotationOn = AnyNonZero(v) ? 1 : 0;
}

void CAnimTransform::PlaceInFront(const D3DMATRIX& world, float x, float y, float z) {
  const D3DXVECTOR3 p(x, y, z);
  const D3DXMATRIX m(world);
  // The point is moved by the translation of world as well as its rotation. No key is recorded,
  // unlike in SetPosition.
  D3DXVec3TransformCoord(&m_position, &p, &m);
  m_changed = 1.0f;
}

// Builds the world matrix in a fixed order: track values, basis, pivot offset, turns, scale,
// velocity, placement. Turns and velocity are steps of last_delta added to the stored direction,
// up and position, so each call while one of them is on moves the object again, even at the same
// t.
const D3DXMATRIX& CAnimTransform::Evaluate(float t) {
  const SceneFrameState& frame = TheEngineContext().frame;
  const float dt = frame.last_delta;
  // Camera facing rules out the shortcut because the camera may have moved while t stood still.
  if (t == m_lastTime && !m_velocityOn && !m_worldRotationOn && !m_localRotationOn &&
      m_changed == 0.0f && m_orientationMode == kOwnOrientation)
    return m_world;

  // The tracks are read only when t has changed, so a value set by hand at the same t is not
  // overwritten.
  if (t != m_lastTime) {
    // At a key rate of 30, t = 2 is key time 60.
    const float keyTime = t * frame.key_rate;
    m_scaleTrack.Evaluate(keyTime);
    m_positionTrack.Evaluate(keyTime);
    m_directionTrack.Evaluate(keyTime);
    if (m_positionTrack.HasKey()) m_position = m_positionTrack.Value();
    if (m_scaleTrack.HasKey()) m_scale = m_scaleTrack.Value();
    if (m_directionTrack.HasKey()) {
      m_upTrack.Evaluate(keyTime);
      m_direction = m_directionTrack.Value();
      if (m_upTrack.HasKey()) m_up = m_upTrack.Value();
    }
  }
  m_lastTime = t;

  // The basis. A zero direction keeps the previous one; an up parallel to the direction
  // keeps the previous up (then the world's y or z axis) instead of a zero vector.
  D3DXVECTOR3 d = Normalised(m_direction);
  if (IsZero(d)) {
    d = Normalised(Row(m_world, 2));
    if (IsZero(d)) d = {0.0f, 0.0f, 1.0f};
  }
  D3DXVECTOR3 u = PerpendicularUp(d, Normalised(m_up));
  // Example: direction and up both (0, 1, 0), with an identity m_world. The first two candidates
  // are parallel to d and give zero, and the third gives (0, 0, 1).
  const D3DXVECTOR3 fallbacks[] = {Row(m_world, 1), {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (const auto& candidate : fallbacks) {
    if (!IsZero(u)) break;
    u = PerpendicularUp(d, Normalised(candidate));
  }
  D3DXVECTOR3 r;
  // Up cross direction gives the right vector of a left-handed basis: (0, 1, 0) x (0, 0, 1) = (1,
  // 0, 0).
  D3DXVec3Cross(&r, &u, &d);

  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  SetRow(m, 0, r, 0.0f);
  SetRow(m, 1, u, 0.0f);
  SetRow(m, 2, d, 0.0f);

  if (AnyNonZero(m_rotateAround)) {
    D3DXMATRIX offset;
    D3DXMatrixTranslation(&offset, m_rotateAround.x, m_rotateAround.y, m_rotateAround.z);
    // Multiplied in from the left, the offset is turned by the basis and lands in row 3.
    D3DXMatrixMultiply(&m, &offset, &m);
  }
  if (m_localRotationOn) {
    D3DXMATRIX turn;
    D3DXMatrixRotationYawPitchRoll(&turn, dt * m_localRotation.y, dt * m_localRotation.x,
                                   dt * m_localRotation.z);
    // From the left, the turn is about the object's own axes and leaves row 3 alone. The world
    // turn below comes from the right, so it also swings the pivot offset.
    D3DXMatrixMultiply(&m, &turn, &m);
  }
  if (m_worldRotationOn) {
    D3DXVECTOR3 w = m_worldRotation;
    if (m_worldRotationRef) w = TurnedBy(w, *m_worldRotationRef);
    D3DXMATRIX turn;
    D3DXMatrixRotationYawPitchRoll(&turn, dt * w.y, dt * w.x, dt * w.z);
    D3DXMatrixMultiply(&m, &m, &turn);
  }

  // The turned pivot offset is set aside while row 3 carries the plain position through scale and
  // velocity. This keeps the offset out of m_position, where it would add up with each call.
  const D3DXVECTOR3 k = Row(m, 3);
  const float kw = m._44;
  SetRow(m, 3, m_position, 1.0f);

  // The turns accumulate from frame to frame; a basis that degenerated keeps its vectors.
  const D3DXVECTOR3 newDirection = Normalised(Row(m, 2));
  const D3DXVECTOR3 newUp = Normalised(Row(m, 1));
  if (!IsZero(newDirection)) m_direction = newDirection;
  if (!IsZero(newUp)) m_up = newUp;

  if (m_orientationMode == kFaceCamera && frame.camera_world) {
    // Only the matrix faces the camera: m_direction and m_up were stored above from the object's
    // own basis.
    m = D3DXMATRIX(*frame.camera_world);
    SetRow(m, 3, m_position, 1.0f);
  }

  D3DXMATRIX scaling;
  D3DXMatrixScaling(&scaling, m_scale.x, m_scale.y, m_scale.z);
  D3DXMatrixMultiply(&m, &scaling, &m);

  if (m_velocityOn) {
    D3DXVECTOR3 v = m_velocity;
    if (m_cameraAttach == kNotAttached && m_velocityRef) v = TurnedBy(v, *m_velocityRef);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, dt * v.x, dt * v.y, dt * v.z);
    D3DXMatrixMultiply(&m, &m, &move);
  }
  m_position = Row(m, 3);

  // The final translation is position plus offset: position (10, 0, 0) and a turned offset (0, 0,
  // 5) give (10, 0, 5).
  SetRow(m, 3, k, kw);
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, m_position.x, m_position.y, m_position.z);
  D3DXMatrixMultiply(&m, &m, &place);

  m_changed = 0.0f;
  m_world = m;
  return m_world;
}

// The record offsets are a fixed layout that Load reads back, so the two must be changed together.
// The reference matrices are pointers and are not stored.
const std::uint8_t* CAnimTransform::Save(int* size) {
  // Cleared first, so a track that gives no image now leaves no chunk from an earlier save.
  m_saved.Clear();
  unsigned char record[kRecordSize] = {};
  WriteVector(record + 0, m_position);
  WriteVector(record + 12, m_scale);
  WriteVector(record + 24, m_direction);
  WriteVector(record + 36, m_up);
  WriteVector(record + 48, m_velocity);
  WriteVector(record + 60, m_worldRotation);
  WriteVector(record + 72, m_localRotation);
  WriteVector(record + 84, m_rotateAround);
  WriteInt32(record + 96, m_velocityOn);
  WriteInt32(record + 100, m_worldRotationOn);
  WriteTextField(record + 104, kNameSize, m_name);
  WriteFloat(record + 360, m_rate);
  WriteInt32(record + 364, m_keyed);
  m_saved.SetChunk(kRecordChunk, record, kRecordSize);

  unsigned char attach[kAttachRecordSize] = {};
  attach[kAttachOffset] = m_cameraAttach;
  m_saved.SetChunk(kAttachChunk, attach, kAttachRecordSize);
  m_saved.SetChunk(kOrientationChunk, &m_orientationMode, 1);

  const std::pair<int, CVectorTrack*> tracks[] = {{kPositionTrackChunk, &m_positionTrack},
                                                  {kDirectionTrackChunk, &m_directionTrack},
                                                  {kUpTrackChunk, &m_upTrack},
                                                  {kScaleTrackChunk, &m_scaleTrack}};
  for (const auto& [id, track] : tracks) {
    int trackSize = 0;
    const std::uint8_t* image = track->Save(&trackSize);
    if (image) m_saved.SetChunk(id, image, trackSize);
  }
  return m_saved.Serialize(size);
}

bool CAnimTransform::Load(const void* image, std::size_t length) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  int size = 0;
  const std::uint8_t* record = container.GetChunk(kRecordChunk, &size);
  // The object has not been written to before this point, so a load that fails leaves it
  // unchanged.
  if (!record || size < kRecordSize) return false;

  m_position = ReadVector(record + 0);
  m_scale = ReadVector(record + 12);
  m_direction = ReadVector(record + 24);
  m_up = ReadVector(record + 36);
  m_velocity = ReadVector(record + 48);
  // The setters work out the two rotation switches from the vectors and drop a reference matrix;
  // the stored switch at offset 100 is not read.
  SetWorldRotation(ReadVector(record + 60));
  SetLocalRotation(ReadVector(record + 72));
  m_rotateAround = ReadVector(record + 84);
  m_velocityOn = ReadInt32(record + 96);
  CopyTextField(m_name, kNameSize, reinterpret_cast<const char*>(record + 104), kNameSize);
  m_rate = ReadFloat(record + 360);
  m_keyed = ReadInt32(record + 364);

  const std::uint8_t* attach = container.GetChunk(kAttachChunk, &size);
  // A missing attach chunk means not attached, while a missing mode chunk below leaves the current
  // mode.
  m_cameraAttach = attach && size > kAttachOffset ? attach[kAttachOffset] : kNotAttached;
  const std::uint8_t* mode = container.GetChunk(kOrientationChunk, &size);
  if (mode && size >= 1) m_orientationMode = mode[0];

  const std::pair<int, CVectorTrack*> tracks[] = {{kPositionTrackChunk, &m_positionTrack},
                                                  {kDirectionTrackChunk, &m_directionTrack},
                                                  {kUpTrackChunk, &m_upTrack},
                                                  {kScaleTrackChunk, &m_scaleTrack}};
  for (const auto& [id, track] : tracks) {
    const std::uint8_t* trackImage = container.GetChunk(id, &size);
    if (trackImage) track->Load(trackImage, static_cast<std::size_t>(size));
  }
  m_changed = 1.0f;
  return true;
}

// The up track is left out of the list, as it is recorded and evaluated together with the
// direction track.
int CAnimTransform::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  return FillAnimParams(names, tracks, "Transformation", {"Position", "Direction", "Scale"},
                        {&m_positionTrack, &m_directionTrack, &m_scaleTrack});
}
