// CParticleSystem: the emitter behind the particle object (kind 103).
//
// A fixed pool of 1000 particles born at the emitter's place; they fly with a speed, a
// spread and gravity, change colour and size over their life and die at its end or above
// the tank's height limit. Twelve key-frame tracks steer the parameters over the scene's
// timeline, and every keyed setter records a key while "Record Animation" is on. Each live
// particle is drawn as a camera-facing quad.
//
// Random values r = (rand() - rand()) / 32767 in [-1, 1] come from the program's C runtime
// generator, in a fixed order per new particle: colour red, green, blue, alpha; size;
// gravity; the place between the previous and the current emitter position; the box
// offset x, y, z; theta; phi; speed; and, with a wobble, frequency and amplitude.
//
// Stored settings block (chunk 0 of the particle object's image, 228 bytes, little-endian):
//     0 previous emitter position     12 current emitter position    24 three spare floats
//    36 emitter box size              48 start, middle, end size, size variability
//    64 start colour                  80 middle colour               96 colour variability
//   112 end colour                   128 speed, speed variability, lifetime, lifetime
//                                        variability, spread (degrees)
//   148 emission accumulator (float) 152 emission rate (int32)
//   156 start gravity vector         168 end gravity vector
//   180 start gravity direction      192 end gravity direction
//   204 start strength, end strength, gravity variability
//   216 wobble frequency spread      220 wobble amplitude spread
//   224 a reserved field, always written 0 and ignored when read
// Chunks 10 ... 21 hold the saved tracks: middle colour, start colour, end colour, speed,
// spread, emission rate, lifetime, middle size, start size, end size, start gravity vector,
// end gravity vector.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/storage/chunk_container.h"
#include "engine/storage/color_target.h"
#include "render/device/d3d8.h"
#include "engine/particles/particle.h"
#include "engine/storage/value_tracks.h"

class CFrame;

class CParticleSystem : public CColorTarget {
 public:
  static constexpr int kPoolSize = 1000;
  static constexpr int kBlockSize = 228;
  static constexpr int kBlockChunk = 0;
  static constexpr int kFirstTrackChunk = 10;
  static constexpr int kTrackCount = 12;
  static constexpr float kReadOnly = 1234.0f;  // passed to an accessor: only read
  static constexpr float kConstantSizeEnd = 4.0f;
  // Quad vertices of the draw: position, two colours (emissive/ambient and diffuse), one
  // texture coordinate.
  static constexpr DWORD kVertexFormat =
      D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
  static constexpr UINT kVertexSize = 28;
  static constexpr UINT kVerticesPerQuad = 6;

  // Colour kinds of SetColor.
  static constexpr int kStartColor = 1;
  static constexpr int kMiddleColor = 2;
  static constexpr int kEndColor = 3;

  CParticleSystem();
  ~CParticleSystem() override;
  CParticleSystem(const CParticleSystem&) = delete;
  CParticleSystem& operator=(const CParticleSystem&) = delete;

  // The frame that carries the emitter: its transform's rate is the key rate, its scale
  // stretches the emission directions. Without one, rate 6 and scale 1.
  void SetOwner(CFrame* owner) { owner_ = owner; }
  CFrame* Owner() const { return owner_; }

  // One simulation step of dt seconds (reads the device's world matrix as the emitter's
  // place, the scene time of the engine context for the tracks).
  void Step(float dt);
  // Draws every live particle as a quad facing the current camera.
  void Render(IDirect3DDevice8* device);
  // Every particle dies; the parameters stay.
  void KillAll();
  // Lets go of the device's vertex buffer (made again by the next Render).
  void ReleaseDeviceResources();

  // Accessors: each takes a new value and returns the current one; kReadOnly (or a null
  // pointer) sets nothing. The keyed ones record a key while recording is on.
  float Speed(float value);
  float Spread(float value);
  int EmissionRate(float value);
  float StartSize(float value);
  float MiddleSize(float value);
  float EndSize(float value);
  float Lifetime(float value);
  float StartGravity(float value);
  float EndGravity(float value);
  const D3DVECTOR& StartGravityDirection(const float* xyz);
  const D3DVECTOR& EndGravityDirection(const float* xyz);
  const D3DCOLORVALUE& StartColor(const float* rgba);
  const D3DCOLORVALUE& MiddleColor(const float* rgba);
  const D3DCOLORVALUE& EndColor(const float* rgba);
  float SpeedVariability(float value);
  float SizeVariability(float value);
  float LifetimeVariability(float value);
  float GravityVariability(float value);
  float ColorVariability(float value);
  float AlphaVariability(float value);

