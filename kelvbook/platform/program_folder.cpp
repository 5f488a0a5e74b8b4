/*
 * Takes the executable's folder from Qt once an application object exists, otherwise from the
 * /proc/self/exe link, and falls back to the working folder if that link cannot be read.
 */
#include "kelvbook/platform/program_folder.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

namespace kelvbook::platform {

std::string program_folder() {
  std::string dir;
  if (QCoreApplication::instance()) dir = QCoreApplication::applicationDirPath().toStdString();
  if (dir.empty()) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    dir = ec ? std::filesystem::current_path().string() : exe.parent_path().string();
  }
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

}  // namespace kelvbook::platform
