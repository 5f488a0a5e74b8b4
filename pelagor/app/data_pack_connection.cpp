/*
 * Fills lookup hooks of the textures, the data-file search, the project and the materials with
 * functions that ask the loaded package set or search the disk. A miss is reported in the form
 * each hook expects: false, an empty string or nullopt.
 */
#include "app/data_pack_connection.h"

#include <string>
#include <vector>

#include "engine/datapack/find_data_file.h"
#include "engine/materials/material_hooks.h"
#include "engine/datapack/package_set.h"
#include "engine/datapack/player_data_files.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "engine/textures/texture_source.h"
#include "saver/app/editor_settings.h"

void ConnectDataPack() {
  TextureLookups& lookups = TheTextureLookups();
  lookups.find_in_pack = [](std::string_view name, const std::uint8_t** data, int* size) {
    int length = 0;
    const std::uint8_t* bytes = ThePackageSet().FindFile(name, &length);
    if (!bytes) return false;
    // Either output may be null, so a caller can ask just whether the pack has the file.
    if (data) *data = bytes;
    if (size) *size = length;
    return true;
  };
  lookups.find_on_disk = [](std::string_view name) {
    std::string found;
    return FindDataFile(&found, name) ? found : std::string();
  };
  TheDataFileSearch().search_folders = [] {
    // The table is read at each call, so a later change to the folders reaches the next search.
    const auto& folders = TheEditorSettings().search_folders;
    return std::vector<std::string>(folders.begin(), folders.end());
  };
  TheProjectHooks().resolve_file = [](const std::string& path) -> std::optional<std::string> {
    std::string found;
    if (!FindDataFile(&found, path)) return std::nullopt;
    return found;
  };
  TheProjectHooks().set_tank_variant = [](int variant) { TheTankVariant() = variant; };
  TheMaterialHooks().tank_variant = [] { return TheTankVariant(); };
}
