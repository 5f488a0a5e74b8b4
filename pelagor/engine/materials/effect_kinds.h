// The layer kinds a material can hold, in the order the material editor lists them, and the
// factory that creates a layer by kind code. Each row keeps the settings page that all layers
// of its kind share once the first of them has made it.
#pragma once

#include <array>
#include <memory>

class CMaterialEffect;
class QWidget;

struct EffectKindRow {
  const char* name;  // null in the end row
  int code;          // 0 in the end row
  QWidget* page;
};

// "Null" 199, "Texture Shader" 101, "Bump Shader" 102, "Toon Shader" 103,
// "Fur/Grass Shader" 104, then the end row.
std::array<EffectKindRow, 6>& TheEffectKinds();

// The row of a code, or null.
EffectKindRow* FindEffectKind(int code);

// A new layer of the code (its kind code stored), or null for a code without a kind.
std::unique_ptr<CMaterialEffect> CreateEffect(int code);
