/*
 * Shows a render target's name, edge size and frame interval, and writes the last two back when
 * Apply is pressed. Select accepts a record only if the texture library still holds its target,
 * then SetTarget binds it and fills the controls. OnApply stores the settings in the target and,
 * when there is a device, has the target created again with them.
 */
#include "editor/render_target_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/number_edit.h"
#include "editor/panels_connect_controls.h"
#include "editor/properties_wnd.h"
#include "editor/tree_items_fill.h"
#include "engine/objects/engine_context.h"
#include "engine/textures/texture_library.h"

namespace {

// OnApply computes the size as 32 << index, so the list has to start at 32 and double at each
// entry: index 3 is 256.
constexpr int kTargetSizes[] = {32, 64, 128, 256, 512};

}  // namespace

CRenderTargetPage::CRenderTargetPage(QWidget* parent)
    : QWidget(parent), target_([this] { Refresh(); }) {
  setObjectName(QString::number(kTemplate));
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  // Tight margins: the properties window is narrow.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  grid->setColumnStretch(1, 1);
  name_ = new QLabel(this);
  name_->setObjectName("Name");
  size_ = new QComboBox(this);
  size_->setObjectName("1117");
  for (int s : kTargetSizes) size_->addItem(QString::asprintf("%d", s), s);
  // No size is chosen until a target with a listed edge is shown.
  size_->setCurrentIndex(-1);
  interval_ = MakePageEdit(this, 1118);
  auto* apply = new QPushButton("Apply", this);
  apply->setObjectName("1106");

  int row = 0;
  grid->addWidget(new QLabel("Texture :", this), row, 0);
  grid->addWidget(name_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Camera", this), row++, 0);
  grid->addWidget(new QLabel("Size", this), row, 0);
  grid->addWidget(size_, row++, 1);
  grid->addWidget(new QLabel("Render Every", this), row, 0);
  grid->addWidget(interval_, row, 1);
  grid->addWidget(new QLabel("Frame", this), row++, 2);
  grid->addWidget(apply, row++, 1);
  grid->setRowStretch(row, 1);
  // Shown at the height of its controls (the properties window scrolls a taller page).
  resize(sizeHint());
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
}

void CRenderTargetPage::SetTarget(CRenderTarget* target) {
  target_.Bind(target);
  Refresh();
}

void CRenderTargetPage::Refresh() {
  CRenderTarget* t = target_.Get();
  name_->setText(t ? QString::fromLatin1(t->m_name) : QString());
  // Without a target only the name is cleared; size and interval keep their last entries.
  if (!t) return;
  interval_->setText(QString::asprintf("%d", t->m_interval));
  const int index = size_->findData(static_cast<int>(t->m_edge));
  if (index >= 0) size_->setCurrentIndex(index);  // other sizes leave the list alone
}

void CRenderTargetPage::OnApply() {
  CRenderTarget* t = target_.Get();
  if (!t) return;
  const int index = size_->currentIndex();
  // With no entry chosen the target keeps its present edge, which may be a size outside the list.
  const int size = index >= 0 ? 32 << index : t->m_edge;
  const double typed = GetEditNumber(interval_);
  int interval = 0;
  // The number is cut to a whole one and clamped before the cast, as a double outside the range of
  // int must not be cast. So 2.9 gives 2, -3 gives 0, positive infinity the largest int, and NaN
  // or negative infinity 0.
  if (std::isfinite(typed))
    interval = static_cast<int>(
        std::clamp(std::trunc(typed), 0.0, double{std::numeric_limits<int>::max()}));
  else if (typed > 0)
    interval = std::numeric_limits<int>::max();
  // The settings hold even when the device cannot make the target now.
  t->m_edge = static_cast<std::uint16_t>(size);
  t->m_interval = interval;
  IDirect3DDevice8* device = TheEngineContext().device;
  if (device) t->Create(device, t->m_owner, size, interval);
  // A negative entry was stored as 0, so the edit is filled again from the target.
  if (typed < 0) Refresh();
}

void CRenderTargetPage::FillTree(QTreeWidget* tree, QTreeWidgetItem** root, bool rebuild) {
  // Both the pointer and the item it points to must exist; otherwise nothing is filled.
  if (root && *root) FillRenderTargetItems(tree, *root, rebuild);
}

void CRenderTargetPage::Select(const TreeItemRecord* record) {
  CRenderTarget* target = nullptr;
  if (record && record->object && record->index >= 0 && record->index < texture_ids::kCubeSlots) {
    CRenderTarget* held = TheTextureLibrary().CubeTarget(record->index);
    // The record's pointer is only compared, and the target used is the library's own.
    if (held == record->object) target = held;
  }
  // A null record passes on purpose: it unbinds the target and still shows the page, with an empty
  // name.
  if (record && !target) return;  // a stale record ends quietly
  SetTarget(target);
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
}
