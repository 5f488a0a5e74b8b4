/*
 * Connects a scene object to a fish tank: the first render builds the pick box and the tank, and
 * later renders only update the tank. Device calls are passed on to it when it exists.
 */
#include "engine/kinds/aquarium_object.h"

#include "engine/kinds/animated_kind_support.h"
#include "engine/scene/frame.h"

AquariumHooks& TheAquariumHooks() {
  static AquariumHooks hooks;
  return hooks;
}

int CAquariumObject::GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) {
  names = {""};
  tracks.clear();
  return 0;
}

void CAquariumObject::SetNode(CFrame* frame) {
  m_node = frame;
  if (frame) frame->SetCaption("Aquarium ");
}

void CAquariumObject::Build() {
  if (!m_node) return;
  BuildPickBox(m_node, kPickBoxEdge);
  if (!m_tank) {
    m_tank = TheAquariumHooks().make_tank();
    if (m_tank) m_tank->BindToFrame(m_node);
  }
  // Set even when the hook gave no tank, so Render does not ask again until Load clears it.
  m_created = 1;
}

int CAquariumObject::Render(float, int, int, int) {
  if (!m_created) Build();
  if (m_tank) m_tank->Update();
  return 1;
}

void CAquariumObject::Destroy() {
  if (m_tank) m_tank->DestroyFishMeshes();
}

void CAquariumObject::ResetDeviceResources() {
  if (m_tank) m_tank->RestoreFishMeshes();
}

void CAquariumObject::LoseDeviceResources() {
  if (m_tank) m_tank->InvalidateFishMeshes();
}
