/*
 * Takes a v1 or v2 list through three clicks: choose the input, choose the output, convert. The
 * input is read once at selection to see whether it is an old list at all, and again by
 * convert_old_list_file when the conversion runs. Both choices end in the base page's
 * paths_changed, which decides whether the third click is possible.
 */
#include "kelvbook/ui/conversion/conversion_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kelvbook/document/old_list.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"

namespace kelvbook {

Tframe_conversion::Tframe_conversion(QWidget* parent)
    : conversion_page(QStringLiteral("frame_conversion1"), QStringLiteral("Conversion Tool"),
                      QStringLiteral(" Input (v1 or v2)"), QStringLiteral(" Output (v3)"), parent) {}

void Tframe_conversion::JvXPButton1Click() {
  platform::file_dialog_setup setup{QStringLiteral("Kelvara v1, v2"),
                                    QStringLiteral("Kelvara file (v1,v2) - *.ostrig (*.ostrig)"),
                                    QStringLiteral("Ostrig"),
                                    {}};
  auto chosen = platform::choose_file_to_open(this, setup);
  if (!chosen) return;
  Edit1->setText(*chosen);
  std::string bytes, error;
  // The path is already in Edit1 here, so an unreadable file or one of no known old version has to
  // be taken out again. Convert goes off too, since an earlier valid pair may have left it on.
  const bool readable = read_old_list_file(chosen->toStdString(), bytes, error);
  if (!readable || old_list_version(bytes) == old_list_kind::none) {
    Edit1->clear();
    show_status(slot_text(23), true);
    JvXPButton4->setEnabled(false);
    return;
  }
  paths_changed(Edit1);
}

void Tframe_conversion::JvXPButton2Click() {
  platform::file_dialog_setup setup{
      QString(), QStringLiteral("Kelvara file (v3) - *.ostrig (*.ostrig)"), QStringLiteral("ostrig"), {}};
  auto chosen = platform::choose_file_to_save(this, setup);
  if (!chosen) return;
  Edit2->setText(*chosen);
  paths_changed(Edit2);
}

void Tframe_conversion::JvXPButton4Click() {
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) return;
  // Going off before the work starts means the same pair is not converted twice; choosing a path
  // again runs paths_changed, which can turn it back on.
  JvXPButton4->setEnabled(false);
  old_list_file_result r = convert_old_list_file(Edit1->text().toStdString(), Edit2->text().toStdString(), today());
  if (!r.ok) {
    show_status(QString::fromStdString(r.message), true);
    platform::show_error(this, r.message);
    return;
  }
  // The count and the translated text are joined with nothing between them, so a space has to come
  // from the text itself.
  QString text = QString::number(r.series_written) + slot_text(25);
  if (r.stopped_at_series > 0) {
    // what was read is saved; the user learns where the old list stopped making sense
    show_status(text + QStringLiteral("\nstopped at series %1").arg(r.stopped_at_series), true);
    return;
  }
  Label2->setText(text);
  if (converted) converted();
}

}  // namespace kelvbook
