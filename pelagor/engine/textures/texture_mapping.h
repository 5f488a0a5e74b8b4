// CTextureMapping: the texture-coordinate mapping of one stage of one drawn subset.
//
// Texture coordinates come from camera-space positions (kinds 1, 2, 3) or reflection vectors
// (kind 4) through a texture transform: the static part M (kind, size, tiling, offset) times
// the animation A, which accumulates rotation steps R and scroll steps T at 60 steps a
// second of scene time.
//
// Mapping image (a chunk container), chunk 0 = 84 bytes: kind uint16 0, reserved int16 2,
// size 4, start angles 16, rotation step angles 28, scroll vector 40 (3 floats each),
// offset 52, tiling 60, scroll 68 (2 floats each), rotation flag 76, scroll flag 80 (int32).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/storage/chunk_container.h"
#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_math.h"

class CFrame;

class CTextureMapping {
 public:
  enum Kind : std::uint16_t {
    kOriginal = 0,     // "Original": the mesh's own coordinates
    kEnvironment = 1,  // camera-space planar
    kCamera = 2,       // camera-space planar, tiling as scale
    kProjected = 3,    // object planar (the default)
    kCubeMapping = 4,  // reflection vector
  };
  static constexpr int kRecordSize = 84;
  static constexpr int kRecordChunk = 0;
  static constexpr float kSharedEntryTiling = 763.0f;  // tiling u: use the shared entry
  static constexpr float kTankFlowOffset = 69.0f;      // offset u: steps follow the water
  static constexpr float kNoNormaliseOffset = 77.0f;   // offset v: keep the scroll length
  static constexpr float kStepSeconds = 0.016666f;
  static constexpr float kStepsPerSecond = 60.0024f;

  CTextureMapping();
  ~CTextureMapping();
  CTextureMapping(const CTextureMapping&) = delete;
  CTextureMapping& operator=(const CTextureMapping&) = delete;

  void SetTiling(float u, float v);  // exactly 0 becomes 0.01
  void SetOffset(float u, float v);
  void SetAngles(float x, float y, float z);
  void SetRotation(float x, float y, float z);
  void SetPlanePosition(float u, float v);
  void SetPosition(float x, float y, float z);
  void BuildMatrix();
  // Sets stage's texture transform, flags and coordinate index on the device.
  void Apply(IDirect3DDevice8* device, int stage);

  // The mapping image (owned by the mapping until the next Save).
  const std::uint8_t* Save(int* size);
  // Reads a mapping image; without a whole chunk 0 nothing changes and false is returned.
  bool Load(const void* image, std::size_t length);

  // Binds the size to an owner's vector (null: the private copy).
  void BindSize(D3DXVECTOR3* size) { m_size = size ? size : &m_ownSize; }
  const D3DXVECTOR3& Size() const { return *m_size; }

  std::uint16_t m_kind = kProjected;
  std::int16_t m_reserved = 0;
  D3DXMATRIX m_matrix;        // M
  D3DXMATRIX m_currentAnim;   // A'
  D3DXMATRIX m_anim;          // A
  D3DXMATRIX m_rotationStep;  // R
  D3DXMATRIX m_scrollStep;    // T
  D3DXVECTOR3* m_size;
  D3DXVECTOR3 m_startAngles{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_stepAngles{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 m_scrollVector{0.0f, 0.0f, 0.0f};
  D3DXVECTOR2 m_offset{0.5f, 0.5f};
  D3DXVECTOR2 m_tiling{1.0f, 1.0f};
  D3DXVECTOR2 m_scroll{0.0f, 0.0f};
  std::int32_t m_rotationFlag = 0;
  std::int32_t m_scrollFlag = 0;
  float m_stepClock = 0.0f;
  CFrame* m_owner = nullptr;

 private:
  D3DXVECTOR3 m_ownSize{2.0f, 2.0f, 2.0f};
  CChunkContainer m_saved;
};

// The shared default entry used wherever a stage's tiling u is 763.0 (built once).
CTextureMapping& SharedDefaultMapping();
