/*
 * Gathers the files a scene needs by walking its nested chunk containers: object images first,
 * then the referenced-files list, then the texture list. Object and texture names go through
 * FindDataFile, and each hit ends in Add, which drops duplicates; misses go to the unresolved
 * list. Because the first path with a given file name wins, the order of those three passes
 * decides which of two equally named files is kept.
 */
#include "engine/datapack/file_collector.h"

#include <algorithm>
#include <cstring>

#include "engine/datapack/bundle.h"
#include "engine/storage/chunk_container.h"
#include "engine/datapack/find_data_file.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/path_builders.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"
#include "engine/textures/texture_library.h"

namespace {

constexpr const char* kMessageSceneMissing = "ERR 43007";
constexpr int kObjectPathChunk = 1000;  // an object image's .X path
constexpr int kPathField = 255;
constexpr int kTextureEntryFirst = 100;
constexpr int kTextureEntryLast = 1099;
constexpr int kTexturePathOffset = 255;

// The text of a fixed field: up to its first NUL, never past the field or the data.
std::string FieldText(const std::uint8_t* data, int size, int offset, int field) {
  if (!data || offset >= size) return {};
  const int length = std::min(field, size - offset);
  const auto* text = reinterpret_cast<const char*>(data + offset);
  return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

}  // namespace

// The comparison is exact, so names differing just in case count as two files.
bool CFileCollector::HasName(std::string_view file_name) const {
  return std::find(names_.begin(), names_.end(), file_name) != names_.end();
}

void CFileCollector::Add(const std::string& path) {
  const std::string name = FileNameOf(path);
  if (name.empty() || HasName(name)) return;
  // Looks at the excluding collector's own names, not at those of a collector which that one
  // excludes in turn.
  if (exclude_ && exclude_->HasName(name)) return;
  // A true result means the file is left out, and it is not noted as unresolved.
  if (skip && skip(name)) return;
  // Both lists grow together, so names_[i] stays the file name of paths_[i].
  names_.push_back(name);
  paths_.push_back(path);
}

void CFileCollector::NoteUnresolved(std::string_view name) {
  if (name.empty()) return;
  if (std::find(unresolved_.begin(), unresolved_.end(), name) == unresolved_.end())
    unresolved_.emplace_back(name);
}

void CFileCollector::AddResolved(std::string_view name) {
  if (name.empty()) return;
  std::string found;
  if (FindDataFile(&found, name))
    Add(found);
  else
    NoteUnresolved(name);
}

void CollectTextureFiles(const void* image, std::size_t length, CFileCollector& collector) {
  CChunkContainer list;
  if (!image || !list.Deserialize(image, length)) return;
  for (int id = kTextureEntryFirst; id <= kTextureEntryLast; ++id) {
    int size = 0;
    const std::uint8_t* entry = list.GetChunk(id, &size);
    // Ids may have gaps, so the loop runs through the whole range instead of stopping at the first
    // absent entry.
    if (!entry) continue;
    collector.AddResolved(FieldText(entry, size, kTexturePathOffset, kPathField));
  }
}

bool CollectSceneFiles(const std::string& scene_path, CFileCollector& collector) {
  auto file = IsRegularFile(scene_path) ? ReadWholeFile(scene_path, scene_file::kMaxSceneFileBytes)
                                        : std::nullopt;
  CChunkContainer scene;
  if (!file || !scene.DeserializeCompressed(file->data(), file->size())) {
    MessageF("%s", kMessageSceneMissing);
    return false;
  }
  for (int slot = 0; slot < CScene::kMaxObjects; ++slot) {
    int size = 0;
    const std::uint8_t* image = scene.GetChunk(scene_file::kFirstObjectChunk + slot, &size);
    if (!image) continue;
    CChunkContainer object;
    // An object image that is no container is passed over; the other objects are still collected.
    if (!object.Deserialize(image, static_cast<std::size_t>(size))) continue;
    int path_size = 0;
    const std::uint8_t* path = object.GetChunk(kObjectPathChunk, &path_size);
    collector.AddResolved(FieldText(path, path_size, 0, kPathField));
  }
  int size = 0;
  if (const std::uint8_t* image = scene.GetChunk(scene_file::kReferencedFilesChunk, &size)) {
    CChunkContainer referenced;
    if (referenced.Deserialize(image, static_cast<std::size_t>(size))) {
      for (int id = 0; id < kBundleMaxPaths; ++id) {
        int length = 0;
        const std::uint8_t* text = referenced.GetChunk(id, &length);
        if (!text) continue;
        // These texts have no fixed field, so the whole chunk is the limit.
        const std::string path = FieldText(text, length, 0, length);
        if (path.empty()) continue;
        // Referenced files are tested at the stored path as it stands, without the folder search
        // used for models and textures.
        if (IsRegularFile(path))
          collector.Add(path);
        else
          collector.NoteUnresolved(path);
      }
    }
  }
  if (const std::uint8_t* list = scene.GetChunk(scene_file::kTextureListChunk, &size))
    CollectTextureFiles(list, static_cast<std::size_t>(size), collector);
  return true;
}
