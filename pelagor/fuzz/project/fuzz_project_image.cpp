// Project images (P3) from hostile bytes. The first byte chooses the add flag (odd adds the
// scenes to those already there); the rest is the image. Scene paths resolve only when they
// name "reef.X2" (or the prepared file itself): that scene file is made once in a private
// folder. A project that was read is written, read and written again: the two images must be
// the same bytes, and the current scene must always be one of the table's.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"

namespace {

std::string& PreparedFolder() {
  static std::string folder;
  return folder;
}

std::string PrepareScene() {
  std::string pattern = (std::filesystem::temp_directory_path() / "project-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  PreparedFolder() = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(PreparedFolder(), ec);
  });
  const std::string path = pattern + "/reef.X2";
  CScene scene;
  scene.NewScene();
  if (scene_file::SaveToFile(scene, path.c_str()) != 1) std::abort();
  TheCurrentScene() = nullptr;
  return path;
}

CProject& Setup() {
  static CProject* project = [] {
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    static const std::string scene = PrepareScene();
    TheProjectHooks().resolve_file = [](const std::string& path) -> std::optional<std::string> {
      if (path == "reef.X2" || path == scene) return scene;
      return std::nullopt;
    };
    // As in the editor, the project has a current scene before any image is read: an image
    // that reads as nothing keeps it.
    TheProject().CreateInitialScene();
    return &TheProject();
  }();
  return *project;
}

void CheckCurrent(const CProject& project) {
  if (project.SlotOf(TheCurrentScene()) < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CProject& project = Setup();
  project.NewProject();
  const int add = data[0] & 1;
  const int last = project.ReadImage(data + 1, size - 1, add);
  CheckCurrent(project);
  if (last >= 0 && !project.Scene(last)) std::abort();
  project.Seek(project.m_time + 3.7f);
  CheckCurrent(project);
  const std::vector<std::uint8_t> first = project.WriteImage();
  if (first.empty()) std::abort();
  if (project.ReadImage(first.data(), first.size(), 0) < -1) std::abort();
  CheckCurrent(project);
  if (project.WriteImage() != first) std::abort();
  return 0;
}
