// The player's road into its pack and data files.
#pragma once

#include <cstddef>
#include <cstdint>

class CProject;

// Starts the player on the pack's "scrdata" image: a new project, the pack opened, the chosen
// data file (or the pack's own project) loaded, the clock at 0 running forward and the user's
// music started when one is chosen.
void StartPlayer(CProject& project, const std::uint8_t* scrdata, std::size_t length);

// Reads the descriptive fields of the chosen data file (or of the pack's own project when
// there is no data file) into the project, for the settings windows.
void LoadPlayerData(CProject& project);
