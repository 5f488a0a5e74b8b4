/*
 * Points the two XDG variables at folders under a fresh temporary directory on construction, then
 * restores the environment and removes the directory on destruction. The environment belongs to
 * the whole process, so two of these objects must nest rather than overlap.
 */
#include "tests/platform/temp_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

TempEnv::TempEnv() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelagor-test-XXXXXX").string();
  root_ = mkdtemp(pattern.data()) ? pattern : std::string();
  // The flag is separate from the value so that a variable set to an empty string is not unset
  // later.
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) had_config_ = true, old_config_ = v;
  if (const char* v = std::getenv("XDG_DATA_HOME")) had_data_ = true, old_data_ = v;
  std::filesystem::create_directories(root_ + "/config");
  std::filesystem::create_directories(root_ + "/data");
  setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
}

TempEnv::~TempEnv() {
  if (had_config_)
    setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (had_data_)
    setenv("XDG_DATA_HOME", old_data_.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

void TempEnv::WriteFile(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path p = Path(relative);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}
