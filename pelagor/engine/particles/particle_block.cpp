// The particle system's stored settings block and its track chunks.
#include <cstring>

#include "engine/particles/particle_system.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

// Turns an emitter's settings into a fixed-size byte block and back, and puts that block and the
// twelve key tracks into a chunk container. The small helpers move the caller's pointer on by the
// size of what they handle, so the order of the calls is the layout itself. WriteBlock and
// ReadBlock must therefore keep the same order and widths. SaveInto and LoadFrom wrap them and
// number the track chunks by TrackAt's index.
void WriteColor(std::uint8_t*& p, const D3DCOLORVALUE& c) {
  WriteColorValue(p, c);
  p += 16;
}
void WriteVec(std::uint8_t*& p, const D3DVECTOR& v) {
  WriteVector(p, v);
  p += 12;
}
void WriteF(std::uint8_t*& p, float f) {
  WriteFloat(p, f);
  p += 4;
}
D3DCOLORVALUE ReadColor(const std::uint8_t*& p) {
  const D3DCOLORVALUE c = ReadColorValue(p);
  p += 16;
  return c;
}
D3DVECTOR ReadVec(const std::uint8_t*& p) {
  const D3DVECTOR v = ReadVector(p);
  p += 12;
  return v;
}
float ReadF(const std::uint8_t*& p) {
  const float f = ReadFloat(p);
  p += 4;
  return f;
}

}  // namespace

// The caller provides room for kBlockSize bytes, as no length is checked here.
void CParticleSystem::WriteBlock(std::uint8_t* out) const {
  std::uint8_t* p = out;
  WriteVec(p, m_previousEmitter);
  WriteVec(p, m_emitter);
  WriteVec(p, m_spare);
  WriteVec(p, m_boxSize);
  WriteF(p, m_startSize);
  WriteF(p, m_middleSize);
  WriteF(p, m_endSize);
  WriteF(p, m_sizeVariability);
  WriteColor(p, m_startColor);
  WriteColor(p, m_middleColor);
  WriteColor(p, m_colorVariability);
  WriteColor(p, m_endColor);
  WriteF(p, m_speed);
  WriteF(p, m_speedVariability);
  WriteF(p, m_lifetime);
  WriteF(p, m_lifetimeVariability);
  WriteF(p, m_spread);
  WriteF(p, m_accumulator);
  WriteInt32(p, m_rate);
  // WriteInt32 leaves p where it is, so the rate's four bytes are stepped over by hand: offset 152
  // becomes 156, where the gravity vectors start.
  p += 4;
  WriteVec(p, m_startGravityVector);
  WriteVec(p, m_endGravityVector);
  WriteVec(p, m_startGravityDirection);
  WriteVec(p, m_endGravityDirection);
  WriteF(p, m_startGravity);
  WriteF(p, m_endGravity);
  WriteF(p, m_gravityVariability);
  WriteF(p, m_wobbleFrequencySpread);
  WriteF(p, m_wobbleAmplitudeSpread);
  // The reserved field: nothing of this process belongs in a file.
  WriteInt32(p, 0);
}

bool CParticleSystem::ReadBlock(const std::uint8_t* data, std::size_t size) {
  // The size must match exactly. A refused block leaves every setting as it was, because the test
  // comes before the first assignment.
  if (!data || size != static_cast<std::size_t>(kBlockSize)) return false;
  const std::uint8_t* p = data;
  m_previousEmitter = ReadVec(p);
  m_emitter = ReadVec(p);
  m_spare = ReadVec(p);
  m_boxSize = ReadVec(p);
  m_startSize = ReadF(p);
  m_middleSize = ReadF(p);
  m_endSize = ReadF(p);
  m_sizeVariability = ReadF(p);
  m_startColor = ReadColor(p);
  m_middleColor = ReadColor(p);
  m_colorVariability = ReadColor(p);
  m_endColor = ReadColor(p);
  m_speed = ReadF(p);
  m_speedVariability = ReadF(p);
  m_lifetime = ReadF(p);
  m_lifetimeVariability = ReadF(p);
  m_spread = ReadF(p);
  m_accumulator = ReadF(p);
  m_rate = ReadInt32(p);
  p += 4;
  m_startGravityVector = ReadVec(p);
  m_endGravityVector = ReadVec(p);
  m_startGravityDirection = ReadVec(p);
  m_endGravityDirection = ReadVec(p);
  m_startGravity = ReadF(p);
  m_endGravity = ReadF(p);
  m_gravityVariability = ReadF(p);
  m_wobbleFrequencySpread = ReadF(p);
  m_wobbleAmplitudeSpread = ReadF(p);
  // The reserved field at 224 is not read back.
  return true;
}

void CParticleSystem::SaveInto(CChunkContainer& image) {
  std::uint8_t block[kBlockSize];
  WriteBlock(block);
  image.SetChunk(kBlockChunk, block, kBlockSize);
  for (int i = 0; i < kTrackCount; ++i) {
    int size = 0;
    // A track that gives no bytes gets no chunk, and LoadFrom takes a missing chunk as nothing to
    // load.
    const std::uint8_t* track = TrackAt(i)->Save(&size);
    if (track && size > 0) image.SetChunk(kFirstTrackChunk + i, track, size);
  }
}

void CParticleSystem::LoadFrom(const CChunkContainer& image) {
  int size = 0;
  if (const std::uint8_t* block = image.GetChunk(kBlockChunk, &size))
    ReadBlock(block, static_cast<std::size_t>(size));
  for (int i = 0; i < kTrackCount; ++i) {
    int trackSize = 0;
    const std::uint8_t* track = image.GetChunk(kFirstTrackChunk + i, &trackSize);
    // The track keeps the keys it had when the image has no chunk for it.
    if (!track) continue;
    CKeyTrack* t = TrackAt(i);
    if (t->Load(track, static_cast<std::size_t>(trackSize))) t->InvalidateTime();
  }
  // The next step takes the loaded keys, whatever the scene time.
  lastSceneTime_ = -1.0f;
}
