// Old scene files from hostile bytes, without a device (models named in them do not load).
#include <cstddef>
#include <cstdint>

#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    return true;
  }();
  (void)quiet;
  CScene scene;
  TheCurrentScene() = &scene;
  scene.NewScene();
  scene_file::ImportOldSceneImage(scene, data, size);
  scene.Clear();
  TheCurrentScene() = nullptr;
  return 0;
}
