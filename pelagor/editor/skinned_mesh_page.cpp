/*
 * Shows and edits the animation clock of a skinned mesh object. The base page supplies the clock
 * controls, and this class adds a spin button, arranges the layout and tells the base which clock
 * to use. Edits go straight into the mesh while the page is filled, and no separate apply step is
 * needed. Mesh() looks the object up anew for each use, and each path gives up quietly when it
 * answers null.
 */
#include "editor/skinned_mesh_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/panels_connect_controls.h"
#include "editor/number_edit.h"
#include "engine/kinds/skinned_mesh_object.h"

CSkinnedMeshPage::CSkinnedMeshPage(QWidget* parent)
    : CClockPage(kTemplate, CSkinnedMeshObject::kType, parent) {
  auto* grid = new QGridLayout(this);
  // Has to come before the layout code, which places controls such as position_, speed_ and how_.
  MakeClockControls();
  spin_ = new CSpinButton(this);  // takes no focus: its place in the tab order is no matter
  spin_->setObjectName("1152");
  // The template's "How to play" group is there but hidden.
  how_->hide();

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
  grid->addWidget(play_, row++, 1, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  // Tight margins: the properties window is narrow.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  FinishLayout();

  connect(position_, &QLineEdit::textChanged, this, [this] {
    // textChanged also fires when code sets the text, so Filled() keeps text put in before the
    // page is filled from being written to the mesh.
    if (Filled() && Mesh()) Mesh()->SetAnimPosition(static_cast<float>(GetEditNumber(position_)));
  });
  connect(speed_, &QLineEdit::textChanged, this, [this] {
    if (Filled() && Mesh()) Mesh()->SetAnimSpeed(static_cast<float>(GetEditNumber(speed_)));
  });
  BindSpinToEdit(spin_, position_, 0.5);
  // "Play" has no action on this page.
}

// The type is compared before the static_cast, which checks nothing itself; another kind of
// object, or none, gives null.
CSkinnedMeshObject* CSkinnedMeshPage::Mesh() const {
  CSceneObject* object = Object();
  return object && object->GetType() == CSkinnedMeshObject::kType
             ? static_cast<CSkinnedMeshObject*>(object)
             : nullptr;
}

void CSkinnedMeshPage::Fill() {
  CSkinnedMeshObject* mesh = Mesh();
  if (!mesh) return;
  ShowContinuous(mesh->m_continuous != 0);
  Refresh();
}

// The pointer leads into the mesh itself, so it is valid no longer than the mesh is and should not
// be kept.
CTimelineClock* CSkinnedMeshPage::Clock() const {
  CSkinnedMeshObject* mesh = Mesh();
  return mesh ? &mesh->m_clock : nullptr;
}

void CSkinnedMeshPage::OnModeClicked() {
  CSkinnedMeshObject* mesh = Mesh();
  if (!Filled() || !mesh) return;
  // Every mode click plays the animation in a loop.
  mesh->m_clock.m_playMode = CTimelineClock::kPlayLoop;
  // Sequential play keeps the clock's time and direction, while continuous play starts over. At
  // 3.2 seconds, a click on sequential leaves the time at 3.2, and a click on continuous sets it
  // to 0 with direction 1.
  if (sequential_->isChecked()) {
    mesh->m_continuous = 0;
  } else {
    mesh->m_continuous = 1;
    mesh->m_clock.m_direction = 1;
    mesh->m_clock.m_time = 0.0f;
  }
}
