// CLensFlarePage: the "Lens Flare Settings" page (template 163) of the lens flare kind
// (104): fade-in and fade-out steps and the burnout strength on trackbars (0 to 100), and
// the screen burnout check box. Letting go of a trackbar or clicking the check box writes
// all four values into the object.
#pragma once

#include "editor/object_page_binding.h"

class QCheckBox;
class QSlider;

class CLensFlarePage : public CObjectPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 163;

  explicit CLensFlarePage(QWidget* parent = nullptr);

  // The four controls into the object.
  void Apply();

 protected:
  void Fill() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSlider* fade_in_ = nullptr;
  QSlider* fade_out_ = nullptr;
  QSlider* strength_ = nullptr;
  QCheckBox* burnout_ = nullptr;
};
