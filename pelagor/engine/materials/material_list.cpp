/*
 * Keeps a scene's materials in numbered slots and moves them to and from chunk images and library
 * files. A slot number is part of the stored form, because each material's chunk number is derived
 * from it, and gaps are allowed. A library file is a compressed container with the texture list
 * beside the material list. Reading one loads the textures first, then appends the materials to
 * free slots, and finally renumbers the texture ids in just those materials. The list owns its
 * materials and hands out plain pointers.
 */
#include "engine/materials/material_list.h"

#include <cstdio>
#include <new>

#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "engine/storage/object_notice.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"

namespace {

constexpr const char* kLibraryFilter = "Material Library Files (*.qzm)|*.qzm|";

void ShowListFull() {
  MessageF("The material list is full (%d materials).", CMaterialList::kLastSlot);
}

}  // namespace

CMaterialList::CMaterialList() : m_kinds(&TheEffectKinds()) {}
// Editor windows bound to the list drop it here.
CMaterialList::~CMaterialList() { NoticeObjectGone(this); }

int CMaterialList::FirstFreeSlot() const {
  // The lowest free slot wins, so a removed material's number is used again. -1 means the list is
  // full.
  for (int i = kFirstSlot; i <= kLastSlot; ++i)
    if (!m_slots[static_cast<std::size_t>(i)]) return i;
  return -1;
}

CMaterial* CMaterialList::AddMaterial() {
  const int slot = FirstFreeSlot();
  if (slot < 0) {
    ShowListFull();
    return nullptr;
  }
  auto material = std::make_unique<CMaterial>();
  char name[32];
  std::snprintf(name, sizeof name, "Material #%d", slot);
  material->SetName(name);
  m_slots[static_cast<std::size_t>(slot)] = std::move(material);
  return m_slots[static_cast<std::size_t>(slot)].get();
}

void CMaterialList::RemoveMaterial(int slot) {
  // Destroys the material, so pointers obtained earlier for this slot become invalid. An
  // out-of-range slot is ignored.
  if (slot >= kFirstSlot && slot <= kLastSlot) m_slots[static_cast<std::size_t>(slot)].reset();
}

void CMaterialList::Clear() {
  for (auto& slot : m_slots) slot.reset();
}

CMaterial* CMaterialList::Material(int slot) const {
  if (slot < kFirstSlot || slot > kLastSlot) return nullptr;
  return m_slots[static_cast<std::size_t>(slot)].get();
}

int CMaterialList::Count() const {
  int n = 0;
  for (const auto& slot : m_slots)
    if (slot) ++n;
  return n;
}

const std::uint8_t* CMaterialList::SaveList(int* size) {
  m_saved.Clear();
  for (int i = kFirstSlot; i <= kLastSlot; ++i) {
    CMaterial* material = m_slots[static_cast<std::size_t>(i)].get();
    // Empty slots write no chunk, which is how gaps survive a save and a load.
    if (!material) continue;
    int partSize = 0;
    const std::uint8_t* part = material->Save(&partSize);
    if (part) m_saved.SetChunk(kFirstMaterialChunk + i, part, partSize);
  }
  return m_saved.Serialize(size);
}

CMaterial* CMaterialList::PutMaterial(int slot) {
  if (slot < kFirstSlot || slot > kLastSlot) return nullptr;
  // Replaces and destroys whatever the slot held, unlike AddMaterial, which takes a free slot and
  // gives the material a name.
  m_slots[static_cast<std::size_t>(slot)] = std::make_unique<CMaterial>();
  return m_slots[static_cast<std::size_t>(slot)].get();
}

