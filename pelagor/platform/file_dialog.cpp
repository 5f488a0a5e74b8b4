/*
 * Builds a request from the caller's title, filter and path and lets either the installed hook or
 * the Qt dialog answer it. A chosen file updates the remembered folder, which the next call
 * without a path starts from. The hook and that folder are function-local statics, shared by all
 * callers.
 */
#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QString>
#include <vector>

#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/user_files.h"

namespace {

FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

std::string& Remembered() {
  static std::string folder;
  return folder;
}

std::optional<std::string> RunQtDialog(QWidget* owner, const FileDialogRequest& request) {
  const QString title = QString::fromStdString(request.title);
  const QString folder = QString::fromStdString(request.initial_folder);
  const QString filter = QString::fromStdString(QtFilterOf(request.filter));
  QString chosen;
  if (request.mode == kFileDialogSave)
    chosen = QFileDialog::getSaveFileName(owner, title, folder, filter);
  else
    chosen = QFileDialog::getOpenFileName(owner, title, folder, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace

// Splits the text at bars or NULs and joins the parts in pairs: "Pic|*.a;*.b|All|*.*|" becomes
// "Pic (*.a *.b);;All (*.*)".
std::string QtFilterOf(const std::string& filter) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : filter) {
    if (c == '|' || c == '\0') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::string result;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An empty name ends the list, as a doubled separator does; the loop bound already drops a
    // last name that has no pattern.
    if (parts[i].empty()) break;
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!result.empty()) result += ";;";
    result += parts[i] + " (" + patterns + ")";
  }
  return result;
}

std::optional<std::string> ShowFileDialog(QWidget* owner, const std::string& title,
                                          const std::string& filter, int mode,
                                          const std::optional<std::string>& path) {
  if (mode != kFileDialogOpen && mode != kFileDialogSave) return std::nullopt;
  FileDialogRequest request;
  request.title = title;
  request.filter = filter;
  request.mode = mode;
  // A bare file name has an empty folder part, so the dialog then gets an empty folder, not the
  // remembered one.
  request.initial_folder = (path && !path->empty()) ? NativePath(FolderOf(*path)) : Remembered();
  const std::optional<std::string> chosen = Hook() ? Hook()(request) : RunQtDialog(owner, request);
  if (!chosen) return path;
  Remembered() = FolderOf(*chosen);
  // The save dialog asked before it named an existing file: the user chose to replace it.
  if (mode == kFileDialogSave) NoteUserFile(*chosen);
  return chosen;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
  // The moved-from function has an unspecified state until the next line assigns it.
  FileDialogHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

const std::string& RememberedDialogFolder() { return Remembered(); }
