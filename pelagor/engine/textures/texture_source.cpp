// The pack and disk lookups of texture names.
#include "engine/textures/texture_source.h"

#include "platform/file_io.h"

// Holds one set of replaceable lookups for the whole program and resolves texture names through
// them.
TextureLookups& TheTextureLookups() {
  static TextureLookups lookups;
  return lookups;
}

bool FindInPack(std::string_view baseName, const std::uint8_t** data, int* size) {
  const auto& lookups = TheTextureLookups();
  if (!lookups.find_in_pack || baseName.empty()) return false;
  const std::uint8_t* bytes = nullptr;
  int length = 0;
  // A null pointer or nonpositive length counts as not found, and the outputs stay untouched.
  if (!lookups.find_in_pack(baseName, &bytes, &length) || !bytes || length <= 0) return false;
  if (data) *data = bytes;
  if (size) *size = length;
  return true;
}

std::string FindOnDisk(std::string_view name) {
  if (name.empty()) return {};
  const auto& lookups = TheTextureLookups();
  // An installed search decides alone; its empty result does not fall back to the plain file
  // check.
  if (lookups.find_on_disk) return lookups.find_on_disk(name);
  return IsRegularFile(name) ? std::string(name) : std::string();
}
