// The BumpMap (102), Toon (103) and Fur/Grass (104) layers: each converts the meshes it
// draws to the vertex layout of its shader, writes the shader's constants when applied and
// draws the converted mesh itself. A layer whose shader could not be made (or that has no
// light, for the bump layer) is not ready and draws through the fixed-function pipeline.
#pragma once

#include <array>

#include "engine/materials/material_effect.h"

class CBumpMapEffect : public CShaderEffect {
 public:
  static constexpr DWORD kConvertedFvf =
      D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE2(0) | D3DFVF_TEXCOORDSIZE3(1);

  const char* GetName() const override { return "BumpMap Shader"; }
  int Init() override;
  int ConvertMesh(EffectInstance& instance) override;
  void Apply(float time) override;
  int Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) override;

  // The light of the last apply is a point light (the draw picks the shader by it).
  bool m_pointLight = false;
};

class CToonEffect : public CShaderEffect {
 public:
  static constexpr DWORD kConvertedFvf =
      D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE1(1);
  static constexpr const char* kShadeTexture = "textures\\64shade.bmp";
  static constexpr const char* kEdgeTexture = "textures\\edgeimage.dds";

  const char* GetName() const override { return "Toon Shader"; }
  int Init() override;
  int ConvertMesh(EffectInstance& instance) override;
  void Apply(float time) override;
  int Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) override;
  // Stage 0 and 1 of the Texture Shader: the shading band and the silhouette edge, with
  // the options shading and silhouettes.
  void SetupStages();

  std::int32_t m_shading = 1;
  std::int32_t m_silhouettes = 1;
};

class CFurGrassEffect : public CShaderEffect {
 public:
  static constexpr DWORD kConvertedFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  static constexpr int kShells = 15;

  const char* GetName() const override { return "Fur/Grass Shader"; }
  int Init() override;
  int ConvertMesh(EffectInstance& instance) override;
  void Apply(float time) override;
  int Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) override;
};

// The values every bump layer and every fur layer share.
float& SharedBumpShift();
float& SharedWindAngle();
