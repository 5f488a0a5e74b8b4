/*
 * Simulates a fixed pool of particles and holds the emitter's keyed settings. Step drives it: it
 * evaluates the tracks when the scene time has changed, finds the emitter's place and rotation,
 * ages the live particles, then fills free slots through Emit. A particle gets its rates of change
 * at birth, so later changes of the settings touch only particles born afterwards. The accessors
 * at the end read or set a setting, and those with a track also record a key at the current scene
 * time. An age of -1 marks a free slot throughout.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/storage/animation_recording.h"
#include "render/d3dx/d3dx_math.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "platform/crt_rand.h"

namespace {

constexpr float kGravityScale = 9.8f;
constexpr float kGravityLimit = 49.0f;
constexpr float kDegreesToRadians = 0.01745328f;

// A fresh random value in [-1, 1].
float R() {
  // The difference of two draws gathers around 0, so small deviations are more frequent than large
  // ones.
  const int a = crt::rand();
  const int b = crt::rand();
  return static_cast<float>(a - b) / 32767.0f;
}

// A NaN passes through unchanged, since both comparisons are false.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Integer part of a value, saturated to the int range (NaN gives 0): stored blocks and
// track keys can hold any float.
int TruncToInt(double v) {
  if (!(v == v)) return 0;
  // The limits are tested before the cast, because converting a double outside the int range is
  // undefined behaviour.
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

D3DVECTOR Scaled(const D3DVECTOR& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace

// One wobble cycle in 255 steps: 255 x 0.024627453 is about 6.28, a full turn, so an index taken
// modulo 255 runs on smoothly. The table is filled at the first call.
const std::array<float, 255>& ParticleSineTable() {
  static const std::array<float, 255> table = [] {
    std::array<float, 255> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = std::sin(static_cast<float>(i) * 0.024627453f);
    return t;
  }();
  return table;
}

float ParticleHeightLimit(int tankMode) {
  if (tankMode == 1 || tankMode == 3) return 42.0f;
  if (tankMode == 5) return 65.0f;
  return 55.0f;
}

CParticleSystem::CParticleSystem() {
  for (CParticle& p : particles_) p.age = -1.0f;
  // The gravity vectors are derived from direction and strength, so they are computed once here to
  // agree with the initial values.
  RecomputeGravity();
}

CParticleSystem::~CParticleSystem() { ReleaseDeviceResources(); }

void CParticleSystem::KillAll() {
  for (CParticle& p : particles_) p.age = -1.0f;
}

// Keys per second of scene time, used both for recording and for evaluating; 6 stands in until an
// owner is set.
float CParticleSystem::KeyRate() const { return owner_ ? owner_->m_transform.m_rate : 6.0f; }

D3DVECTOR CParticleSystem::OwnerScale() const {
  if (!owner_) return {1.0f, 1.0f, 1.0f};
  const D3DXVECTOR3& s = owner_->m_transform.m_scale;
  return {s.x, s.y, s.z};
}

void CParticleSystem::Record(CKeyTrack& track, const void* payload) {
  track.RecordKey(payload, TheEngineContext().frame.time, KeyRate());
}

// Overwrites both vectors, including values that EvaluateTracks took from the gravity tracks.
void CParticleSystem::RecomputeGravity() {
  m_startGravityVector = Scaled(m_startGravityDirection, m_startGravity);
  m_endGravityVector = Scaled(m_endGravityDirection, m_endGravity);
}

// ---- Step -------------------------------------------------------------------------------

void CParticleSystem::EvaluateTracks() {
  // Tracks are addressed in key units: at 2 s and a rate of 6 the key time is 12. A track without
  // keys leaves its setting alone, so unkeyed settings keep their set or loaded values.
  const float keyTime = TheEngineContext().frame.time * KeyRate();
  const D3DCOLORVALUE& middle = m_middleColorTrack.Evaluate(keyTime);
  if (m_middleColorTrack.HasKey()) m_middleColor = middle;
  const D3DCOLORVALUE& start = m_startColorTrack.Evaluate(keyTime);
  if (m_startColorTrack.HasKey()) m_startColor = start;
  const D3DCOLORVALUE& end = m_endColorTrack.Evaluate(keyTime);
  if (m_endColorTrack.HasKey()) m_endColor = end;
  auto linear = [keyTime](CFloatTrack& track, float& field) {
    const float v = track.EvaluateLinear(keyTime);
    if (track.HasKey()) field = v;
  };
  linear(m_speedTrack, m_speed);
  linear(m_spreadTrack, m_spread);
  const float rate = m_rateTrack.EvaluateLinear(keyTime);
  // Rate keys hold hundredths, as EmissionRate records them: a key of 2550 gives 25.5 and a rate
  // of 25.
  if (m_rateTrack.HasKey()) m_rate = TruncToInt(static_cast<double>(rate) * 0.01);
  linear(m_lifetimeTrack, m_lifetime);
  linear(m_middleSizeTrack, m_middleSize);
  linear(m_startSizeTrack, m_startSize);
  linear(m_endSizeTrack, m_endSize);
  const D3DVECTOR& g0 = m_startGravityTrack.Evaluate(keyTime);
  // The keys hold the finished vector, so direction and strength do not follow the animation.
  if (m_startGravityTrack.HasKey()) m_startGravityVector = g0;
  const D3DVECTOR& g1 = m_endGravityTrack.Evaluate(keyTime);
  if (m_endGravityTrack.HasKey()) m_endGravityVector = g1;
}

// Advances one live particle by dt, or frees its slot when this step would reach the end of its
// life or it already stands above the height limit. Position moves by the old velocity and
// velocity by the old gravity, because each is updated only after it has been used.
void CParticleSystem::UpdateParticle(CParticle& p, float dt, float heightLimit) {
  if (p.age + dt >= p.lifetime || p.position.y > heightLimit) {
    p.age = -1.0f;
    return;
  }
  p.age += dt;
  p.previous = p.position;
  p.position.x += dt * p.velocity.x;
  p.position.y += dt * p.velocity.y;
  p.position.z += dt * p.velocity.z;
  p.velocity.x += dt * p.gravity.x * kGravityScale;
  // The sign is turned for y only, so a positive y gravity pulls the particle down.
  p.velocity.y += dt * p.gravity.y * -kGravityScale;
  p.velocity.z += dt * p.gravity.z * kGravityScale;
  // Tested with the age already advanced: with a lifetime of 2 s, an age of 0.9 still uses the
  // first rates and an age of 1.0 the second.
  const bool firstHalf = p.lifetime * 0.5f > p.age;
  const D3DCOLORVALUE& cr = firstHalf ? p.colorRateFirst : p.colorRateSecond;
  p.color.r += dt * cr.r;
  p.color.g += dt * cr.g;
  p.color.b += dt * cr.b;
  p.color.a += dt * cr.a;
  p.size += dt * (firstHalf ? p.sizeRateFirst : p.sizeRateSecond);
  p.gravity.x += dt * p.gravityRate.x;
  p.gravity.y += dt * p.gravityRate.y;
  p.gravity.z += dt * p.gravityRate.z;
}

void CParticleSystem::Emit(CParticle& p, const D3DMATRIX& rotation) {
  p.age = 0.0f;
  // The lower limit keeps the divisions by life and half below from dividing by zero.
  const float life = Clamp(m_lifetime, 0.01f, 10.0f);
  p.lifetime = life;
  const float half = life / 2.0f;

  // The red variability serves all three colour channels, but each channel draws its own random
  // value, so the hue can shift as well as the brightness.
  const float variability[4] = {m_colorVariability.r, m_colorVariability.r, m_colorVariability.r,
                                m_colorVariability.a};
  const float start[4] = {m_startColor.r, m_startColor.g, m_startColor.b, m_startColor.a};
  float c[4];
  for (int i = 0; i < 4; ++i) c[i] = Clamp(start[i] + R() * variability[i], 0.0f, 1.0f);
  p.color = {c[0], c[1], c[2], c[3]};
  // The rates start from the clamped random colour, so every particle heads for the same middle
  // colour at half life: from 0.2 to 1.0 with a life of 2 s is 0.8 per second.
  p.colorRateFirst = {(m_middleColor.r - c[0]) / half, (m_middleColor.g - c[1]) / half,
                      (m_middleColor.b - c[2]) / half, (m_middleColor.a - c[3]) / half};
  p.colorRateSecond = {
      (m_endColor.r - m_middleColor.r) / half, (m_endColor.g - m_middleColor.g) / half,
      (m_endColor.b - m_middleColor.b) / half, (m_endColor.a - m_middleColor.a) / half};

  // One particular end size acts as a switch: the size then stays constant for life, and the start
  // size and its variability are overwritten in the emitter's settings, giving sizes from 0 to
  // 0.4.
  const bool constantSize = m_endSize == kConstantSizeEnd;
  if (constantSize) {
    m_startSize = 0.2f;
    m_sizeVariability = 0.2f;
  }
  const float s = Clamp(m_startSize + R() * m_sizeVariability, 0.0f, 4.0f);
  p.size = s;
  p.sizeRateFirst = constantSize ? 0.0f : (m_middleSize - s) / half;
  p.sizeRateSecond = constantSize ? 0.0f : (m_endSize - m_middleSize) / half;

  // One random offset is shared by the three axes.
  const float h = R() * m_gravityVariability * kGravityScale;
  const D3DVECTOR g = Scaled(m_startGravityVector, kGravityScale);
  p.gravity = {Clamp(g.x + h, -kGravityLimit, kGravityLimit),
               Clamp(g.y + h, -kGravityLimit, kGravityLimit),
               Clamp(g.z + h, -kGravityLimit, kGravityLimit)};
  const D3DVECTOR ge = Scaled(m_endGravityVector, kGravityScale);
  // Spread over the whole life, not half of it: from 9.8 to 0 in 2 s is -4.9 per second.
  p.gravityRate = {(ge.x - p.gravity.x) / life, (ge.y - p.gravity.y) / life,
                   (ge.z - p.gravity.z) / life};

  // All zeros are taken as no earlier position, so the birth place is not drawn out along a line
  // from the world origin.
  if (m_previousEmitter.x == 0.0f && m_previousEmitter.y == 0.0f && m_previousEmitter.z == 0.0f)
    m_previousEmitter = m_emitter;
  const float t = R();
  p.position = {m_previousEmitter.x + t * (m_emitter.x - m_previousEmitter.x),
                m_previousEmitter.y + t * (m_emitter.y - m_previousEmitter.y),
                m_previousEmitter.z + t * (m_emitter.z - m_previousEmitter.z)};
  // The box is centred on the emitter: each axis adds box size x r, r in [-1, 1].
  p.position.x += m_boxSize.x * R();
  p.position.y += m_boxSize.y * R();
  p.position.z += m_boxSize.z * R();
  p.previous = m_emitter;

  // The launch direction lies in a cone around the local y axis: a spread of 30 keeps theta within
  // about 0.52 radians, and theta 0 gives straight along y.
  const float theta = R() * m_spread * kDegreesToRadians;
  const float phi = R() * 6.283f;
  float e = 1.0f;
  float m = 1.0f;
  if (constantSize) {
    // Here k is the size deviation in [-1, 1]. At k = 1, the largest size, e is 0 and m is 1.89,
    // so the particle leaves straight along the axis and fast; at k = 0 they are 2 and 1.19, a
    // wider and slower launch. The test avoids a division by zero.
    const float k = m_sizeVariability != 0.0f ? (s - m_startSize) / m_sizeVariability : 0.0f;
    e = 2.0f * (1.0f - k) * (1.0f - k);
    m = (k + 1.7f) * 0.7f;
  }
  const D3DVECTOR scale = OwnerScale();
  const D3DXVECTOR3 local(m * std::cos(e * phi) * std::sin(e * theta) * scale.x,
                          m * std::cos(e * theta) * scale.y,
                          m * std::sin(e * theta) * std::sin(e * phi) * scale.z);
  D3DXVECTOR3 v;
  const D3DXMATRIX w(rotation);
  // Transformed as a normal, so only the upper 3 x 3 part of the matrix acts on the direction.
  D3DXVec3TransformNormal(&v, &local, &w);

  const float speed = Clamp(m_speed + R() * m_speedVariability, 0.0f, 250.0f);
  p.velocity = {speed * v.x, speed * v.y, speed * v.z};

  if (m_wobbleFrequencySpread > 0.0f) {
    // The frequency varies around 3. Render applies the wobble only to a frequency above 0, so a
    // spread over 3 leaves some particles without it.
    p.wobbleFrequency = R() * m_wobbleFrequencySpread + 3.0f;
    p.wobbleAmplitude = R() * m_wobbleAmplitudeSpread;
  } else {
    p.wobbleFrequency = 0.0f;
    p.wobbleAmplitude = 0.0f;
  }
  p.owner = this;
}

void CParticleSystem::Step(float dt) {
  EngineContext& context = TheEngineContext();
  // Several steps at one scene time evaluate the tracks once, which spares the pre-run most of
  // that work.
  if (context.frame.time != lastSceneTime_) {
    lastSceneTime_ = context.frame.time;
    EvaluateTracks();
  }

  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  if (context.device) {
    // With a device, the emitter's place comes from the current world transform, so the frame's
    // matrix must be set before Step is called.
    context.device->GetTransform(D3DTS_WORLD, &world);
  } else if (owner_) {
    world = owner_->m_combined;
  }
  // The translation is saved before it is cleared; what remains is passed to Emit as the launch
  // rotation.
  const D3DVECTOR e{world._41, world._42, world._43};
  world._41 = world._42 = world._43 = 0.0f;

  const int tankMode = context.hooks.tank_mode();
  if (!m_holdEmitterPosition) m_emitter = tankMode == 5 ? D3DVECTOR{0.0f, 0.0f, 0.0f} : e;

  const float limit = ParticleHeightLimit(tankMode);
  m_liveCount = 0;
  for (CParticle& p : particles_) {
    if (!p.Alive()) continue;
    UpdateParticle(p, dt, limit);
    // Counts the survivors of this step; particles born below are first counted in the next one.
    if (p.Alive()) ++m_liveCount;
  }

  // Fractions of a particle carry over between steps: a rate of 25 with dt 0.02 adds 0.6, so the
  // first step bears none and the second reaches 1.2, bears one and keeps 0.2.
  m_accumulator = static_cast<float>(static_cast<double>(m_accumulator) +
                                     static_cast<double>(static_cast<float>(m_rate) * dt) * 1.2);
  const int n = TruncToInt(m_accumulator);
  if (!m_holdEmission) {
    // The whole number is taken off even if the pool has too few free slots, so births that find
    // no room are dropped rather than saved up.
    m_accumulator = static_cast<float>(static_cast<double>(m_accumulator) - n);
    int born = 0;
    for (CParticle& p : particles_) {
      if (born >= n) break;
      if (p.Alive()) continue;
      Emit(p, world);
      ++born;
    }
  }
  // Must follow the births, because Emit places particles using the emitter's position from the
  // step before.
  m_previousEmitter = m_emitter;
}

// ---- Accessors ----------------------------------------------------------------------------

namespace {

// Sets a float field unless the value is the read marker; true when it changed.
bool SetField(float& field, float value) {
  if (value == CParticleSystem::kReadOnly) return false;
  const bool changed = field != value;
  field = value;
  return changed;
}

}  // namespace

// Passing kReadOnly only reads. A new value is stored and keyed at the current scene time, while
// an equal one adds no key. The other keyed float accessors follow the same pattern.
float CParticleSystem::Speed(float value) {
  if (SetField(m_speed, value))
    m_speedTrack.RecordValue(m_speed, TheEngineContext().frame.time, KeyRate());
  return m_speed;
}

float CParticleSystem::Spread(float value) {
  if (SetField(m_spread, value))
    m_spreadTrack.RecordValue(m_spread, TheEngineContext().frame.time, KeyRate());
  return m_spread;
}

int CParticleSystem::EmissionRate(float value) {
  if (value == kReadOnly) return m_rate;
  const int hundredths = TruncToInt(value * 100.0f);
  // The comparison is made in hundredths, and in 64 bits so that the product cannot overflow. A
  // value of 25.5 stores a rate of 25 but records 2550, so the fraction survives in the key.
  const bool changed = static_cast<long long>(m_rate) * 100 != hundredths;
  m_rate = TruncToInt(value);
  if (changed) m_rateTrack.RecordValue(value * 100.0f, TheEngineContext().frame.time, KeyRate());
  return m_rate;
}

float CParticleSystem::StartSize(float value) {
  if (SetField(m_startSize, value))
    m_startSizeTrack.RecordValue(m_startSize, TheEngineContext().frame.time, KeyRate());
  return m_startSize;
}

float CParticleSystem::MiddleSize(float value) {
  if (SetField(m_middleSize, value))
    m_middleSizeTrack.RecordValue(m_middleSize, TheEngineContext().frame.time, KeyRate());
  return m_middleSize;
}

float CParticleSystem::EndSize(float value) {
  if (SetField(m_endSize, value))
    m_endSizeTrack.RecordValue(m_endSize, TheEngineContext().frame.time, KeyRate());
  return m_endSize;
}

float CParticleSystem::Lifetime(float value) {
  if (SetField(m_lifetime, value))
    m_lifetimeTrack.RecordValue(m_lifetime, TheEngineContext().frame.time, KeyRate());
  return m_lifetime;
}

float CParticleSystem::StartGravity(float value) {
  if (SetField(m_startGravity, value)) {
    // The vector must be recomputed before it is recorded, as the key holds direction times
    // strength and not the strength alone.
    RecomputeGravity();
    Record(m_startGravityTrack, &m_startGravityVector);
  }
  return m_startGravity;
}

float CParticleSystem::EndGravity(float value) {
  if (SetField(m_endGravity, value)) {
    RecomputeGravity();
    Record(m_endGravityTrack, &m_endGravityVector);
  }
  return m_endGravity;
}

// A null pointer only reads. Any other call records a key, even if the direction is unchanged; the
// colour accessors below work the same way.
const D3DVECTOR& CParticleSystem::StartGravityDirection(const float* xyz) {
  if (xyz) {
    m_startGravityDirection = {xyz[0], xyz[1], xyz[2]};
    RecomputeGravity();
    Record(m_startGravityTrack, &m_startGravityVector);
  }
  return m_startGravityDirection;
}

const D3DVECTOR& CParticleSystem::EndGravityDirection(const float* xyz) {
  if (xyz) {
    m_endGravityDirection = {xyz[0], xyz[1], xyz[2]};
    RecomputeGravity();
    Record(m_endGravityTrack, &m_endGravityVector);
  }
  return m_endGravityDirection;
}

const D3DCOLORVALUE& CParticleSystem::StartColor(const float* rgba) {
  if (rgba) {
    m_startColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
    Record(m_startColorTrack, &m_startColor);
  }
  return m_startColor;
}

const D3DCOLORVALUE& CParticleSystem::MiddleColor(const float* rgba) {
  if (rgba) {
    m_middleColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
    Record(m_middleColorTrack, &m_middleColor);
  }
  return m_middleColor;
}

const D3DCOLORVALUE& CParticleSystem::EndColor(const float* rgba) {
  if (rgba) {
    m_endColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
    Record(m_endColorTrack, &m_endColor);
  }
  return m_endColor;
}

// The variabilities have no tracks, so setting them records no key.
float CParticleSystem::SpeedVariability(float value) {
  SetField(m_speedVariability, value);
  return m_speedVariability;
}

float CParticleSystem::SizeVariability(float value) {
  SetField(m_sizeVariability, value);
  return m_sizeVariability;
}

float CParticleSystem::LifetimeVariability(float value) {
  SetField(m_lifetimeVariability, value);
  return m_lifetimeVariability;
}

float CParticleSystem::GravityVariability(float value) {
  SetField(m_gravityVariability, value);
  return m_gravityVariability;
}

// Sets red, green and blue together and leaves alpha to AlphaVariability, so red can stand for all
// three when read.
float CParticleSystem::ColorVariability(float value) {
  if (value != kReadOnly)
    m_colorVariability.r = m_colorVariability.g = m_colorVariability.b = value;
  return m_colorVariability.r;
}

float CParticleSystem::AlphaVariability(float value) {
  SetField(m_colorVariability.a, value);
  return m_colorVariability.a;
}

// Entry point for colours set by kind number; it goes through the accessors so that a key is
// recorded too. Unknown kinds are ignored.
void CParticleSystem::ApplyColor(int kind, const D3DCOLORVALUE& color) {
  const float c[4] = {color.r, color.g, color.b, color.a};
  switch (kind) {
    case kStartColor:
      StartColor(c);
      break;
    case kMiddleColor:
      MiddleColor(c);
      break;
    case kEndColor:
      EndColor(c);
      break;
    default:
      break;
  }
}

// The order here decides which chunk each track is stored in, so moving or inserting an entry
// would make saved images load into the wrong tracks. An index out of range gives null.
CKeyTrack* CParticleSystem::TrackAt(int index) {
  CKeyTrack* tracks[kTrackCount] = {&m_middleColorTrack, &m_startColorTrack,   &m_endColorTrack,
                                    &m_speedTrack,       &m_spreadTrack,       &m_rateTrack,
                                    &m_lifetimeTrack,    &m_middleSizeTrack,   &m_startSizeTrack,
                                    &m_endSizeTrack,     &m_startGravityTrack, &m_endGravityTrack};
  if (index < 0 || index >= kTrackCount) return nullptr;
  return tracks[index];
}
