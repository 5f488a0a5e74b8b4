/*
 * Moves the settings of a 3D text object into controls and back again on request. Fill copies the
 * object into the edits and into the font record, the font chooser changes that record alone, and
 * OnApply writes the edits and the record to the object together. Until then the object keeps its
 * old values, so a chosen font has no effect on it by itself. Filling again replaces edits that
 * were not applied.
 */
#include "editor/text3d_page.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "editor/panels_connect_controls.h"
#include "editor/number_edit.h"
#include "engine/scene/frame.h"
#include "engine/scene/mesh_object.h"
#include "engine/kinds/text3d_object.h"

namespace {

bool ChooseSystemFont(C3DTextPage::LogicalFont& font, QWidget* owner) {
  QFont initial(QString::fromLatin1(font.face.c_str()));
  // The record's height may be negative, so its size without the sign is used; 0 leaves the dialog
  // at the default size.
  if (font.height != 0) initial.setPixelSize(std::abs(font.height));
  // A weight of 0 or less means none was set and becomes 400, the normal weight. Others are held
  // within 1 to 1000, so 700 passes unchanged.
  initial.setWeight(
      static_cast<QFont::Weight>(std::clamp(font.weight > 0 ? font.weight : 400, 1, 1000)));
  initial.setItalic(font.italic != 0);
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, initial, owner, QString(), QFontDialog::ScalableFonts);
  // Returning before the first write leaves the record untouched on cancel.
  if (!ok) return false;
  font.face = chosen.family().toLatin1().toStdString();
  // pixelSize() is -1 for a font given in points, so the size is then converted at 96 dots per
  // inch: 12 points give 12 * 96 / 72 = 16 pixels, stored as -16.
  const int pixels = chosen.pixelSize() > 0
                         ? chosen.pixelSize()
                         : static_cast<int>(std::lround(chosen.pointSizeF() * 96.0 / 72.0));
  // As the system's font dialog gives it: a negative height is the character height.
  font.height = -pixels;
  font.italic = chosen.italic() ? 1 : 0;
  font.weight = chosen.weight();
  return true;
}

// Gives null for no object or one of another kind, so callers need just one test before they touch
// text fields.
C3DTextObject* TextOf(CSceneObject* object) {
  return object && object->GetType() == C3DTextObject::kType ? static_cast<C3DTextObject*>(object)
                                                             : nullptr;
}

}  // namespace

// Returns a reference to one chooser shared by the pages, made on first use. Assigning to it
// replaces the font dialog for all of them.
C3DTextPage::FontChooser& C3DTextPage::Chooser() {
  static FontChooser chooser = ChooseSystemFont;
  return chooser;
}

C3DTextPage::C3DTextPage(QWidget* parent) : CObjectPage(kTemplate, C3DTextObject::kType, parent) {
  auto* grid = new QGridLayout(this);
  auto* title = new QLabel("3D Text Settings", this);
  text_ = MakePageEdit(this, 1054);
  // One less than the buffer size leaves room for the terminating zero when OnApply copies the
  // text.
  text_->setMaxLength(C3DTextObject::kTextSize - 1);
  extrude_ = MakePageEdit(this, 1049);
  deviation_ = MakePageEdit(this, 1050);
  face_ = MakePageEdit(this, 1120);
  // Read-only because a typed name would not reach the font record, which is what OnApply writes.
  face_->setReadOnly(true);
  auto* choose = new QPushButton(">>", this);
  choose->setObjectName("1119");
  choose->setFixedWidth(32);
  auto* apply = new QPushButton("Apply", this);
  apply->setObjectName("1106");

  int row = 0;
  grid->addWidget(title, row++, 0, 1, 3);
  grid->addWidget(new QLabel("3D Text", this), row, 0);
  grid->addWidget(text_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Extrude", this), row, 0);
  grid->addWidget(extrude_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Deviation (0-1)", this), row, 0);
  grid->addWidget(deviation_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Font Name", this), row, 0);
  grid->addWidget(face_, row, 1);
  grid->addWidget(choose, row++, 2);
  grid->addWidget(apply, row++, 1, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  // Tight margins: the properties window is narrow.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  FinishLayout();

  connect(choose, &QPushButton::clicked, this, [this] { OnChooseFont(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
}

void C3DTextPage::Fill() {
  C3DTextObject* text = TextOf(Object());
  if (!text) return;
  // Two decimals are shown, and OnApply reads the number back from the edit, so 0.333 is applied
  // as 0.33.
  extrude_->setText(QString::asprintf("%.2f", static_cast<double>(text->m_extrusion)));
  deviation_->setText(QString::asprintf("%.2f", static_cast<double>(text->m_deviation)));
  text_->setText(QString::fromLatin1(text->m_text));
  face_->setText(QString::fromLatin1(text->m_face));
  // Puts the cursor at the start so that a name too long for the edit shows its beginning.
  face_->setCursorPosition(0);
  font_.face = text->m_face;
  font_.height = text->m_fontHeight;
  font_.italic = text->m_italic;
  font_.weight = text->m_weight;
}

void C3DTextPage::OnChooseFont() {
  // A cancelled choice leaves the record as it was: the edit shows the face it had.
  if (Chooser()) Chooser()(font_, this);
  face_->setText(QString::fromLatin1(font_.face.c_str()));
  face_->setCursorPosition(0);
}

void C3DTextPage::OnApply() {
  C3DTextObject* text = TextOf(Object());
  if (!text) return;
  text->m_extrusion = static_cast<float>(GetEditNumber(extrude_));
  text->m_deviation = static_cast<float>(GetEditNumber(deviation_));
  CopyFixedText(text->m_text, C3DTextObject::kTextSize, text_->text().toLatin1().constData());
  // The face comes from the font record rather than the edit, together with the height, italic and
  // weight that were chosen with it.
  CopyFixedText(text->m_face, C3DTextObject::kFaceSize, font_.face.c_str());
  text->m_fontHeight = font_.height;
  text->m_italic = font_.italic;
  text->m_weight = font_.weight;
  // Cleared once the new values are in place; this is what has the text rebuilt with them.
  text->m_created = 0;
}
