// A start-up host that records every call in order and answers from fields.
#pragma once

#include <string>
#include <vector>

#include "saver/app/app_state.h"
#include "saver/app/start_up_host.h"

// Replaces the real host in start-up tests. Calls made by start-up become short texts in one list,
// with the argument added where tests compare it, while answers come from public fields set
// beforehand. DetectPlayerMode and ExtractSaverData also write player fields into the caller's
// state. RunningProgramPath answers without an entry, so expected call lists must leave it out.
// The list grows until a test clears it.
class RecordingHost : public StartUpHost {
 public:
  std::vector<std::string> calls;
  // An empty list means no other process runs; nullopt plays a process list that could not be
  // read.
  std::optional<std::vector<ProcessEntry>> processes = std::vector<ProcessEntry>{};
  int pid = 4000;
  bool marked = false;
  bool editor_ok = true;
  std::string program_path;
  unsigned long saver_window = 77;

  std::uint32_t ReadWaveOutVolume() override { return Call("volume"), 0x8000u; }
  void SetRegistryKey(const std::string& c) override { Call("registry_key " + c); }
  void MigrateOldSettings() override { Call("migrate"); }
  int OwnProcessId() override { return Call("own_pid"), pid; }
  std::optional<std::vector<ProcessEntry>> ProcessList() override {
    return Call("process_list"), processes;
  }
  void InitRuntime(int n) override { Call("init_runtime " + std::to_string(n)); }
  void ParseCommandLine() override { Call("parse_command_line"); }
  std::string RunningProgramPath() override { return program_path; }
  // The entry is made whether or not the program is marked, so tests can cut the list at
  // "mark_test".
  bool DetectPlayerMode(AppState& state) override {
    Call("mark_test");
    if (marked) state.player_mode = state.player_build = 1;
    return marked;
  }
  bool RunEditorRoad() override { return Call("editor_road"), editor_ok; }
  void SetRenderWindow(unsigned long w) override { Call("render_window " + std::to_string(w)); }
  void LoadPlayerData() override { Call("load_player_data"); }
  void SelectTankMode() override { Call("select_tank_mode"); }
  void ExtractSaverData(AppState& state) override {
    state.player_mode = 1;
    Call("extract_saver_data");
  }
  void ShellInstall(const std::string&) override { Call("shell_install"); }
  // Keeps only the size of the data: the six bytes "SCENES" give "show_saver 6".
  unsigned long ShowSaverWindow(const std::uint8_t*, int size) override {
    Call("show_saver " + std::to_string(size));
    return saver_window;
  }
  void ChangeSaverPassword() override { Call("change_password"); }
  void RunPreview(unsigned long w) override { Call("preview " + std::to_string(w)); }

 private:
  void Call(const std::string& what) { calls.push_back(what); }
};
