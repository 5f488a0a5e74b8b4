// A frame's table of texture mappings.
#include "engine/textures/texture_mapping_table.h"

#include "engine/objects/engine_context.h"

namespace {

// Keeps mappings in lazily made rows, so unused subsets cost only a null pointer. GetStage creates
// what is absent, while Peek and ApplyRow leave gaps alone. The redirect to the shared entry
// happens on the way out of GetStage and ApplyRow, so the slot keeps its own entry and Peek still
// returns it.
bool InRange(int row, int stage) {
  return row >= 0 && row < CTextureMappingTable::kRows && stage >= 0 &&
         stage < CTextureMappingTable::kStages;
}

CTextureMapping* Effective(CTextureMapping* entry) {
  if (entry && entry->m_tiling.x == CTextureMapping::kSharedEntryTiling)
    return &SharedDefaultMapping();
  return entry;
}

}  // namespace

CTextureMappingTable::CTextureMappingTable() = default;

CTextureMappingTable::~CTextureMappingTable() = default;

// The owner and size arguments count only when the entry is made; an existing one keeps its own.
CTextureMapping* CTextureMappingTable::GetStage(int row, int stage, CFrame* owner,
                                                D3DXVECTOR3* ownerSize) {
  if (!InRange(row, stage)) return nullptr;
  auto& slot = m_rows[static_cast<std::size_t>(row)];
  if (!slot) slot = std::make_unique<CTextureMappingRow>();
  auto& entry = slot->stages[static_cast<std::size_t>(stage)];
  if (!entry) {
    entry = std::make_unique<CTextureMapping>();
    entry->m_owner = owner;
    entry->BindSize(ownerSize);
    // The constructor built the matrix from the private size, so it is rebuilt for the bound one.
    entry->BuildMatrix();
  }
  return Effective(entry.get());
}

CTextureMapping* CTextureMappingTable::Peek(int row, int stage) const {
  if (!InRange(row, stage)) return nullptr;
  const auto& slot = m_rows[static_cast<std::size_t>(row)];
  return slot ? slot->stages[static_cast<std::size_t>(stage)].get() : nullptr;
}

// Destroys the previous entry, so pointers to it from GetStage or Peek become invalid. A null
// mapping empties the slot.
void CTextureMappingTable::SetStage(int row, int stage, std::unique_ptr<CTextureMapping> mapping) {
  if (!InRange(row, stage)) return;
  auto& slot = m_rows[static_cast<std::size_t>(row)];
  if (!slot) slot = std::make_unique<CTextureMappingRow>();
  slot->stages[static_cast<std::size_t>(stage)] = std::move(mapping);
}

void CTextureMappingTable::ApplyRow(IDirect3DDevice8* device, int row) {
  if (row < 0 || row >= kRows || !m_rows[static_cast<std::size_t>(row)]) return;
  // A stage without an entry is skipped, and its device state stays as it was.
  for (int stage = 0; stage < 2; ++stage)
    if (CTextureMapping* entry = Effective(Peek(row, stage))) entry->Apply(device, stage);
}

int CTextureMappingTable::ApplyMaterialOverride(float time) {
  if (!m_materialColors) return 0;
  return TheEngineContext().hooks.apply_material_colors(m_materialColors, time);
}
