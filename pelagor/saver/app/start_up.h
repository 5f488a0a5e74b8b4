// Start-up: the order in which the program saves machine state, refuses to
// run beside another copy, reads its folders and settings, parses the
// switches and takes the editor road or the player road.
#pragma once

#include <string>

#include "saver/app/app_state.h"
#include "saver/app/command_line.h"
#include "saver/app/start_up_host.h"

// The texts start-up shows.
inline constexpr const char* kMessageNoPackFile = "error 008 (2438)";
inline constexpr const char* kMessageNoScrData = "Error:005";
// Another copy of the same user runs (the editor or a saver): the refused copy says so.
inline constexpr const char* kMessageAnotherCopyRuns =
    "Pelagor is already running for this user (the editor or a screen saver): only one copy "
    "runs at a time.";
// A data set of "/installsat" that could not be written into the data folder.
inline constexpr const char* kMessageCannotInstall = "Cant install:%s";
inline constexpr const char* kMessageCannotOverwrite =
    "Pelagor installation program is unable to overwrite file: 'Pelagor 2.scr' located in "
    "Windows folder. This happens when there is an active preview of the screensaver in the "
    "Display Properties dialog. Close all programs including Display Properties dialog and try "
    "to install again. If the problem continues please restart your computer.";

// The largest file that start-up reads whole: a player program with its data pack, or a
// player data file of "/installsat".
inline constexpr std::size_t kMaxPackFileBytes = 1024u * 1024u * 1024u;

// Runs start-up on the command line (the arguments joined, see
// BuildCommandLine). True lets the message loop run.
bool RunStartUp(StartUpHost& host, AppState& state, const std::string& command_line);

// The frame interval from "lfps" and "limit_fps": 0 = no limit, else 1000 / lfps
// with lfps raised to at least 20.
float FrameIntervalFromSettings(int lfps, int limit_fps);

// Opens the data pack at the end of the file (the whole file is kept in the
// state); false, with the pack closed, when the file holds no sound pack.
bool OpenDataPack(AppState& state, std::vector<std::uint8_t> file);

// The installer of "/installsat": copies a player data file and its preview
// movie into the data folder and makes it current.
void InstallDataSet(AppState& state, std::string path);
