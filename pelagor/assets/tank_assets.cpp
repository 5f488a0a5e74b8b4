/*
 * Generates fish models, fish skins and creature models in turn and writes each to disk.
 * WriteTankAssets makes the two folders, then passes the bytes of each asset to WriteFile and
 * stops at the first failure, so files written before it remain.
 */
#include "assets/tank_assets.h"

#include <fstream>

#include "assets/creature_models.h"
#include "assets/fish_models.h"
#include "assets/fish_skins.h"

namespace pelagor::assets {

namespace {

// Writes beside the target and renames only after a complete write, so a failed write leaves an
// older file in place. `error` may be null.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::string* error) {
  std::error_code ec;
  const auto temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer; the check must come after it to catch a write that fails only
    // then.
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + temp;
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (error) *error = "cannot write " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

bool WriteTankAssets(const std::filesystem::path& folder, std::string* error) {
  const auto fish = folder / kFishFolder;
  const auto creatures = folder / kCreatureFolder;
  std::error_code ec;
  // A failure here is not reported at once; it shows when the first file in that folder cannot be
  // opened.
  std::filesystem::create_directories(fish, ec);
  std::filesystem::create_directories(creatures, ec);
  const xfile::XWriteOptions options;  // text
  for (const auto& [name, model] : fishModels())
    if (!WriteFile(fish / name, xfile::writeXModel(model, options), error)) return false;
  for (const auto& [name, bytes] : fishSkins())
    if (!WriteFile(fish / name, bytes, error)) return false;
  for (const auto& [name, model] : creatureModels())
    if (!WriteFile(creatures / name, xfile::writeXModel(model, options), error)) return false;
  return true;
}

}  // namespace pelagor::assets
