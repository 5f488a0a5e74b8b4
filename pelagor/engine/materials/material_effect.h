// CMaterialEffect: one layer of a material. The frame tree applies a material's layers in
// order before it draws a bound frame (Update → Apply); the shader kinds draw their own copy
// of each mesh (Attach → ConvertMesh, Render → Draw).
//
// Kinds: 101 Texture Shader (the fixed-function stage and render states), 102 BumpMap,
// 103 Toon and 104 Fur/Grass (each with a Texture Shader of its own), 199 Null (nothing).
//
// Texture Shader image (a chunk container):
//   chunk 0    148 bytes: enabled 0; alpha blending 4; source blend 8; destination blend 12;
//              texture factor 16 (ARGB); 20 ... 123 zero;
//              fill mode 124; cull mode 128; depth write 132; depth test 136; lighting 140;
//              fog off 144 (int32 each)
//   chunk 1    the keyed material colours; chunk 2 the texture-factor track
//   chunk 3    36 bytes: minification 0, magnification 4, mip filter 8, mip LOD bias 12,
//              depth function 16, alpha function 20, alpha reference 24 (float), alpha test 28,
//              don't-sort 32
//   chunks 10 ... 13  the 40-byte record of stage 0 ... 3, for enabled stages only: ten
//              int32 {enabled, reserved, texture id, reserved, colour operation, alpha
//              operation, colour arguments 1 and 2, alpha arguments 1 and 2}
// A reader without chunk 3 takes the default filters and alpha test and the depth function
// 4 (less or equal) with depth test, else 8 (always); a missing stage chunk disables the stage.
// BumpMap, Toon and Fur/Grass image: chunk 0 int32 light index, chunk 1 the Texture Shader.
// Null image: the four bytes "NuLL".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/animatable.h"
#include "engine/storage/chunk_container.h"
#include "engine/storage/color_target.h"
#include "engine/materials/material_colors.h"
#include "engine/scene/material_layer.h"
#include "engine/textures/texture_library.h"
#include "engine/storage/value_tracks.h"

class CFrame;
class CMeshObject;
class EffectInstance;
class QWidget;

class CMaterialEffect : public MaterialLayer {
 public:
  static constexpr int kBumpMap = 102;
  static constexpr int kToon = 103;
  static constexpr int kFurGrass = 104;

  CMaterialEffect();
  ~CMaterialEffect() override;
  CMaterialEffect(const CMaterialEffect&) = delete;
  CMaterialEffect& operator=(const CMaterialEffect&) = delete;

  // The operations of every layer kind.
  virtual int Init();
  virtual int PrepareFrames(CFrame* tree);
  virtual int PrepareMesh(CMeshObject* mesh);
  virtual int ConvertMesh(EffectInstance& instance);
  virtual const char* GetName() const = 0;
  int GetKind() const { return kind; }
  virtual void Apply(float time);
  virtual int Draw(float time, EffectInstance& instance, int setMaterials, int setTextures);
  // The stored image (owned by the layer until the next Save).
  virtual const std::uint8_t* Save(int* size) = 0;
  // Reads a stored image; false when it cannot be read (the layer keeps its values).
  virtual bool Load(const void* image, std::size_t length) = 0;
  virtual void RestoreDevice(EffectInstance& instance);
  virtual void ReleaseDevice(EffectInstance& instance);
  virtual void RemapTextures(const std::vector<TextureRemap>& remaps);
  // Marks the library textures the layer names as used, drawn or not (a saved scene keeps them).
  virtual void MarkTextures() const;
  // The settings page of the kind, made under parent; null where there is no editor.
  virtual QWidget* CreatePage(QWidget* parent, QWidget* existing);
  // Shows the layer's page(s) in the editor.
  virtual void ShowPage();
  // Uses the page another layer of the kind created.
  void UsePage(QWidget* page) { m_page = page; }
  QWidget* Page() const { return m_page; }

  // What the frame tree calls.
  void Update(float t) override { Apply(t); }
  void Attach(EffectInstance& instance) override { ConvertMesh(instance); }
  int Render(float t, EffectInstance& instance, int setMaterials, int setTextures) override {
    return Draw(t, instance, setMaterials, setTextures);
  }

  CMaterialEffect* m_next = nullptr;  // the next layer of the material's chain
  int m_initialised = 0;

 protected:
  QWidget* m_page = nullptr;
};

