/*
 * Builds and refreshes the controls for an object's own clock, leaving the choice of clock and the
 * reaction to clicks to the derived page. refresh_ calls FillControls, which asks Clock() for the
 * values and ends in FillMore(). A derived page must call MakeClockControls before the first
 * refresh, since the control pointers are null until then.
 */
#include "editor/clock_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/number_edit.h"
#include "editor/panels_connect_controls.h"
#include "engine/scene/timeline_clock.h"

CClockPage::CClockPage(int templateId, int kind, QWidget* parent)
    : CObjectPage(templateId, kind, parent), refresh_(this, kRefreshMs, [this] { FillControls(); }) {}

void CClockPage::MakeClockControls() {
  position_ = MakePageEdit(this, 1168);
  speed_ = MakePageEdit(this, 1126);
  sequential_ = MakePageRadio(this, 1192, "Sequential Play");
  continuous_ = MakePageRadio(this, 1193, "Continuous Play");
  // These two radios get a group of their own; the three modes below are exclusive among
  // themselves through their parent how_.
  auto* modes = new QButtonGroup(this);
  modes->addButton(sequential_);
  modes->addButton(continuous_);
  how_ = new QGroupBox("How to play", this);
  auto* how_layout = new QVBoxLayout(how_);
  const char* captions[3] = {"Once", "Loop", "Ping Pong"};
  for (int i = 0; i < 3; ++i) {
    play_modes_[i] = MakePageRadio(how_, 1220 + i, captions[i]);
    how_layout->addWidget(play_modes_[i]);
  }
  play_ = new QPushButton("Play", this);
  play_->setObjectName("1175");
  // Unlike toggled, clicked is not emitted by setChecked, so the page's own writes do not reach
  // OnModeClicked.
  for (QRadioButton* radio :
       {sequential_, continuous_, play_modes_[0], play_modes_[1], play_modes_[2]})
    connect(radio, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
}

void CClockPage::ShowContinuous(bool continuous) {
  refresh_.Hold();
  (continuous ? continuous_ : sequential_)->setChecked(true);
}

void CClockPage::FillControls() {
  const QWidget* focused = QApplication::focusWidget();
  const CTimelineClock* clock = Clock();
  if (!clock) {
    // A time edit that has the focus keeps its text. FillMore is not called without a clock.
    if (position_ != focused) position_->setText("-");
    return;
  }
  SetEditNumber(focused, position_, clock->m_time);
  SetEditNumber(focused, speed_, clock->m_speed);
  FillMore();
}
