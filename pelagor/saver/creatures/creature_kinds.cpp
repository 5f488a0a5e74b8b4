/*
 * Turns the shared creature base into three concrete kinds and adds them to the scene's factory.
 * Each kind owns its bone matrices; BindBones points the model's frames at them, and Animate
 * rewrites them in place each frame, so no rebinding is needed between frames. Kupus and Plant
 * move by the scene's world time, the clam by the frame step through its key animator, which calls
 * Refill whenever its keys run out.
 */
#include "saver/creatures/creature_kinds.h"

#include <utility>

#include "saver/creatures/creature_hooks.h"
#include "saver/creatures/creature_motion.h"
#include "render/d3dx/d3dx_matrix.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/scene_hooks.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"
#include "engine/scene/timeline_clock.h"

namespace {

// D3DXMATRIX's default constructor leaves its values unset, and some motions skip matrices (the
// Kupus wave writes 0 to 4 of 7), so each matrix must start as identity.
template <int N>
void Identities(D3DXMATRIX (&m)[N]) {
  for (D3DXMATRIX& matrix : m) D3DXMatrixIdentity(&matrix);
}

float WorldSeconds() { return SceneWorldTime(); }
float FrameDelta() { return TheEngineContext().frame.last_delta; }

}  // namespace

CKupusObject::CKupusObject() : CCreatureObject(kType, "Kupus") { Identities(m_matrices); }

void CKupusObject::BindBones(SkinFrame* root) { BindKupusBones(root, m_matrices, m_bones); }

void CKupusObject::Animate() {
  // A reference to one phase for all Kupus: with three of them animated in a frame, it grows by
  // three frame steps.
  float& phase = KupusPhase();
  phase += FrameDelta();
  KupusMotion(m_bones.variant, g_tankState.mode, m_bones.main[0] != nullptr, WorldSeconds(),
              KupusFrequency(phase), m_matrices);
}

CPlantObject::CPlantObject() : CCreatureObject(kType, "Plant") { Identities(m_matrices); }

void CPlantObject::BindBones(SkinFrame* root) { BindPlantBones(root, m_matrices, m_bones); }

void CPlantObject::Animate() { PlantMotion(WorldSeconds(), m_matrices); }

CClamObject::CClamObject() : CCreatureObject(kType, "Clam") {
  Identities(m_matrices);
  // Must be set before the loop below, whose first step relies on the callback for its keys.
  m_animator.SetCallback(CKeyValueAnimator::kKeysRanOut, [this](int) { Refill(); });
  // The first step draws the keys; the number of steps gives the first opening its phase.
  for (int steps = 0; RandomBelow(10) > static_cast<float>(steps); ++steps) m_animator.Step();
}

void CClamObject::BindBones(SkinFrame* root) { BindClamBones(root, m_matrices, m_bones); }

void CClamObject::Animate() { ClamMotion(m_animator.Evaluate(FrameDelta()), m_matrices); }

void CClamObject::Refill() {
  // Each seed is the time plus an offset drawn from the present random state, so two clams
  // refilled within the same second need not get the same pattern.
  const std::uint32_t now = TheCreatureHooks().seconds();
  for (int i = 0; i < 2; ++i)
    TankSrand(now + static_cast<std::uint32_t>(static_cast<int>(RandomRange(1.0f, 500.0f, 50.0f))));
  struct Key {
    float value, shortest, longest;
  };
  static constexpr Key kPattern[kKeys] = {
      {0.2f, 4.0f, 7.0f},  {0.2f, 6.0f, 20.0f}, {-0.2f, 3.0f, 5.0f},
      {-0.2f, 5.0f, 8.0f}, {0.2f, 7.0f, 12.0f},
  };
  m_animator.ClearKeys();
  for (const Key& key : kPattern) {
    // An open key of 0.2 lands between 0.15 and 0.25, a closed one between -0.25 and -0.15. The
    // five durations together come to between 25 and 52.
    const float value = key.value + RandomRange(-0.05f, 0.05f, 50.0f);
    const float duration = RandomRange(key.shortest, key.longest, 50.0f);
    m_animator.AppendKey(value, duration);
  }
  m_animator.RestartKeys();
}

std::unique_ptr<CSceneObject> CreateCreatureKind(int code) {
  switch (code) {
    case CKupusObject::kType:
      return std::make_unique<CKupusObject>();
    case CPlantObject::kType:
      return std::make_unique<CPlantObject>();
    case CClamObject::kType:
      return std::make_unique<CClamObject>();
    default:
      return nullptr;
  }
}

void RegisterCreatureKinds() {
  SceneEngineHooks& hooks = TheSceneHooks();
  // The earlier factory is moved into the new one, which asks it only for codes that are not
  // creatures. For 112, 113 and 114 the creature wins.
  auto others = std::move(hooks.create_kind);
  hooks.create_kind = [others = std::move(others)](int code) -> std::unique_ptr<CSceneObject> {
    if (std::unique_ptr<CSceneObject> creature = CreateCreatureKind(code)) return creature;
    return others ? others(code) : nullptr;
  };
}
