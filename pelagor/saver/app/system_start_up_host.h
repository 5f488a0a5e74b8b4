// The program's own start-up host: the real registry, process list, mark
// test and files; the windows of both roads come from the functions the
// program sets.
#pragma once

#include <functional>

#include "saver/app/start_up_host.h"

class SystemStartUpHost : public StartUpHost {
 public:
  std::function<bool()> editor_road;
  std::function<unsigned long(const std::uint8_t*, int)> show_saver;
  // The configuration windows: the settings window when the pack carries a
  // settings movie, else the setup dialog.
  std::function<void(bool has_settings_movie)> run_settings;
  std::function<void(unsigned long parent_window)> run_preview;
  std::function<void()> select_tank_mode;

  std::uint32_t ReadWaveOutVolume() override;
  void SetRegistryKey(const std::string& company) override;
  void MigrateOldSettings() override;
  int OwnProcessId() override;
  std::optional<std::vector<ProcessEntry>> ProcessList() override;
  void InitRuntime(int recent_file_count) override;
  void ParseCommandLine() override {}
  std::string RunningProgramPath() override;
  bool DetectPlayerMode(AppState& state) override;
  bool RunEditorRoad() override;
  void SetRenderWindow(unsigned long window) override { render_window_ = window; }
  void LoadPlayerData() override;
  void SelectTankMode() override;
  void ExtractSaverData(AppState& state) override;
  void ShellInstall(const std::string&) override {}
  unsigned long ShowSaverWindow(const std::uint8_t* scrdata, int size) override;
  void ChangeSaverPassword() override {}
  void RunPreview(unsigned long parent_window) override;

  unsigned long RenderWindow() const { return render_window_; }

 private:
  unsigned long render_window_ = 0;
};

// The mark test of a program file: sets the player-mode and player-build
// flags, and the aquarium flag when the path contains "Aqua".
bool DetectPlayerModeOfFile(const std::string& program_path, AppState& state);
