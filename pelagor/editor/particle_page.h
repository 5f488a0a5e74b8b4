// CParticlePage: the properties window's page of a particle object (template 162, page
// code 103): sliders, edits and colour swatches for the emitter's parameters and its live
// particle count. Every value goes through the emitter's accessors, so edits made while
// "Record Animation" is on become keys. It follows its frame and particle object through
// the destruction notice and refreshes from them every 100 ms while it is shown.
#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "editor/object_binding.h"
#include "editor/page_table.h"

class CColorSwatch;
class CFrame;
class CParticleObject;
class CParticleSystem;
class QLabel;
class QLineEdit;
class QSlider;

class CParticlePage : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 162;
  static constexpr int kRefreshTimerId = 100;
  static constexpr int kRefreshMs = 100;
  static constexpr int kSliderSteps = 100;

  // A slider's value range; the wobble sliders have none (their position is the value).
  struct SliderRange {
    int id;
    float min;
    float max;
  };
  // Slider position of a value, and value of a position, for one range.
  static int PositionOf(const SliderRange& range, float value);
  static float ValueAt(const SliderRange& range, int position);
  // The range of a slider id, or null for an id without one.
  static const SliderRange* RangeOf(int id);

  explicit CParticlePage(QWidget* parent = nullptr);

  // CPageInterface.
  void Select(const TreeItemRecord* record) override;

  CFrame* Frame() const { return frame_.Get(); }
  CParticleSystem* System() const;
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Drop();
  void OnSliderReleased(int id);
  void OnGravityEdit();
  void OnBoxEdit();
  void OpenPicker(int kind, CColorSwatch* swatch);
  void OnDefault();
  void OnTimer();

  ObjectBinding<CFrame> frame_;
  ObjectBinding<CParticleObject> object_;
  std::vector<QSlider*> sliders_;
  QLineEdit* start_direction_[3] = {};
  QLineEdit* end_direction_[3] = {};
  QLineEdit* box_[3] = {};
  CColorSwatch* start_color_ = nullptr;
  CColorSwatch* middle_color_ = nullptr;
  CColorSwatch* end_color_ = nullptr;
  QLabel* live_ = nullptr;
  QTimer refresh_;
  bool filled_ = false;
};
