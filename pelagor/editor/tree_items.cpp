/*
 * Stores item records as raw byte copies in a function-local static container, which is created on
 * first use; lookups hand back a copy, so callers hold no pointers into the store.
 */
#include "editor/tree_items.h"

#include <cstring>

#include "engine/storage/chunk_container.h"

namespace {

CChunkContainer& Store() {
  static CChunkContainer store;
  return store;
}

}  // namespace

void ResetTreeItemStore(bool clear) {
  if (clear) Store().Clear();
  Store().SetChunk(0, "null", 4);
}

int AddTreeItemRecord(const TreeItemRecord& record) {
  const int id = Store().CountChunks();
  Store().SetChunk(id, &record, static_cast<int>(sizeof record));
  return id;
}

std::optional<TreeItemRecord> FindTreeItemRecord(int id) {
  if (id <= 0) return std::nullopt;
  int size = 0;
  const std::uint8_t* blob = Store().GetChunk(id, &size);
  if (!blob || size != static_cast<int>(sizeof(TreeItemRecord))) return std::nullopt;
  TreeItemRecord record;
  std::memcpy(&record, blob, sizeof record);
  return record;
}

int TreeItemRecordCount() {
  const int used = Store().UsedCount();
  // Id 0 is subtracted only if present, so the count also holds before the first reset.
  return Store().GetChunk(0) ? used - 1 : used;
}
