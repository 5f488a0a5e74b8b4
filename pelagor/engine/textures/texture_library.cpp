// The process-wide texture library: ids, shared names, use counts and texture lists.
#include "engine/textures/texture_library.h"

#include <strings.h>

#include <cstring>

#include "engine/objects/camera.h"
#include "engine/objects/engine_context.h"
#include "platform/file_dialog.h"
#include "engine/storage/le_bytes.h"
#include "platform/messages.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

void Report(const char* format, const std::string& text) { MessageF(format, text.c_str()); }

}  // namespace

CTextureLibrary::CTextureLibrary() = default;

CTextureLibrary::~CTextureLibrary() = default;

// Built on the first call, and the same object is returned from then on.
CTextureLibrary& TheTextureLibrary() {
  static CTextureLibrary library;
  return library;
}

// Any id outside 1 ... 999 gives null, so callers can pass the -1 of a failed Load straight in.
CTextureEntry* CTextureLibrary::Entry(int id) const {
  if (id < texture_ids::kFirstEntry || id > texture_ids::kLastEntry) return nullptr;
  return m_entries[static_cast<std::size_t>(id)].get();
}

CRenderTarget* CTextureLibrary::CubeTarget(int slot) const {
  if (slot < 0 || slot >= texture_ids::kCubeSlots) return nullptr;
  return m_cubes[static_cast<std::size_t>(slot)].get();
}

// The library takes ownership; a target already in the slot is destroyed, and a null target
// empties it. The count only grows.
void CTextureLibrary::SetCubeTarget(int slot, std::unique_ptr<CRenderTarget> target) {
  if (slot < 0 || slot >= texture_ids::kCubeSlots) return;
  m_cubes[static_cast<std::size_t>(slot)] = std::move(target);
  if (slot + 1 > m_cubeCount) m_cubeCount = slot + 1;
}

int CTextureLibrary::EntryCount() const {
  int count = 0;
  for (int id = texture_ids::kFirstEntry; id <= texture_ids::kLastEntry; ++id)
    if (m_entries[static_cast<std::size_t>(id)]) ++count;
  return count;
}

// Finds the file, then shares an entry of the same base name or fills a free slot. Each successful
// call adds one use, to be given back with Release.
int CTextureLibrary::Load(const char* name, int preferredSlot) {
  if (!name || !*name) return -1;
  int system = 0;
  // 1234 is a request, not a slot: it turns into "no preference" plus the system flag, which
  // selects the filtered loader and keeps the entry out of SaveList.
  if (preferredSlot == texture_ids::kNoSlotSystem) {
    preferredSlot = -1;
    system = 1;
  }
  IDirect3DDevice8* device = m_device ? m_device : TheEngineContext().device;

  // The pack first (by base name), then the disk search.
  std::string path;
  if (FindInPack(FileNameOf(name), nullptr, nullptr)) {
    path = name;
  } else {
    path = FindOnDisk(name);
    if (path.empty()) {
      Report("Texture file not found: %s", name);
      return -1;
    }
  }

  const std::string baseName = FileNameOf(path);
  // The mark is one past the highest slot given out, so slots from there on need no search.
  for (int id = texture_ids::kFirstEntry; id < m_highWater && id <= texture_ids::kLastEntry; ++id) {
    CTextureEntry* entry = m_entries[static_cast<std::size_t>(id)].get();
    // Only base names are compared, so two files of the same name in different folders share the
    // first one loaded.
    if (entry && strcasecmp(entry->m_name, baseName.c_str()) == 0) {
      ++entry->m_useCount;
      // The latest request decides the flag, and with it whether SaveList writes the entry; the
      // texture already loaded is not filtered anew.
      entry->m_systemFlag = system;
      return id;
    }
  }

  // The preferred slot when it is a free entry slot (never slot 0, the id meaning none);
  // else the lowest free one.
  int slot = -1;
  // A taken or out-of-range preference is no error; the search below then picks the slot.
  if (preferredSlot >= texture_ids::kFirstEntry && preferredSlot <= texture_ids::kLastEntry &&
      !m_entries[static_cast<std::size_t>(preferredSlot)])
    slot = preferredSlot;
  for (int id = texture_ids::kFirstEntry; slot < 0 && id <= texture_ids::kLastEntry; ++id)
    if (!m_entries[static_cast<std::size_t>(id)]) slot = id;
  if (slot < 0) {
    Report("The texture library is full (999 textures): %s", name);
    return -1;
  }
  if (m_highWater < slot + 1) m_highWater = slot + 1;

  auto entry = std::make_unique<CTextureEntry>(system);
  entry->Load(device, path.c_str(), 0);
  // Tests the texture rather than Load's result, because a sequence with a failed frame returns 0
  // but still has a usable base texture.
  if (!entry->m_texture) {
    Report("Cannot read texture file: %s", path);
    return -1;
  }
  m_entries[static_cast<std::size_t>(slot)] = std::move(entry);
  return slot;
}

// Each id range leads to its own source, and ids between the ranges, such as 1000 or 2099, give
// null. The returned pointer has no reference added here.
IDirect3DBaseTexture8* CTextureLibrary::GetTexture(int id) {
  if (id < 1 || id > texture_ids::kLastFetchable) return nullptr;
  if (id <= texture_ids::kLastEntry) {
    CTextureEntry* entry = m_entries[static_cast<std::size_t>(id)].get();
    if (!entry) return nullptr;
    auto& context = TheEngineContext();
    // The clock tells Fetch whether time has moved, and the delta tells it how far.
    return entry->Fetch(context.hooks.app_clock(), context.frame.last_delta);
  }
  if (id >= texture_ids::kFirstCube && id <= texture_ids::kLastCube) {
    // Id 1001 is slot 1, so slot 0 cannot be reached by an id.
    CRenderTarget* target = m_cubes[static_cast<std::size_t>(id - texture_ids::kCubeBase)].get();
    return target ? target->m_cube : nullptr;
  }
  if (id >= texture_ids::kFirstScene && id <= texture_ids::kLastScene)
    return TheEngineContext().hooks.project_scene_target(id - texture_ids::kSceneBase);
  if (id >= texture_ids::kCameraBase && id <= texture_ids::kLastCamera) {
    CCamera* camera = TheEngineContext().hooks.scene_camera(id - texture_ids::kCameraBase);
    return camera ? camera->Picture() : nullptr;
  }
  return nullptr;
}

