// What the tank creatures take from the rest of the program: where they report a model they
// cannot load, and the calendar seconds the clam reseeds the tank's random source with.
// The program keeps the defaults (creature_hooks.cpp), which write to standard error and
// read the system time; tests install their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct CreatureHooks {
  std::function<void(const std::string& text)> report;
  std::function<std::uint32_t()> seconds;
};

CreatureHooks& TheCreatureHooks();
// Puts the default hooks back.
void ResetCreatureHooks();
