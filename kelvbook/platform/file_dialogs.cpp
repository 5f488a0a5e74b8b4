/*
 * Shows Qt's file and folder dialogs, or answers from a queue when queue mode is on. The public
 * choosers test that mode before a dialog is built, so no widget is needed then. Both ways give an
 * empty optional for a cancel. The queue, the count and the last setup live in one static object
 * that enable() resets.
 */
#include "kelvbook/platform/file_dialogs.h"

#include <QFileDialog>
#include <deque>

namespace kelvbook::platform {
namespace {

struct dialog_queue {
  bool on = false;
  std::deque<QString> choices;  // a null string stands for a cancel
  int asked = 0;
  file_dialog_setup last;
};

dialog_queue& dialog_queue_state() {
  static dialog_queue s;
  return s;
}

std::optional<QString> from_queue(const file_dialog_setup& setup) {
  auto& s = dialog_queue_state();
  // Counted and recorded before the queue is looked at, so a request that finds it empty is still
  // seen; it then reads as a cancel.
  ++s.asked;
  s.last = setup;
  if (s.choices.empty()) return std::nullopt;
  QString c = s.choices.front();
  s.choices.pop_front();
  if (c.isNull()) return std::nullopt;
  return c;
}

std::optional<QString> run(QWidget* parent, const file_dialog_setup& setup, bool save) {
  if (dialog_queue_state().on) return from_queue(setup);
  QFileDialog dialog(parent, setup.title, setup.folder, setup.filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile accepts a name that does not exist yet, which saving needs; ExistingFile refuses one.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(setup.default_suffix);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> choose_file_to_open(QWidget* parent, const file_dialog_setup& setup) {
  return run(parent, setup, false);
}

std::optional<QString> choose_file_to_save(QWidget* parent, const file_dialog_setup& setup) {
  return run(parent, setup, true);
}

std::optional<QString> choose_folder(QWidget* parent, const QString& title) {
  if (dialog_queue_state().on) return from_queue({title, {}, {}, {}});
  QFileDialog dialog(parent, title);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

namespace file_dialog_queue {
void enable(bool on) {
  // Switching either way starts afresh, so choices must be pushed after this call.
  auto& s = dialog_queue_state();
  s.on = on;
  s.choices.clear();
  s.asked = 0;
  s.last = {};
}
// Only a null string means cancel: an empty but non-null string is handed on as a choice.
void push(std::optional<QString> choice) { dialog_queue_state().choices.push_back(choice ? *choice : QString()); }
std::size_t pending() { return dialog_queue_state().choices.size(); }
int asked() { return dialog_queue_state().asked; }
file_dialog_setup last_setup() { return dialog_queue_state().last; }
}  // namespace file_dialog_queue

}  // namespace kelvbook::platform
