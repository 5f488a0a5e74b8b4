#include "kelvbook/ui/conversion/conversion_frame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kelvbook/document/old_list.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/languages/ui_text_qt.h"

namespace kelvbook {

Tframe_conversion::Tframe_conversion(QWidget* parent) : page_frame(QStringLiteral("frame_conversion1"), parent) {
  auto* l = new QVBoxLayout(this);
  JvNavPanelHeader1 = new QLabel(QStringLiteral("Conversion Tool"), this);
  JvNavPanelHeader1->setObjectName(QStringLiteral("JvNavPanelHeader1"));
  JvNavPanelHeader1->setStyleSheet(QStringLiteral(
      "QLabel { background: #3a6ea5; color: white; font-weight: bold; font-size: 14pt; padding: 6px; }"));
  GroupBox1 =
      path_box(QStringLiteral(" Input (v1 or v2)"), "GroupBox1", Edit1, "Edit1", JvXPButton1, "JvXPButton1", this);
  GroupBox2 = path_box(QStringLiteral(" Output (v3)"), "GroupBox2", Edit2, "Edit2", JvXPButton2, "JvXPButton2", this);
  JvXPButton4 = bold_button(QStringLiteral("Convert"), "JvXPButton4", "green", this);
  JvXPButton4->setEnabled(false);
  JvXPButton3 = bold_button(QStringLiteral(" Close"), "JvXPButton3", "red", this);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setWordWrap(true);
  Label2->setMinimumHeight(Label2->fontMetrics().lineSpacing() * 2 + 4);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(JvXPButton4);
  buttons->addWidget(JvXPButton3);
  buttons->addStretch();
  l->addWidget(JvNavPanelHeader1);
  l->addWidget(GroupBox1);
  l->addWidget(GroupBox2);
  l->addWidget(Label2);
  l->addLayout(buttons);
  l->addStretch();
  show_status({}, false);
  connect(JvXPButton1, &QPushButton::clicked, this, &Tframe_conversion::JvXPButton1Click);
  connect(JvXPButton2, &QPushButton::clicked, this, &Tframe_conversion::JvXPButton2Click);
  connect(JvXPButton4, &QPushButton::clicked, this, &Tframe_conversion::JvXPButton4Click);
  connect(JvXPButton3, &QPushButton::clicked, this, &Tframe_conversion::JvXPButton3Click);
}

QString Tframe_conversion::slot_text(int slot) const { return texts ? ui_qtext(*texts, slot) : QString(); }

void Tframe_conversion::show_status(const QString& text, bool refusal) { show_status_line(Label2, text, refusal); }

void Tframe_conversion::JvXPButton1Click() {
  platform::file_dialog_setup setup{QStringLiteral("Kelvara v1, v2"),
                                    QStringLiteral("Kelvara file (v1,v2) - *.ostrig (*.ostrig)"),
                                    QStringLiteral("Ostrig"),
                                    {}};
  auto chosen = platform::choose_file_to_open(this, setup);
  if (!chosen) return;
  Edit1->setText(*chosen);
  std::string bytes, error;
  const bool readable = read_old_list_file(chosen->toStdString(), bytes, error);
  if (!readable || old_list_version(bytes) == old_list_kind::none) {
    Edit1->clear();
    show_status(slot_text(23), true);
    JvXPButton4->setEnabled(false);
    return;
  }
  if (Edit2->text().isEmpty()) {
    show_status(slot_text(20), false);
    JvXPButton4->setEnabled(false);
  } else if (same_file(Edit1->text().toStdString(), Edit2->text().toStdString())) {
    show_status(slot_text(21), true);
    Edit1->clear();
    JvXPButton4->setEnabled(false);
  } else {
    show_status(slot_text(22), false);
    JvXPButton4->setEnabled(true);
  }
}

void Tframe_conversion::JvXPButton2Click() {
  platform::file_dialog_setup setup{
      QString(), QStringLiteral("Kelvara file (v3) - *.ostrig (*.ostrig)"), QStringLiteral("ostrig"), {}};
  auto chosen = platform::choose_file_to_save(this, setup);
  if (!chosen) return;
  Edit2->setText(*chosen);
  if (Edit1->text().isEmpty()) {
    show_status(slot_text(24), false);
    JvXPButton4->setEnabled(false);
  } else if (same_file(Edit1->text().toStdString(), Edit2->text().toStdString())) {
    show_status(slot_text(21), true);
    Edit2->clear();
    JvXPButton4->setEnabled(false);
  } else {
    show_status(slot_text(22), false);
    JvXPButton4->setEnabled(true);
  }
}

void Tframe_conversion::JvXPButton4Click() {
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) return;
  JvXPButton4->setEnabled(false);
  old_list_file_result r = convert_old_list_file(Edit1->text().toStdString(), Edit2->text().toStdString(), today());
  if (!r.ok) {
    show_status(QString::fromStdString(r.message), true);
    platform::show_error(this, r.message);
    return;
  }
  QString text = QString::number(r.series_written) + slot_text(25);
  if (r.stopped_at_series > 0) {
    // what was read is saved; the user learns where the old list stopped making sense
    show_status(text + QStringLiteral("\nstopped at series %1").arg(r.stopped_at_series), true);
    return;
  }
  Label2->setText(text);
  if (converted) converted();
}

void Tframe_conversion::JvXPButton3Click() {
  Edit1->clear();
  Edit2->clear();
  Label2->clear();
  hide();
}

}  // namespace kelvbook
