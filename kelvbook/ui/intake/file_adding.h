#pragma once
// What the adding frame's and the folder choice's controls do: opening the frame for the
// editor's files or for a folder of its extras, the folder choice, drops, typed-in files, the
// checksum boxes, Update files and Cancel. It holds the files waiting in the frame and hands
// them to the series editor. The window that files are dropped on is given as a plain widget:
// it takes drops only while the frame wants them, carries the frame's message boxes, and is
// disabled while a checksum is read.
#include <QObject>
#include <QStringList>
#include <string>
#include <vector>

#include "kelvbook/document/series_record.h"

class QWidget;

namespace kelvbook {

class Tadding_files;
class Tfolder_select;
class series_editor;
class settings_owner;

class file_adding : public QObject {
  Q_OBJECT
 public:
  file_adding(settings_owner& settings, series_editor& editor, Tadding_files& frame, Tfolder_select& choice,
              QWidget& drop_window, QObject* parent = nullptr);

  // The files the frame holds, waiting for Update files.
  const std::vector<item>& files() const { return files_; }
  // Where Update files puts them: 1 the editor's files, else its extras; and which folder of
  // the extras.
  int target() const { return target_; }
  int extras_folder_index() const { return extras_folder_index_; }

  // ---- drops ----
  // Whether dropped files are taken now.
  void accept_drops(bool on);
  bool drops_accepted() const;
  // A drop runs or waits to run.
  bool busy() const { return drop_running_ || !pending_drops_.empty(); }
  // Files dropped on the window (native paths, in drop order): taken in after the drop event
  // returns, each drop in its turn.
  void drop_later(const QStringList& names);
  // One drop of files; runs to its end in one go.
  void add_dropped_files(const QStringList& names);

  // ---- opening the frame (the editor's two add buttons) ----
  void file_addClick();
  void extras_addClick();

  // ---- the folder choice ----
  void goClick();
  void folder_cancelClick();

  // ---- the frame's controls ----
  void JvgPageControl1Change();
  void crccheckClick();
  void md5checkClick();
  void sha1checkClick();
  void add_single_fileClick();
  void fill_files_to_add_tree();
  void add_files_updateClick();
  void JvXPButton1Click();  // Cancel
  // The frame's close button: asks first when files are waiting.
  void JvXPToolButton1Click();

 private:
  void run_pending_drops();
  // A drop that cannot go on: the buttons back, then the message.
  void drop_broken_off(const std::string& message);

  settings_owner& settings_;
  series_editor& editor_;
  Tadding_files& frame_;
  Tfolder_select& choice_;
  QWidget& window_;
  std::vector<item> files_;
  int target_ = 1;
  int extras_folder_index_ = 0;
  // The folder that the last "Go" created, while it may still be taken back.
  int created_folder_index_ = -1;
  std::vector<QStringList> pending_drops_;
  bool drop_running_ = false;
};

}  // namespace kelvbook
