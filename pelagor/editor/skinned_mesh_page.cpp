#include "editor/skinned_mesh_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/panels_connect_controls.h"
#include "editor/number_edit.h"
#include "engine/kinds/skinned_mesh_object.h"

CSkinnedMeshPage::CSkinnedMeshPage(QWidget* parent)
    : CObjectPage(kTemplate, CSkinnedMeshObject::kType, parent) {
  auto* grid = new QGridLayout(this);
  position_ = MakePageEdit(this, 1168);
  spin_ = new CSpinButton(this);
  spin_->setObjectName("1152");
  speed_ = MakePageEdit(this, 1126);
  sequential_ = MakePageRadio(this, 1192, "Sequential Play");
  continuous_ = MakePageRadio(this, 1193, "Continuous Play");
  auto* modes = new QButtonGroup(this);
  modes->addButton(sequential_);
  modes->addButton(continuous_);
  // The template's "How to play" group is there but hidden.
  how_ = new QGroupBox("How to play", this);
  auto* how_layout = new QVBoxLayout(how_);
  const char* captions[3] = {"Once", "Loop", "Ping Pong"};
  for (int i = 0; i < 3; ++i) {
    play_modes_[i] = MakePageRadio(how_, 1220 + i, captions[i]);
    how_layout->addWidget(play_modes_[i]);
  }
  how_->hide();
  auto* play = new QPushButton("Play", this);
  play->setObjectName("1175");

  int row = 0;
  grid->addWidget(new QLabel("Skinned Mesh Settings", this), row++, 0, 1, 3);
  grid->addWidget(new QLabel("Position [sec]", this), row, 0);
  auto* position_row = new QHBoxLayout;
  position_row->setSpacing(1);
  position_row->addWidget(position_, 1);
  position_row->addWidget(spin_);
  grid->addLayout(position_row, row++, 1, 1, 2);
  grid->addWidget(sequential_, row++, 0, 1, 3);
  grid->addWidget(continuous_, row++, 0, 1, 3);
  grid->addWidget(new QLabel("Speed Index", this), row, 0);
  grid->addWidget(speed_, row++, 1);
  grid->addWidget(how_, row++, 0, 1, 3);
  grid->addWidget(play, row++, 1, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  // Tight margins: the properties window is narrow.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  FinishLayout();

  connect(position_, &QLineEdit::textChanged, this, [this] {
    if (filled_ && Mesh()) Mesh()->SetAnimPosition(static_cast<float>(GetEditNumber(position_)));
  });
  connect(speed_, &QLineEdit::textChanged, this, [this] {
    if (filled_ && Mesh()) Mesh()->SetAnimSpeed(static_cast<float>(GetEditNumber(speed_)));
  });
  BindSpinToEdit(spin_, position_, 0.5);
  for (QRadioButton* radio :
       {sequential_, continuous_, play_modes_[0], play_modes_[1], play_modes_[2]})
    connect(radio, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
  // "Play" has no action on this page.
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
}

CSkinnedMeshObject* CSkinnedMeshPage::Mesh() const {
  CSceneObject* object = Object();
  return object && object->GetType() == CSkinnedMeshObject::kType
             ? static_cast<CSkinnedMeshObject*>(object)
             : nullptr;
}

void CSkinnedMeshPage::Fill() {
  CSkinnedMeshObject* mesh = Mesh();
  if (!mesh) return;
  filled_ = false;
  (mesh->m_continuous ? continuous_ : sequential_)->setChecked(true);
  Refresh();
}

void CSkinnedMeshPage::Dropped() { Refresh(); }

void CSkinnedMeshPage::Refresh() {
  const QWidget* focused = QApplication::focusWidget();
  CSkinnedMeshObject* mesh = Mesh();
  if (!mesh) {
    filled_ = false;
    if (position_ != focused) position_->setText("-");
    return;
  }
  filled_ = false;
  SetEditNumber(focused, position_, mesh->m_clock.m_time);
  SetEditNumber(focused, speed_, mesh->m_clock.m_speed);
  filled_ = true;
}

void CSkinnedMeshPage::OnModeClicked() {
  CSkinnedMeshObject* mesh = Mesh();
  if (!filled_ || !mesh) return;
  // Every mode click plays the animation in a loop.
  mesh->m_clock.m_playMode = CTimelineClock::kPlayLoop;
  if (sequential_->isChecked()) {
    mesh->m_continuous = 0;
  } else {
    mesh->m_continuous = 1;
    mesh->m_clock.m_direction = 1;
    mesh->m_clock.m_time = 0.0f;
  }
}

void CSkinnedMeshPage::showEvent(QShowEvent* event) {
  CObjectPage::showEvent(event);
  refresh_.start();
}

void CSkinnedMeshPage::hideEvent(QHideEvent* event) {
  CObjectPage::hideEvent(event);
  refresh_.stop();
}
