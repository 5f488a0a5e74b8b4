// What start-up asks of the rest of the program: machine state, the process
// list, the mark test and the windows and dialogs of both roads. The program
// wires the real ones (SystemStartUpHost); tests record the calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_list.h"

struct AppState;

class StartUpHost {
 public:
  virtual ~StartUpHost() = default;

  virtual std::uint32_t ReadWaveOutVolume() = 0;
  virtual void SetRegistryKey(const std::string& company) = 0;
  virtual void MigrateOldSettings() = 0;
  virtual int OwnProcessId() = 0;
  // The running processes, or nothing when the list cannot be walked.
  virtual std::optional<std::vector<ProcessEntry>> ProcessList() = 0;
  // Seeds the random generator from the clock, enables the control
  // containers and loads the profile's standard settings (recent files).
  virtual void InitRuntime(int recent_file_count) = 0;
  virtual void ParseCommandLine() = 0;
  virtual std::string RunningProgramPath() = 0;
  // The mark test of the running file; sets the player-mode and player-build
  // flags (and the aquarium flag) in the state when the mark is there.
  virtual bool DetectPlayerMode(AppState& state) = 0;

  // Editor road: the main frame with its render window; false when it cannot be made.
  virtual bool RunEditorRoad() = 0;

  // Player road.
  virtual void SetRenderWindow(unsigned long window) = 0;
  virtual void LoadPlayerData() = 0;
  virtual void SelectTankMode() = 0;
  virtual void ExtractSaverData(AppState& state) = 0;
  virtual void ShellInstall(const std::string& path) = 0;
  // Shows the saver; returns the render window's number.
  virtual unsigned long ShowSaverWindow(const std::uint8_t* scrdata, int size) = 0;
  virtual void ChangeSaverPassword() = 0;
  virtual void RunPreview(unsigned long parent_window) = 0;
};
