// Where a texture's bytes came from, so that a reload (a colour key) reads the same place:
// a file on disk, or an entry of the player's data pack. The pack and the disk are reached
// through the lookups below, filled in by ConnectDataPack (pelagor/app/data_pack_connection.cpp);
// without them nothing is found in a pack and a name is found on disk only as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/path_builders.h"  // FileNameOf, FolderOf

struct TextureSource {
  enum class Kind { kNone, kDisk, kPack };
  Kind kind = Kind::kNone;
  std::string path;       // the full path (disk) or the name looked up (pack)
  std::string pack_name;  // the base name found in the pack
};

// Bytes of a pack entry found by base name (kept alive by the pack), or false.
using PackLookup =
    std::function<bool(std::string_view baseName, const std::uint8_t** data, int* size)>;
// Resolves a texture name on disk (the editor's search), or gives "" when nothing is found.
using DiskSearch = std::function<std::string(std::string_view name)>;

struct TextureLookups {
  PackLookup find_in_pack;  // empty: no pack
  DiskSearch find_on_disk;  // empty: the name itself when such a regular file exists
};

TextureLookups& TheTextureLookups();

// Looks the base name up in the pack.
bool FindInPack(std::string_view baseName, const std::uint8_t** data, int* size);
// Resolves a name on disk ("" when not found).
std::string FindOnDisk(std::string_view name);
