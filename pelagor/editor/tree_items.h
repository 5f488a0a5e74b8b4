// The scene tree's item records and their store. Every item of the tree (apart from the
// roots and the project's scene items) carries, as its data word, the id under which a
// copy of its record sits in one process-wide chunk container.
#pragma once

#include <cstdint>
#include <optional>

// What an item stands for and which page shows it.
struct TreeItemRecord {
  std::int32_t pageCode = 0;  // index into the page table (low 16 bits are read)
  void* object = nullptr;     // frame, camera, light, texture entry or render target
  std::uintptr_t item = 0;    // the tree item itself
  std::int32_t index = 0;     // slot in the owner's table (or another per-page number)
  std::int32_t reserved = 0;

  int PageCode() const { return pageCode & 0xFFFF; }
};

// Item data of the project's scene items: 10000 + scene slot; they have no record.
inline constexpr int kSceneItemDataBase = 10000;
inline constexpr int kSceneItemDataLast = 10049;
// Data words from here on are never records.
inline constexpr int kItemDataLimit = 65000;

// Empties the store (with clear) and puts the 4-byte text "null" under id 0 in any case,
// so that real records get ids from 1.
void ResetTreeItemStore(bool clear);
// Stores a copy under the first id that is not present and returns that id.
int AddTreeItemRecord(const TreeItemRecord& record);
// The record stored under the id, or nothing (id 0, missing id, a blob of another size).
std::optional<TreeItemRecord> FindTreeItemRecord(int id);
// The number of records stored (id 0 not counted).
int TreeItemRecordCount();
