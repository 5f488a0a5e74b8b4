#pragma once
// File choice for opening and saving. Tests queue the chosen names (or a cancel) instead of
// working the dialog; while the queue mode is on no dialog is shown.
#include <QString>
#include <optional>

class QWidget;

namespace kelvbook::platform {

struct file_dialog_setup {
  QString title;
  QString filter;          // as Qt writes it: "Text (*.ext)"
  QString default_suffix;  // appended when the typed name has none
  QString folder;          // where the dialog starts; empty: the working folder
};

// An existing file, or nothing when the user cancels.
std::optional<QString> choose_file_to_open(QWidget* parent, const file_dialog_setup& setup);
// A file to write, asking before an existing file is replaced; nothing when cancelled.
std::optional<QString> choose_file_to_save(QWidget* parent, const file_dialog_setup& setup);

// An existing folder (the dialog lets the user make a new one), or nothing when cancelled.
// In queue mode it takes the next queued choice like the file dialogs.
std::optional<QString> choose_folder(QWidget* parent, const QString& title);

namespace file_dialog_queue {
void enable(bool on);  // clears the queue and the record
void push(std::optional<QString> choice);
std::size_t pending();
// How many dialogs were asked for since enable(); the last one's setup.
int asked();
file_dialog_setup last_setup();
}  // namespace file_dialog_queue

}  // namespace kelvbook::platform
