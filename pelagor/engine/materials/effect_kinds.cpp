/*
 * Ties each layer kind code to its editor name, its shared settings page and the class that is
 * created for it. The table is a single static returned by reference, so a page stored in a row is
 * found by every later lookup. The table and the switch in CreateEffect are separate lists: a new
 * kind needs an entry in both, or its layers are created without a shared page.
 */
#include "engine/materials/effect_kinds.h"

#include "engine/materials/material_effect.h"
#include "engine/materials/shader_effects.h"

std::array<EffectKindRow, 6>& TheEffectKinds() {
  static std::array<EffectKindRow, 6> kinds{
      {{"Null", MaterialLayer::kNullLayer, nullptr},
       {"Texture Shader", MaterialLayer::kTextureShader, nullptr},
       {"Bump Shader", CMaterialEffect::kBumpMap, nullptr},
       {"Toon Shader", CMaterialEffect::kToon, nullptr},
       {"Fur/Grass Shader", CMaterialEffect::kFurGrass, nullptr},
       {nullptr, 0, nullptr}}};
  return kinds;
}

EffectKindRow* FindEffectKind(int code) {
  // The name test keeps the end row from being returned for code 0.
  for (EffectKindRow& row : TheEffectKinds())
    if (row.name && row.code == code) return &row;
  return nullptr;
}

std::unique_ptr<CMaterialEffect> CreateEffect(int code) {
  std::unique_ptr<CMaterialEffect> layer;
  switch (code) {
    case MaterialLayer::kTextureShader:
      layer = std::make_unique<CTextureShader>();
      break;
    case CMaterialEffect::kBumpMap:
      layer = std::make_unique<CBumpMapEffect>();
      break;
    case CMaterialEffect::kToon:
      layer = std::make_unique<CToonEffect>();
      break;
    case CMaterialEffect::kFurGrass:
      layer = std::make_unique<CFurGrassEffect>();
      break;
    case MaterialLayer::kNullLayer:
      layer = std::make_unique<CNullEffect>();
      break;
    default:
      // Returns before the kind is stored, since there is no layer to store it in.
      return nullptr;
  }
  layer->kind = code;
  return layer;
}