  // The settings block and the twelve tracks into a container (chunks 0, 10 ... 21).
  void SaveInto(CChunkContainer& image);
  // Reads them back: a chunk that is missing, or a block of another size, leaves its part
  // unchanged.
  void LoadFrom(const CChunkContainer& image);
  // The 228-byte block alone; ReadBlock returns false and changes nothing for a block of
  // another size.
  void WriteBlock(std::uint8_t* out) const;
  bool ReadBlock(const std::uint8_t* data, std::size_t size);

  // The tracks in their stored order (chunk 10 + index).
  CKeyTrack* TrackAt(int index);

  const CParticle& Particle(int i) const { return particles_[static_cast<std::size_t>(i)]; }
  CParticle& Particle(int i) { return particles_[static_cast<std::size_t>(i)]; }

  // Fields, in the stored order from the previous emitter position on.
  std::int32_t m_liveCount = 0;
  std::uint8_t m_holdEmitterPosition = 0;
  std::uint8_t m_holdEmission = 0;
  D3DVECTOR m_previousEmitter{0.0f, 0.0f, 0.0f};
  D3DVECTOR m_emitter{0.0f, 0.0f, 0.0f};
  D3DVECTOR m_spare{0.0f, 0.0f, 0.0f};
  D3DVECTOR m_boxSize{0.0f, 0.0f, 0.0f};
  float m_startSize = 0.1f;
  float m_middleSize = 0.1f;
  float m_endSize = 0.1f;
  float m_sizeVariability = 0.0f;
  D3DCOLORVALUE m_startColor{1.0f, 0.5f, 0.0f, 1.0f};
  D3DCOLORVALUE m_middleColor{1.0f, 0.5f, 0.0f, 1.0f};
  D3DCOLORVALUE m_colorVariability{0.0f, 0.0f, 0.0f, 0.0f};
  D3DCOLORVALUE m_endColor{1.0f, 0.5f, 0.0f, 1.0f};
  float m_speed = 20.0f;
  float m_speedVariability = 0.0f;
  float m_lifetime = 0.5f;
  float m_lifetimeVariability = 0.0f;
  float m_spread = 0.01f;
  float m_accumulator = 0.0f;
  std::int32_t m_rate = 150;
  D3DVECTOR m_startGravityVector{0.0f, 0.0f, 0.0f};
  D3DVECTOR m_endGravityVector{0.0f, 0.0f, 0.0f};
  D3DVECTOR m_startGravityDirection{0.0f, 1.0f, 0.0f};
  D3DVECTOR m_endGravityDirection{0.0f, 1.0f, 0.0f};
  float m_startGravity = 0.0f;
  float m_endGravity = 0.0f;
  float m_gravityVariability = 0.0f;
  float m_wobbleFrequencySpread = 0.0f;
  float m_wobbleAmplitudeSpread = 0.0f;

  CColorTrack m_middleColorTrack;
  CColorTrack m_startColorTrack;
  CColorTrack m_endColorTrack;
  CFloatTrack m_speedTrack;
  CFloatTrack m_spreadTrack;
  CFloatTrack m_rateTrack;  // payload: rate x 100
  CFloatTrack m_lifetimeTrack;
  CFloatTrack m_middleSizeTrack;
  CFloatTrack m_startSizeTrack;
  CFloatTrack m_endSizeTrack;
  CVectorTrack m_startGravityTrack;
  CVectorTrack m_endGravityTrack;

 protected:
  void ApplyColor(int kind, const D3DCOLORVALUE& color) override;

 private:
  void EvaluateTracks();
  void UpdateParticle(CParticle& p, float dt, float heightLimit);
  void Emit(CParticle& p, const D3DMATRIX& rotation);
  void RecomputeGravity();
  float KeyRate() const;
  D3DVECTOR OwnerScale() const;
  // Records a key on the track at the current scene time (when recording is on).
  void Record(CKeyTrack& track, const void* payload);
  bool MakeVertexBuffer(IDirect3DDevice8* device);

  std::array<CParticle, kPoolSize> particles_{};
  CFrame* owner_ = nullptr;
  float lastSceneTime_ = -1.0f;
  IDirect3DDevice8* bufferDevice_ = nullptr;
  IDirect3DVertexBuffer8* buffer_ = nullptr;
};

// The sine table of the wobble: 255 entries, entry i = sin(i x 0.024627453).
const std::array<float, 255>& ParticleSineTable();

// Height above which a particle dies, by tank mode: 42 in modes 1 and 3, 65 in mode 5, else 55.
float ParticleHeightLimit(int tankMode);
