/*
 * Keeps one scene object's name, values and selection in step with the controls that show it. The
 * constructor builds the title row and a timed refresh that runs the derived page's FillControls.
 * A derived page adds its rows, ends with FinishLayout and calls TakeName after binding another
 * object. Writes into the title come back through textChanged, so OnName has to tell them from
 * typing by the Filled flag. Selection and deletion both go through the current scene's selection
 * fields.
 */
#include "editor/anim_transform_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "editor/number_edit.h"
#include "editor/panels_connect_controls.h"
#include "editor/properties_wnd.h"
#include "editor/transform_panel.h"
#include "engine/objects/anim_transform.h"
#include "engine/scene/scene.h"

CAnimTransformPage::CAnimTransformPage(int templateId, int refreshMs, QWidget* parent)
    : QWidget(parent), refresh_(this, refreshMs, [this] { FillControls(); }) {
  setObjectName(QString::number(templateId));
  setAutoFillBackground(true);
  grid_ = new QGridLayout(this);
  // Tight margins: the properties window is narrow.
  grid_->setContentsMargins(4, 4, 4, 4);
  grid_->setHorizontalSpacing(3);
  grid_->setColumnStretch(1, 1);
  title_ = MakePageEdit(this, 1065);
  grid_->addWidget(title_, 0, 0, 1, 3);
  connect(title_, &QLineEdit::textChanged, this, [this] { OnName(); });
}

QString CAnimTransformPage::ItemText() const {
  const CAnimTransform* shown = Shown();
  return shown ? QString::fromLatin1(shown->Name()) : QString();
}

int CAnimTransformPage::AddNumberRow(int row, const char* caption, QLineEdit* edit,
                                     CSpinButton* spin) {
  grid_->addWidget(new QLabel(caption, this), row, 0);
  grid_->addWidget(edit, row, 1);
  grid_->addWidget(spin, row, 2);
  return row + 1;
}

void CAnimTransformPage::FinishLayout() {
  KeepPageCaptions(this);
  // Shown at the height of its controls (the properties window scrolls a taller page).
  resize(sizeHint());
}

// HoldEdits comes before setText because setText fires textChanged at once; without the hold,
// OnName would take the new object's name for an edit and rename it. Refresh then fills the values
// and ends the hold.
void CAnimTransformPage::TakeName() {
  HoldEdits();
  const CAnimTransform* shown = Shown();
  title_->setText(shown ? QString::fromLatin1(shown->Name()) : QString());
  Refresh();
}

// An edit that already reads "-" is left alone, since setText would move its cursor on every
// refresh.
void CAnimTransformPage::ShowDashes(const QWidget* focused,
                                    std::initializer_list<QLineEdit*> edits) {
  for (QLineEdit* e : edits)
    if (e != focused && e->text() != "-") e->setText("-");
}

void CAnimTransformPage::OnName() {
  CAnimTransform* shown = Shown();
  if (!Filled() || !shown) return;
  shown->SetName(NameBytes(title_, kNameLimit).constData());
  SetTreeItemText(shown->m_treeItem, ItemText());
}

void CAnimTransformPage::SelectShown(int slot, int selectionKind) {
  if (CAnimTransform* shown = Shown()) {
    CScene* scene = TheCurrentScene();
    scene->m_selectedTransform = shown;
    scene->m_selectedSlot = slot;
    scene->m_selectionKind = selectionKind;
    if (CTransformPanel* panel = TheTransformPanel()) panel->SetObject(shown);
  }
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
}

// The tree item goes first, while the object can still be read for it. DeleteSelected takes no
// argument, so the three selection fields must name this object before the call.
void CAnimTransformPage::DeleteFromScene(CAnimTransform* object, int slot, int selectionKind) {
  CScene* scene = TheCurrentScene();
  DeleteTreeItem(object->m_treeItem);
  scene->m_selectedTransform = object;
  scene->m_selectedSlot = slot;
  scene->m_selectionKind = selectionKind;
  scene->DeleteSelected();
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(nullptr);
}
