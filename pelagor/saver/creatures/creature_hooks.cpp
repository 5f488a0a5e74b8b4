/*
 * Keeps one replaceable set of hooks for the whole program. The set is built from the defaults on
 * first use, and a reset assigns fresh defaults to that same object, so references already held
 * stay valid.
 */
#include "saver/creatures/creature_hooks.h"

#include <cstdio>
#include <ctime>

namespace {

CreatureHooks DefaultHooks() {
  CreatureHooks hooks;
  hooks.report = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
  hooks.seconds = [] { return static_cast<std::uint32_t>(std::time(nullptr)); };
  return hooks;
}

}  // namespace

CreatureHooks& TheCreatureHooks() {
  static CreatureHooks hooks = DefaultHooks();
  return hooks;
}

void ResetCreatureHooks() { TheCreatureHooks() = DefaultHooks(); }