bool CMaterialList::LoadList(const void* image, std::size_t length, bool append,
                             std::vector<int>* filled) {
  CChunkContainer container;
  if (!image || !container.Deserialize(image, length)) return false;
  for (int i = kFirstSlot; i <= kLastSlot; ++i) {
    int size = 0;
    const std::uint8_t* part = container.GetChunk(kFirstMaterialChunk + i, &size);
    // Without append, a slot that has no chunk keeps its present material; the list is not cleared
    // first.
    if (!part) continue;
    // When appending, the stored number only sets the order: stored slots 3 and 5 land in 8 and 9
    // if those are the lowest free ones.
    const int slot = append ? FirstFreeSlot() : i;
    // A full list ends the loop, but the materials already placed stay and the call still returns
    // true.
    if (slot < 0) {
      ShowListFull();
      break;
    }
    auto material = std::make_unique<CMaterial>();
    material->Load(part, static_cast<std::size_t>(size));
    m_slots[static_cast<std::size_t>(slot)] = std::move(material);
    if (filled) filled->push_back(slot);
  }
  return true;
}

int CMaterialList::SaveLibrary() {
  const auto path = ShowFileDialog(nullptr, "Save", kLibraryFilter, kFileDialogSave, std::nullopt);
  if (!path || path->empty()) return 0;
  return SaveLibraryTo(*path) ? 1 : 0;
}

bool CMaterialList::SaveLibraryTo(const std::string& path) {
  CChunkContainer library;
  int size = 0;
  const std::uint8_t* textures = TheTextureLibrary().SaveList(&size);
  if (textures) library.SetChunk(kLibraryTexturesChunk, textures, size);
  const std::uint8_t* materials = SaveList(&size);
  if (materials) library.SetChunk(kLibraryMaterialsChunk, materials, size);
  std::vector<std::uint8_t> record;
  // Compression finishes before the file is written, so its failure leaves the disk untouched.
  if (!library.SerializeCompressed(record) ||
      WriteNewFile(path, record.data(), record.size()) < 0) {
    MessageF("The material library %s could not be saved.", path.c_str());
    return false;
  }
  return true;
}

int CMaterialList::OpenLibrary() {
  const auto path = ShowFileDialog(nullptr, "Open", kLibraryFilter, kFileDialogOpen, std::nullopt);
  if (!path || path->empty() || !FileExists(*path)) return 0;
  return OpenLibraryFile(*path) ? 1 : 0;
}

bool CMaterialList::OpenLibraryFile(const std::string& path) {
  // Both reading the file and unpacking it can allocate a lot, so running out of memory anywhere
  // in here becomes a message and a false result.
  try {
    const auto bytes = ReadWholeFile(path, kMaxLibraryBytes);
    if (!bytes || !ReadLibrary(bytes->data(), bytes->size())) {
      MessageF("%s is not a material library that can be read.", path.c_str());
      return false;
    }
  } catch (const std::bad_alloc&) {
    MessageF("%s cannot be read: there is not enough memory.", path.c_str());
    return false;
  }
  SceneEngineHooks& hooks = TheSceneHooks();
  // Only the editor has a tree to refill; in player mode the step is skipped.
  if (!hooks.player_mode()) hooks.editor.refill_tree();
  return true;
}

bool CMaterialList::ReadLibrary(const void* bytes, std::size_t length) {
  CChunkContainer library;
  if (!bytes || !library.DeserializeCompressed(bytes, length)) return false;
  int size = 0;
  std::vector<TextureRemap> remaps;
  const std::uint8_t* textures = library.GetChunk(kLibraryTexturesChunk, &size);
  // Must precede the materials, since the returned pairs say which ids changed when these textures
  // joined the library.
  if (textures) remaps = TheTextureLibrary().LoadList(textures, static_cast<std::size_t>(size));
  const std::uint8_t* materials = library.GetChunk(kLibraryMaterialsChunk, &size);
  // A library of textures alone counts as read.
  if (!materials) return true;
  std::vector<int> filled;
  if (!LoadList(materials, static_cast<std::size_t>(size), true, &filled)) return false;
  // Only the slots just filled are renumbered. Materials that were already in the list use the
  // current ids, and a matching old number in them would be changed by mistake.
  if (!remaps.empty())
    for (int slot : filled) m_slots[static_cast<std::size_t>(slot)]->RemapTextures(remaps);
  return true;
}
