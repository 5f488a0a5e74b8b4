// The settings pages of the shader layers share a "Light" list (1195): "None" (-1) and the
// lights of the current scene's light slots, with the layer's light selected; choosing an
// entry stores the layer's light index. CBumpSettingsDlg (14408) is the BumpMap layer's page.
// A page follows its layer through the destruction notice and lists the lights again each
// time it is shown.
#pragma once

#include <QWidget>
#include <functional>

#include "editor/object_binding.h"

class CMaterialEffect;
class CShaderEffect;
class QComboBox;
class QGroupBox;
class QVBoxLayout;

class CLightListPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLightList = 1195;

  CLightListPage(int templateId, const char* title, QWidget* parent);

  // Binds the page to the layer (null unbinds) and fills its controls.
  void LoadFromEffect(CShaderEffect* effect);
  CShaderEffect* Effect() const;
  QComboBox* LightList() const { return light_; }
  // Runs after the page changed the stage operations of the layer's Texture Shader.
  std::function<void()> stages_changed = [] {};

 protected:
  void showEvent(QShowEvent* event) override;
  // The controls of the kind below the light list, filled from the bound layer.
  virtual void FillOwnControls() {}
  QVBoxLayout* Body() const { return body_; }
  bool Ready() const { return ready_; }

 private:
  void FillLights();
  void OnLightChosen(int index);

  ObjectBinding<CMaterialEffect> effect_;
  CShaderEffect* shader_effect_ = nullptr;
  QComboBox* light_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  bool ready_ = false;
};

class CBumpSettingsDlg : public CLightListPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14408;
  explicit CBumpSettingsDlg(QWidget* parent = nullptr);
};
