#include "engine/project/project_hooks.h"

#include "platform/file_io.h"

std::optional<std::string> ResolveExistingFile(const std::string& path) {
  if (path.empty() || !FileExists(path)) return std::nullopt;
  return path;
}

ProjectHooks& TheProjectHooks() {
  static ProjectHooks hooks;
  return hooks;
}
