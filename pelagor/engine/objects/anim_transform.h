// CAnimTransform: the placement of every positioned thing of a scene.
//
// A position, a scale and an orientation (a direction and an up vector), four key-frame
// tracks for them and four continuous motions (a velocity, a rotation about the object's own
// axes, a rotation about world or reference axes and an offset to turn around), composed by
// Evaluate into one row-vector world matrix per frame. Frames embed one; cameras and lights
// begin with one.
//
// Stored transform (a chunk container):
//   chunk 0    368-byte record (kRecordSize): position 0, scale 12, direction 24, up 36,
//              velocity 48, world rotation 60, local rotation 72, rotate-around offset 84
//              (3 floats each), velocity on 96, world rotation on 100 (int32), name 104
//              (256 bytes, zero-terminated, zero-filled), rate 360 (float), keyed 364 (int32)
//   chunk 1    152 bytes, all zero but byte 32 = camera attach
//   chunk 100  1 byte: orientation mode
//   chunks 10, 11, 12, 13: saved position, direction, up and scale tracks
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/animatable.h"
#include "engine/storage/chunk_container.h"
#include "render/d3dx/d3dx_math.h"
#include "engine/storage/value_tracks.h"

// Writes the 4x4 identity.
void SetIdentityMatrix(D3DMATRIX* matrix);

class CAnimTransform : public CAnimatable {
 public:
  static constexpr int kNameSize = 256;
  static constexpr int kRecordSize = 368;
  static constexpr int kAttachRecordSize = 152;
  static constexpr int kAttachOffset = 32;
  static constexpr int kRecordChunk = 0;
  static constexpr int kAttachChunk = 1;
  static constexpr int kOrientationChunk = 100;
  static constexpr int kPositionTrackChunk = 10;
  static constexpr int kDirectionTrackChunk = 11;
  static constexpr int kUpTrackChunk = 12;
  static constexpr int kScaleTrackChunk = 13;

  static constexpr std::uint8_t kNotAttached = 100;  // camera attach: follow the parent
  static constexpr std::uint8_t kFixToCamera = 101;  // "Fix 2 Cam"
  static constexpr std::uint8_t kOwnOrientation = 100;
  static constexpr std::uint8_t kFaceCamera = 101;

  CAnimTransform();
  ~CAnimTransform() override;
  CAnimTransform(const CAnimTransform&) = delete;
  CAnimTransform& operator=(const CAnimTransform&) = delete;

  // Setters: store, insert a key while recording with keyed set, mark changed.
  void SetPosition(float x, float y, float z);
  void SetScale(float x, float y, float z);  // a component of 0 is stored as 1
  void SetOrientation(float dx, float dy, float dz, float ux, float uy, float uz);
  void SetAngles(float yaw, float pitch, float roll);
  void KeyPosition();
  void KeyOrientation();
  void KeyScale();

  void SetVelocity(const D3DVECTOR& v);
  void SetVelocityRef(const D3DMATRIX* reference, const D3DVECTOR& v);
  void SetWorldRotation(const D3DVECTOR& v);
  void SetWorldRotationRef(const D3DMATRIX* reference, const D3DVECTOR& v);
  void SetLocalRotation(const D3DVECTOR& v);

  // position := (x, y, z) transformed by the matrix (no key).
  void PlaceInFront(const D3DMATRIX& world, float x, float y, float z);

  // Composes the world matrix at scene time t (reads the scene frame state of the engine
  // context for the frame step, the key rate and the current camera).
  const D3DXMATRIX& Evaluate(float t);

  // The stored transform image (owned by the transform until the next Save).
  const std::uint8_t* Save(int* size);
  // Reads a stored transform; without a whole chunk 0 nothing changes and false is returned.
  bool Load(const void* image, std::size_t length);

  // CAnimatable: "Transformation": "Position", "Direction", "Scale".
  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) final;

  // The name as a C string (always terminated) and a bounded copy into it.
  const char* Name() const { return m_name; }
  void SetName(const char* name);

  // Fields, in the stored order of their owners.
  float m_lastTime = 0.0f;
  float m_changed = 0.0f;
  float m_rate = 6.0f;
  std::int32_t m_keyed = 1;
  char m_name[kNameSize] = {};
  std::uintptr_t m_treeItem = 0;
  D3DXVECTOR3 m_boundingSize{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_scale{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 m_direction{0.0f, 0.0f, 1.0f};
  D3DXVECTOR3 m_up{0.0f, 1.0f, 0.0f};
  D3DXMATRIX m_world;
  const D3DMATRIX* m_worldRotationRef = nullptr;
  const D3DMATRIX* m_velocityRef = nullptr;
  std::uint8_t m_cameraAttach = kNotAttached;
  std::uint8_t m_orientationMode = kOwnOrientation;
  std::int32_t m_velocityOn = 0;
  std::int32_t m_worldRotationOn = 0;
  std::int32_t m_localRotationOn = 0;
  D3DXVECTOR3 m_velocity{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_worldRotation{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_localRotation{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_rotateAround{0.0f, 0.0f, 0.0f};
  CVectorTrack m_positionTrack;
  CVectorTrack m_scaleTrack;
  CVectorTrack m_directionTrack;  // twin: the up track
  CVectorTrack m_upTrack;

 private:
  CChunkContainer m_saved;
};

// The short name some callers use.
using CTransform = CAnimTransform;
