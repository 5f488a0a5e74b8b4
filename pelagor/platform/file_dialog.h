// The common open/save file dialog. The dialog remembers the folder of the
// last chosen file and starts there when no path is given.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

inline constexpr int kFileDialogOpen = 1;
inline constexpr int kFileDialogSave = 2;

struct FileDialogRequest {
  std::string title;
  std::string filter;  // "Name|*.a;*.b|Other|*.c|" (or the same pairs separated by NULs)
  int mode = 0;
  std::string initial_folder;
};

// Mode 1 opens, mode 2 saves (asking before it overwrites), any other mode
// returns nothing. Cancelled: returns the given path (nothing when none).
std::optional<std::string> ShowFileDialog(QWidget* owner, const std::string& title,
                                          const std::string& filter, int mode,
                                          const std::optional<std::string>& path);

// Tests answer the dialog: the hook returns the chosen path or nothing (cancel).
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogRequest&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// The Qt filter text for a filter of name and pattern pairs.
std::string QtFilterOf(const std::string& filter);

// The folder the next dialog without a path starts in.
const std::string& RememberedDialogFolder();
