#include "saver/creatures/creature_hooks.h"
#include "saver/creatures/creature_log.h"

#include <ctime>

namespace {

CreatureHooks DefaultHooks() {
  CreatureHooks hooks;
  hooks.report = [](const std::string& text) { qCWarning(lcCreatures, "%s", text.c_str()); };
  hooks.seconds = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
  return hooks;
}

}  // namespace

CreatureHooks& TheCreatureHooks() {
  static CreatureHooks hooks = DefaultHooks();
  return hooks;
}

void ResetCreatureHooks() { TheCreatureHooks() = DefaultHooks(); }
