/*
 * Hands out one shared hook table, created on the first call, so installed callbacks reach later
 * callers.
 */
#include "engine/project/project_hooks.h"

#include "platform/file_io.h"

ProjectHooks::ProjectHooks()
    : resolve_file([](const std::string& path) -> std::optional<std::string> {
        if (path.empty() || !FileExists(path)) return std::nullopt;
        return path;
      }) {}

ProjectHooks& TheProjectHooks() {
  static ProjectHooks hooks;
  return hooks;
}