void CTextureLibrary::Release(int id) {
  CTextureEntry* entry = Entry(id);
  if (!entry) return;
  entry->Unuse();
  // Destroying the entry frees the id, which a later Load may give to another file.
  if (entry->m_useCount <= 0) m_entries[static_cast<std::size_t>(id)].reset();
}

void CTextureLibrary::MarkUsed(int id) {
  if (CTextureEntry* entry = Entry(id)) entry->m_usedMark = 1;
}

void CTextureLibrary::ClearUsedMarks() {
  for (auto& entry : m_entries)
    if (entry) entry->m_usedMark = 0;
}

// Drops the entries whatever their use counts; the cube targets stay.
void CTextureLibrary::Clear() {
  for (auto& entry : m_entries) entry.reset();
  m_highWater = 1;
}

int CTextureLibrary::SetColorKey(int id, std::uint32_t argb, int apply) {
  CTextureEntry* entry = Entry(id);
  if (!entry) return 0;
  IDirect3DDevice8* device = m_device ? m_device : TheEngineContext().device;
  return entry->SetColorKey(device, argb, apply);
}

// Writes only entries marked through MarkUsed, so the marks have to be set before the call.
const std::uint8_t* CTextureLibrary::SaveList(int* size) {
  m_savedList.Clear();
  unsigned char mark[4];
  WriteInt32(mark, m_highWater);
  m_savedList.SetChunk(kListMarkChunk, mark, 4);
  // The mark can be 1000 when slot 999 is in use, one past the last valid index.
  const int last = m_highWater < texture_ids::kLastEntry ? m_highWater : texture_ids::kLastEntry;
  for (int id = 0; id <= last; ++id) {
    const CTextureEntry* entry = m_entries[static_cast<std::size_t>(id)].get();
    if (!entry || !entry->m_usedMark || entry->m_systemFlag) continue;
    // Zeroed first, so the two bytes at 510 and the slots' unused text have a fixed value.
    unsigned char record[kListRecordSize] = {};
    WriteTextField(record + 0, CTextureEntry::kNameSize, entry->m_name);
    WriteTextField(record + 255, CTextureEntry::kNameSize, entry->m_path);
    WriteUInt32(record + 512, entry->m_colorKey);
    WriteInt32(record + 516, entry->m_colorKeyFlag);
    // Entry 7 goes into chunk 107; LoadList recovers the id from the chunk number.
    m_savedList.SetChunk(kListEntryChunkBase + id, record, kListRecordSize);
  }
  return m_savedList.Serialize(size);
}

// Loads each record through Load, asking for its stored id, so files already present are shared
// and gain a use. Records that are short or whose file cannot be loaded are skipped.
std::vector<TextureRemap> CTextureLibrary::LoadList(const void* image, std::size_t length) {
  std::vector<TextureRemap> remaps;
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return remaps;
  // Makes Load's search for shared names cover every slot, whatever mark the image holds.
  m_highWater = texture_ids::kEntrySlots;
  for (int stored = 0; stored <= texture_ids::kLastEntry; ++stored) {
    int size = 0;
    const std::uint8_t* record = container.GetChunk(kListEntryChunkBase + stored, &size);
    if (!record || size < kListRecordSize) continue;
    char name[CTextureEntry::kNameSize];
    char path[CTextureEntry::kNameSize];
    CopyTextField(name, sizeof name, reinterpret_cast<const char*>(record), 255);
    CopyTextField(path, sizeof path, reinterpret_cast<const char*>(record + 255), 255);
    const int id = Load(path, stored);
    CTextureEntry* entry = Entry(id);
    if (!entry) continue;
    // Id 0 names no texture: an entry stored there takes a free slot, and nothing that
    // refers to id 0 is moved onto it.
    if (id != stored && stored != 0) {
      entry->m_savedId = stored;
      remaps.push_back({stored, id});
    }
    entry->m_colorKey = ReadUInt32(record + 512);
    entry->m_colorKeyFlag = ReadInt32(record + 516);
    // Load named a new entry after its path; the stored name replaces that and is what later loads
    // compare with.
    entry->SetName(name);
  }
  return remaps;
}

// Flattens the pairs: (5, 3) becomes 5, 3, -1, -1. Without pairs the chain is empty and has no end
// marker.
std::vector<int> CTextureLibrary::RemapChain(const std::vector<TextureRemap>& remaps) {
  std::vector<int> chain;
  if (remaps.empty()) return chain;
  for (const auto& pair : remaps) {
    chain.push_back(pair.old_id);
    chain.push_back(pair.new_id);
  }
  chain.push_back(-1);
  chain.push_back(-1);
  return chain;
}

std::string SelectTextureFile() {
  const auto chosen = ShowFileDialog(
      nullptr, "Select Texture", "Texture Files (*.BMP;*.JPG;*.TGA;*.DDS)|*.BMP;*.JPG;*.TGA;*.DDS|",
      kFileDialogOpen, std::nullopt);
  return chosen.value_or(std::string());
}
