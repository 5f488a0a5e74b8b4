/*
 * Couples a grid of number edits to one bound transform in both directions. Refresh copies the
 * transform's values into the edits, on a timer and on binding; a text change outside such a fill
 * goes through OnRowEdit back into the transform. The flag filled_ separates the two: it is false
 * while code fills the edits, so that the text changes this raises don't write back. The direction
 * row is input only, since no stored value is read for it.
 */
#include "editor/transform_panel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "engine/objects/anim_transform.h"
#include "editor/number_edit.h"

namespace {

CTransformPanel* g_transformPanel = nullptr;

constexpr const char* kRowLabels[CTransformPanel::kRows] = {"Position", "Scale",    "Rot (W)",
                                                            "Rot (O)",  "Set Dir.", "Pivot"};

// The spin's step of an edit of the row: finer for scale and rotations.
double SpinStep(int row) {
  return row == CTransformPanel::kPosition || row == CTransformPanel::kPivot ? 0.5 : 0.1;
}

}  // namespace

CTransformPanel* TheTransformPanel() { return g_transformPanel; }

CTransformPanel::CTransformPanel(QWidget* parent)
    : QWidget(parent), object_([this] { Refresh(); }) {
  setObjectName(QString::number(kTemplate));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(2);
  // Three rows side by side on each of two lines.
  for (int row = 0; row < kRows; ++row) {
    const int line = row / 3;
    const int column = (row % 3) * 4;
    auto* label = new QLabel(kRowLabels[row], this);
    grid->addWidget(label, line, column);
    for (int axis = 0; axis < 3; ++axis) {
      auto* edit = new QLineEdit(this);
      edit->setObjectName(QString::number(kEditIds[row][axis]));
      edit->setFixedWidth(64);
      edits_[row][axis] = edit;
      grid->addWidget(edit, line, column + 1 + axis);
      connect(edit, &QLineEdit::textChanged, this, [this, row] { OnRowEdit(row); });
    }
  }
  spin_ = new CSpinButton(this);
  spin_->setObjectName(QString::number(kSpin));
  grid->addWidget(spin_, 0, 12, 2, 1);
  grid->setColumnStretch(13, 1);
  connect(spin_, &CSpinButton::deltaPos, this, [this](int delta) { OnSpin(delta); });
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  g_transformPanel = this;
  Refresh();
}

CTransformPanel::~CTransformPanel() {
  // A panel created later has replaced the pointer, and this one must not clear it.
  if (g_transformPanel == this) g_transformPanel = nullptr;
}

void CTransformPanel::SetObject(CAnimTransform* object) {
  object_.Bind(object);
  Refresh();
  if (!object) return;  // without a transform the direction row shows "-" as the others
  // Refresh has left filled_ true, so it is lowered again; otherwise the zeros would reach
  // OnRowEdit and call SetAngles on the newly bound transform.
  filled_ = false;
  for (QLineEdit* edit : edits_[kSetDirection]) edit->setText("0.0000");
  filled_ = true;
}

void CTransformPanel::Refresh() {
  filled_ = false;
  const QWidget* focused = QApplication::focusWidget();
  CAnimTransform* t = object_.Get();
  if (t) {
    const D3DXVECTOR3* values[kRows] = {&t->m_position,      &t->m_scale, &t->m_worldRotation,
                                        &t->m_localRotation, nullptr,     &t->m_rotateAround};
    for (int row = 0; row < kRows; ++row) {
      // The direction row has no source value, so what was typed there stays.
      if (!values[row]) continue;
      SetEditNumber(focused, edits_[row][0], values[row]->x);
      SetEditNumber(focused, edits_[row][1], values[row]->y);
      SetEditNumber(focused, edits_[row][2], values[row]->z);
    }
  } else {
    for (const auto& row : edits_)
      for (QLineEdit* edit : row)
        if (edit != focused && edit->text() != "-") edit->setText("-");
  }
  filled_ = true;
}

void CTransformPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh_.start();
}

void CTransformPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  refresh_.stop();
}

void CTransformPanel::OnRowEdit(int row) {
  CAnimTransform* t = object_.Get();
  if (!filled_ || !t) return;
  // The setters take all three axes, so an edit of one axis rereads its neighbours as well.
  const float x = static_cast<float>(GetEditNumber(edits_[row][0]));
  const float y = static_cast<float>(GetEditNumber(edits_[row][1]));
  const float z = static_cast<float>(GetEditNumber(edits_[row][2]));
  switch (row) {
    case kPosition:
      t->SetPosition(x, y, z);
      break;
    case kScale:
      t->SetScale(x, y, z);
      break;
    case kWorldRotation:
      t->SetWorldRotation(D3DVECTOR{x, y, z});
      break;
    case kLocalRotation:
      t->SetLocalRotation(D3DVECTOR{x, y, z});
      break;
    case kSetDirection:
      t->SetAngles(x, y, z);
      break;
    case kPivot:
      t->m_rotateAround = {x, y, z};
      break;
    default:
      break;
  }
}

void CTransformPanel::OnSpin(int delta) {
  const QWidget* focused = QApplication::focusWidget();
  // The focused edit picks the row and so the step: a delta of 2 gives 1.0 for a position edit and
  // 0.2 for a scale edit. With no edit of the panel focused nothing happens.
  for (int row = 0; row < kRows; ++row)
    for (QLineEdit* edit : edits_[row])
      if (edit == focused) StepEditValue(edit, delta * SpinStep(row));
}
