// A private temporary folder for one test, with XDG_CONFIG_HOME and
// XDG_DATA_HOME pointed inside it; removed with everything in it afterwards.
#pragma once

#include <string>

class TempEnv {
 public:
  TempEnv();
  ~TempEnv();
  TempEnv(const TempEnv&) = delete;
  TempEnv& operator=(const TempEnv&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void WriteFile(const std::string& relative, const std::string& bytes) const;

 private:
  std::string root_;
  std::string old_config_, old_data_;
  bool had_config_ = false, had_data_ = false;
};
