/*
 * One call of ConnectDataPack stores lambdas in the texture, project and material hooks, through
 * which those reach the package set, the disk search and the shared tank variant.
 */
#include "data_pack_connection.h"

#include "find_data_file.h"
#include "material_hooks.h"
#include "package_set.h"
#include "player_data_files.h"
#include "project.h"
#include "project_hooks.h"
#include "texture_source.h"

void ConnectDataPack() {
  TextureLookups& lookups = TheTextureLookups();
  lookups.find_in_pack = [](std::string_view name, const std::uint8_t** data, int* size) {
    int length = 0;
    const std::uint8_t* bytes = ThePackageSet().FindFile(name, &length);
    // A miss leaves both outputs untouched; on a hit either pointer may be null.
    if (!bytes) return false;
    if (data) *data = bytes;
    if (size) *size = length;
    return true;
  };
  lookups.find_on_disk = [](std::string_view name) {
    std::string found;
    // A failed search gives an empty string here, while resolve_file below reports it as nullopt.
    return FindDataFile(&found, name) ? found : std::string();
  };
  TheProjectHooks().resolve_file = [](const std::string& path) -> std::optional<std::string> {
    std::string found;
    if (!FindDataFile(&found, path)) return std::nullopt;
    return found;
  };
  TheProjectHooks().set_tank_variant = [](int variant) { TheTankVariant() = variant; };
  TheMaterialHooks().tank_variant = [] { return TheTankVariant(); };
}
