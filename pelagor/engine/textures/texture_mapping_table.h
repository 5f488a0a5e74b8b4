// CTextureMappingTable: a frame's material binding and its texture mappings, 20 subset rows
// of 4 stages. Rows and entries are made on first use; entries of stages 2 and 3 are kept
// and saved but never applied.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/device/d3d8.h"
#include "engine/textures/texture_mapping.h"

class CFrame;
class CMaterialColors;

struct CTextureMappingRow {
  std::array<std::unique_ptr<CTextureMapping>, 4> stages;
};

class CTextureMappingTable {
 public:
  static constexpr int kRows = 20;
  static constexpr int kStages = 4;

  CTextureMappingTable();
  ~CTextureMappingTable();
  CTextureMappingTable(const CTextureMappingTable&) = delete;
  CTextureMappingTable& operator=(const CTextureMappingTable&) = delete;

  // The entry of a row and stage, made with the defaults on first use (owner set, size bound
  // to ownerSize, matrix built); the shared default entry when its tiling u is 763.0. Null
  // for a row or stage out of range.
  CTextureMapping* GetStage(int row, int stage, CFrame* owner, D3DXVECTOR3* ownerSize = nullptr);
  // The entry as stored (no shared entry, nothing made), or null.
  CTextureMapping* Peek(int row, int stage) const;
  // Takes an entry read from a stored frame (replacing what the slot held).
  void SetStage(int row, int stage, std::unique_ptr<CTextureMapping> mapping);
  // Applies stage entries 0 and 1 of an existing row to device stages 0 and 1.
  void ApplyRow(IDirect3DDevice8* device, int row);
  // Evaluates and sets the keyed material colours (engine context hook); 1 when set.
  int ApplyMaterialOverride(float time);

  int m_materialId = 0;
  int m_materialFlag = 0;
  CMaterialColors* m_materialColors = nullptr;  // not owned here
  std::array<std::unique_ptr<CTextureMappingRow>, kRows> m_rows;
};
