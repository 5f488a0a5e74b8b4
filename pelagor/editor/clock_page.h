// CClockPage: what the settings pages of the kinds that play a clip on a clock of their own
// share (the skinned mesh, the scene placed as an object): the clock's time (1168) and speed
// (1126), refreshed from the object's clock every 102 ms while the page is shown, the
// sequential and continuous play radios (1192, 1193), the "How to play" group (1220 ...
// 1222) and "Play" (1175). The page's own writes into its controls are no edits.
#pragma once

#include "editor/object_page_binding.h"
#include "editor/page_refresh.h"

class CTimelineClock;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CClockPage : public CObjectPage {
  Q_OBJECT
 public:
  static constexpr int kRefreshMs = 102;

  // The controls from the object's clock ("-" as its time without an object).
  void Refresh() { refresh_.Run(); }

 protected:
  CClockPage(int templateId, int kind, QWidget* parent);

  // Makes the clock's controls; a page calls it where they come in its tab order.
  void MakeClockControls();
  // The shown object's clock (null: none).
  virtual CTimelineClock* Clock() const = 0;
  // Writes more of the shown object into the controls on a refresh.
  virtual void FillMore() {}
  // A radio of the play mode or of "How to play" was clicked.
  virtual void OnModeClicked() = 0;
  void Dropped() override { Refresh(); }

  // True while the controls show the object's values: the controls' handlers act only then.
  bool Filled() const { return refresh_.Filled(); }
  // Checks the continuous or the sequential radio, with the edits held until the next
  // Refresh.
  void ShowContinuous(bool continuous);

  QLineEdit* position_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QRadioButton* sequential_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QGroupBox* how_ = nullptr;
  QRadioButton* play_modes_[3] = {};
  QPushButton* play_ = nullptr;

 private:
  void FillControls();

  PageRefresh refresh_;
};
