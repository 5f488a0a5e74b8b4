// CTextureStagePanel: the material editor's page of a Texture Shader layer (14404): its
// render states (depth, lighting, fog, blending, fill and cull, alpha test), its keyed
// material and texture factor with their colour swatches, and the four texture stages with
// their texture, operations, arguments and the layer's filters. Every control writes its
// field straight into the layer; filling the controls from the layer writes nothing. The
// panel follows its layer through the destruction notice.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/material_name_tables.h"
#include "editor/object_binding.h"

class CTextureShader;
class CColorSwatch;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTextureStagePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14404;
  static constexpr int kFirstStageRadio = 10226;

  explicit CTextureStagePanel(QWidget* parent = nullptr);

  // Binds the layer (null unbinds), fills every control from it and selects stage 0.
  void LoadFromMaterial(CTextureShader* layer);
  CTextureShader* Layer() const { return layer_.Get(); }
  int Stage() const { return stage_; }
  // The controls are being filled from the layer (their notifications change nothing).
  bool Filling() const { return !ready_; }

  // How "Show" reaches the texture viewer, with the library id of the texture to show;
  // set where the viewer is made. Unset, "Show" only takes the list's choice.
  static std::function<void(int texture_id)>& TextureViewerHook();

 private:
  using IntField = std::int32_t CTextureShader::*;

  void BuildControls();
  QCheckBox* AddCheck(int id, const char* caption, IntField field);
  QComboBox* AddList(int id, const NameTable& table, IntField field);

  void Fill();
  void FillStage();
  void FillTextureList();
  void SelectStage(int stage);
  void OnLayerGone();

  void OnStageCheck(bool on);
  void OnTextureChosen(int index);
  void OnArgument(int which);
  void OnOperation(int which);
  void OnBrowse();
  void OnShow();
  void OnPower();
  void OnAlphaReference();
  void OpenPicker(int kind, CColorSwatch* swatch);

  ObjectBinding<CTextureShader> layer_;
  int stage_ = 0;
  bool ready_ = false;

  // Layer-wide checks and lists with the field each writes.
  std::vector<std::pair<QCheckBox*, IntField>> checks_;
  std::vector<std::tuple<QComboBox*, const NameTable*, IntField>> lists_;
  QCheckBox* keyed_use_ = nullptr;
  QCheckBox* lod_bias_ = nullptr;
  QLineEdit* power_ = nullptr;
  QLineEdit* alpha_ref_ = nullptr;
  CColorSwatch* diffuse_ = nullptr;
  CColorSwatch* emissive_ = nullptr;
  CColorSwatch* highlight_ = nullptr;
  CColorSwatch* tex_factor_ = nullptr;

  // The stage controls: colour argument 1, operation, argument 2, then the alpha ones.
  std::array<QRadioButton*, 4> stage_radios_{};
  QButtonGroup* stage_group_ = nullptr;
  QCheckBox* stage_enable_ = nullptr;
  QComboBox* texture_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* show_ = nullptr;
  std::array<QComboBox*, 4> args_{};        // colour 1, colour 2, alpha 1, alpha 2
  std::array<QCheckBox*, 4> inverts_{};     // their "Invert" boxes
  std::array<QComboBox*, 2> operations_{};  // colour, alpha
};
