// CColorPickerDlg: the editor's one modeless colour picker ("Palette   "). The pages open
// it on a colour target of the engine or on four floats; while it is open every change of
// colour is written straight back to the last opening's target and the page's swatch is
// repainted. Red, green and blue can be typed, alpha comes from the edit or the slider.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>

#include "editor/object_binding.h"
#include "engine/storage/color_target.h"

class CColorFieldWnd;
class QLineEdit;
class QSlider;
class QFrame;

class CColorPickerDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CColorPickerDlg(QWidget* parent = nullptr);
  ~CColorPickerDlg() override;

  // The swatch of the calling page, set before OpenForTarget.
  void SetSwatch(QWidget* swatch) { swatch_ = swatch; }
  void OpenForTarget(int kind, CColorTarget* target, std::uint32_t argb);
  void OpenForFloats(float* floats, QWidget* swatch);
  // The same on four floats that belong to an engine object (the keyed colours of a
  // material, say): when that object is destroyed the picker lets go of the floats.
  template <class Owner>
  void OpenForFloats(float* floats, QWidget* swatch, const Owner* owner) {
    OpenForFloats(floats, swatch);
    WatchFloatOwner(ObjectKeysOf(owner));
  }

  // The write-back of the colour window's changes.
  static void OnColorChanged(std::uint32_t color, void* dialog);

  CColorFieldWnd* ColorWindow() const { return field_; }
  CColorTarget* Target() const { return target_.Get(); }
  const float* FloatTarget() const { return floats_; }

  // Process-wide flags, both on at start.
  static bool& WriteBackOn();
  static bool& EditsOn();

 private:
  void OnInitDialog();
  void OnRgbEditChanged();
  void OnAlphaEditChanged();
  void OnSliderChanged(int position);
  void ShowPicker();
  void WriteAlphaEdit(int alpha);
  void WriteRgbEdits();
  // The colour window and the R, G, B edits take the colour (nothing is written back).
  void ShowColor(std::uint32_t win_color);
  void WatchFloatOwner(const std::array<const void*, 4>& keys);
  void UnwatchFloatOwner();

  int red_ = 0, green_ = 0, blue_ = 0;
  QLineEdit* red_edit_ = nullptr;
  QLineEdit* green_edit_ = nullptr;
  QLineEdit* blue_edit_ = nullptr;
  QLineEdit* alpha_edit_ = nullptr;
  QSlider* slider_ = nullptr;
  QFrame* frame_ = nullptr;
  CColorFieldWnd* field_ = nullptr;
  int kind_ = 0;
  ObjectBinding<CColorTarget> target_;
  float* floats_ = nullptr;
  // The owner of the floats, followed through the destruction notice.
  std::array<const void*, 4> float_owner_{};
  int float_listener_ = 0;
  QPointer<QWidget> swatch_;
};

// The picker of the main frame (null before it is made or after it is gone).
CColorPickerDlg* TheColorPicker();
