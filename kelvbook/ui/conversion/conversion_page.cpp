/*
 * Builds the page that the conversion and import tools have in common and keeps its Convert button
 * in step with the two paths. A derived page fills Edit1 or Edit2 from a file dialog and then
 * calls paths_changed, which sets the status line and the button together. The work behind Convert
 * belongs to the derived class.
 */
#include "kelvbook/ui/conversion/conversion_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kelvbook/document/old_list.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/languages/ui_text_qt.h"

namespace kelvbook {

conversion_page::conversion_page(const QString& name, const QString& title, const QString& input_caption,
                                 const QString& output_caption, QWidget* parent)
    : page_frame(name, parent) {
  layout_ = new QVBoxLayout(this);
  JvNavPanelHeader1 = new QLabel(title, this);
  JvNavPanelHeader1->setObjectName(QStringLiteral("JvNavPanelHeader1"));
  JvNavPanelHeader1->setStyleSheet(QStringLiteral(
      "QLabel { background: #3a6ea5; color: white; font-weight: bold; font-size: 14pt; padding: 6px; }"));
  GroupBox1 = path_box(input_caption, "GroupBox1", Edit1, "Edit1", JvXPButton1, "JvXPButton1", this);
  GroupBox2 = path_box(output_caption, "GroupBox2", Edit2, "Edit2", JvXPButton2, "JvXPButton2", this);
  JvXPButton4 = bold_button(QStringLiteral("Convert"), "JvXPButton4", "green", this);
  JvXPButton4->setEnabled(false);
  JvXPButton3 = bold_button(QStringLiteral(" Close"), "JvXPButton3", "red", this);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setWordWrap(true);
  // Room for two lines plus 4 pixels is held even while the label is empty, so a two-line status
  // does not push the buttons down. With a line spacing of 15 that is 34 pixels.
  Label2->setMinimumHeight(Label2->fontMetrics().lineSpacing() * 2 + 4);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(JvXPButton4);
  buttons->addWidget(JvXPButton3);
  buttons->addStretch();
  layout_->addWidget(JvNavPanelHeader1);
  layout_->addWidget(GroupBox1);
  layout_->addWidget(GroupBox2);
  layout_->addWidget(Label2);
  layout_->addLayout(buttons);
  layout_->addStretch();
  show_status({}, false);
  // The first three slots are pure virtual here; a click still reaches the derived page's
  // override, because a call through a member pointer is dispatched virtually.
  connect(JvXPButton1, &QPushButton::clicked, this, &conversion_page::JvXPButton1Click);
  connect(JvXPButton2, &QPushButton::clicked, this, &conversion_page::JvXPButton2Click);
  connect(JvXPButton4, &QPushButton::clicked, this, &conversion_page::JvXPButton4Click);
  connect(JvXPButton3, &QPushButton::clicked, this, &conversion_page::JvXPButton3Click);
}

void conversion_page::add_above_buttons(QLayout* layout) {
  // Label2 sits at index 3, after the title and the two boxes, so the layout goes in at 4 and the
  // buttons move down. A second call would land above the first one's layout.
  layout_->insertLayout(layout_->indexOf(Label2) + 1, layout);
}

// Until the owner sets texts, each slot reads as an empty string and the page still works.
QString conversion_page::slot_text(int slot) const { return texts ? ui_qtext(*texts, slot) : QString(); }

void conversion_page::show_status(const QString& text, bool refusal) { show_status_line(Label2, text, refusal); }

void conversion_page::paths_changed(QLineEdit* changed) {
  // Only the other field is tested for being empty, so the caller must have filled the changed one
  // first. Choosing the input while Edit2 is empty shows slot 20; choosing the output while Edit1
  // is empty shows slot 24.
  QLineEdit* other = changed == Edit1 ? Edit2 : Edit1;
  if (other->text().isEmpty()) {
    show_status(slot_text(changed == Edit1 ? 20 : 24), false);
    JvXPButton4->setEnabled(false);
  } else if (same_file(platform::path_from_display(Edit1->text()), platform::path_from_display(Edit2->text()))) {
    // Writing over the file being read is ruled out here. The field just chosen is emptied and the
    // older choice stays.
    show_status(slot_text(21), true);
    changed->clear();
    JvXPButton4->setEnabled(false);
  } else {
    show_status(slot_text(22), false);
    JvXPButton4->setEnabled(true);
  }
}

void conversion_page::JvXPButton3Click() {
  Edit1->clear();
  Edit2->clear();
  Label2->clear();
  hide();
}

}  // namespace kelvbook
