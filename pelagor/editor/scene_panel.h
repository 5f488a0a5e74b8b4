// CScenePanel: the properties window's page of a scene (152): its colours, speed, motion
// blur, fog and render-to-texture settings. It follows its scene through the destruction
// notice and refreshes from it every 100 ms while it is shown.
#pragma once

#include <QTimer>
#include <QWidget>

#include "editor/object_binding.h"

class CScene;
class CColorSwatch;
class CSpinButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CScenePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRefreshTimerId = 100;
  static constexpr int kRefreshMs = 100;

  explicit CScenePanel(QWidget* parent = nullptr);

  void SetScene(CScene* scene);
  CScene* Scene() const { return scene_.Get(); }
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void OpenPicker(int kind, CColorSwatch* swatch);
  void OnEdit(int id);
  void OnApply();

  ObjectBinding<CScene> scene_;
  QLabel* name_ = nullptr;
  CColorSwatch* background_ = nullptr;
  CColorSwatch* ambient_ = nullptr;
  CColorSwatch* fog_color_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QLineEdit* fog_begin_ = nullptr;
  QLineEdit* fog_end_ = nullptr;
  QLineEdit* interval_ = nullptr;
  QCheckBox* motion_blur_ = nullptr;
  QCheckBox* fog_ = nullptr;
  QCheckBox* render_to_texture_ = nullptr;
  QComboBox* size_ = nullptr;
  QTimer refresh_;
  bool ready_ = false;
};