// One of the four stage records of a Texture Shader.
struct ShaderStage {
  static constexpr int kSize = 40;
  std::int32_t enabled = 0;
  std::int32_t reserved1 = 0;
  std::int32_t texture = 0;
  std::int32_t reserved2 = 0;
  std::int32_t color_op = 4;
  std::int32_t alpha_op = 4;
  std::int32_t color_arg1 = 2;
  std::int32_t color_arg2 = 1;
  std::int32_t alpha_arg1 = 2;
  std::int32_t alpha_arg2 = 1;
};

class CTextureShader : public CMaterialEffect, public CColorTarget, public CAnimatable {
 public:
  static constexpr int kStages = 4;
  static constexpr int kRecordSize = 148;
  static constexpr int kFilterRecordSize = 36;
  static constexpr int kRecordChunk = 0;
  static constexpr int kKeyedMaterialChunk = 1;
  static constexpr int kTextureFactorTrackChunk = 2;
  static constexpr int kFilterChunk = 3;
  static constexpr int kFirstStageChunk = 10;
  static constexpr int kFirstCameraId = 2100;
  static constexpr int kLastCameraId = 2119;
  static constexpr int kDefaultTextureId = 2099;

  CTextureShader();

  const char* GetName() const override { return "Texture Shader"; }
  int Init() override;
  void Apply(float time) override;
  const std::uint8_t* Save(int* size) override;
  bool Load(const void* image, std::size_t length) override;
  void ReleaseDevice(EffectInstance& instance) override;
  void RemapTextures(const std::vector<TextureRemap>& remaps) override;
  void MarkTextures() const override;

  // The texture-factor colour (kind 1), recorded while animation recording is on.
  using CColorTarget::SetColor;
  // "Shader": "Color", "Specular", "Emissive", "Tex.Factor".
  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;

  float m_lastColorTime = -1.0f;
  std::array<ShaderStage, kStages> m_stages{};
  std::array<std::int32_t, kStages> m_remapDone{};
  std::int32_t m_minFilter = 2;
  std::int32_t m_magFilter = 2;
  std::int32_t m_mipFilter = 0;
  std::int32_t m_lodBias = 0;
  // The keyed material; its state says whether the layer sets it (off for a new layer).
  CMaterialColors m_keyed;
  std::int32_t m_alphaBlend = 0;
  std::int32_t m_srcBlend = 5;
  std::int32_t m_destBlend = 2;
  std::int32_t m_alphaFunc = 7;
  float m_alphaRef = 1.0f;
  std::int32_t m_alphaTest = 0;
  std::int32_t m_dontSort = 0;
  std::uint32_t m_textureFactor = 0;
  CColorTrack m_textureFactorTrack;
  std::int32_t m_fillMode = 3;
  std::int32_t m_cullMode = 3;
  std::int32_t m_depthWrite = 1;
  std::int32_t m_depthTest = 1;
  std::int32_t m_depthFunc = 4;
  std::int32_t m_lighting = 1;
  std::int32_t m_fogOff = 0;

 protected:
  void ApplyColor(int kind, const D3DCOLORVALUE& color) override;

 private:
  CChunkContainer m_saved;
};

// The BumpMap, Toon and Fur/Grass layers: a Texture Shader of their own and a light. The
// kinds themselves (their shaders, conversions and draws) are in shader_effects.h.
class CShaderEffect : public CMaterialEffect {
 public:
  static constexpr int kLightChunk = 0;
  static constexpr int kShaderChunk = 1;

  int Init() override;
  int PrepareFrames(CFrame* tree) override;
  void Apply(float time) override;
  // The instance's mesh through the fixed-function pipeline, subset by subset.
  int Draw(float time, EffectInstance& instance, int setMaterials, int setTextures) override;
  const std::uint8_t* Save(int* size) override;
  bool Load(const void* image, std::size_t length) override;
  void RemapTextures(const std::vector<TextureRemap>& remaps) override;
  void MarkTextures() const override;

  CTextureShader m_shader;
  std::int32_t m_lightIndex = -1;
  std::int32_t m_ready = 0;
  // The kind's shader could not be made: the layer draws through the fixed-function
  // pipeline from then on (its failure was reported once).
  std::int32_t m_failed = 0;

 private:
  CChunkContainer m_saved;
};

class CNullEffect : public CMaterialEffect {
 public:
  static constexpr char kImage[4] = {'N', 'u', 'L', 'L'};
  const char* GetName() const override { return "Null"; }
  const std::uint8_t* Save(int* size) override;
  bool Load(const void* image, std::size_t length) override;
};
