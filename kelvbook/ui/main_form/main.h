#pragma once
// The main form: menus, speed bar, pages and status bar. It owns the open list (through its
// series_list_owner) and the settings (through its settings_owner), keeps the flags saying
// what state the list and the editor are in, and gives the other windows the owner they need.
// Its state is its own: other code reads it through the accessors and changes it through the
// commands.
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kelvbook/document/file_stamp.h"
#include "kelvbook/document/series_record.h"
#include "kelvbook/platform/version_server.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/languages/language_targets.h"
#include "kelvbook/ui/list_view/series_list_owner.h"
#include "kelvbook/ui/main_form/main_controls.h"
#include "kelvbook/ui/widgets/product.h"

class QListWidget;
class QListWidgetItem;

namespace kelvbook {

class file_adding;
class layout_choice;
class lending_utility;
class series_commands;
class series_editor;

// How the program was started: its folder and the command-line arguments after the
// program's own name.
struct startup_setup {
  std::string program_folder;  // native path ending with '/'; empty: the executable's folder
  QStringList arguments;
};

// The texts of the tip-of-the-day window.
struct tip_texts {
  QString title, header, checkbox, close, next;
  QStringList tips;
};

class TForm1 : public QMainWindow, private main_form_controls {
  Q_OBJECT
 public:
  explicit TForm1(startup_setup setup = {});
  ~TForm1() override;

  // The separate forms, created after the main form.
  void attach_forms(Tdisplay_options* options, TlayoutOptionsFrame* layout_options, Tabout* about);

  // ---- what the form owns ----
  // The controls, the dialogs' captions and the separate forms.
  const main_form_controls& controls() const { return *this; }
  // The settings: every window that shows or changes one is given this owner.
  settings_owner& settings() { return settings_; }
  const settings_owner& settings() const { return settings_; }
  // The open list: every change goes through series_owner(), which tells the grids, the
  // search results, the lending lists and the summary.
  series_list_owner& series_owner() { return series_owner_; }
  const ::kelvbook::series_list& series_list() const { return series_owner_.list(); }
  // The rows of the list that the last search found.
  const std::vector<unsigned>& search_rows() const { return search_rows_; }
  // The files and folders of the series in the editor, and the files the adding frame holds.
  const std::vector<item>& edit_files() const { return editor_->files(); }
  const std::vector<folder>& edit_folders() const { return editor_->folders(); }
  const std::vector<item>& files_to_add() const;
  // The open list's file (a file-system path); empty for a new list.
  const std::string& list_file_name() const { return list_file_name_; }
  bool list_open() const { return list_open_; }
  // The names of the groups the open list's series use.
  const std::vector<std::string>& group_names() const { return editor_->group_names(); }
  bool list_modified() const { return list_modified_; }
  bool editor_modified() const { return editor_->modified(); }
  // Marks the list or the editor as changed (true) or as saved (false); the command states
  // follow on commands_list_changed().
  void set_list_modified(bool modified) { list_modified_ = modified; }
  void set_editor_modified(bool modified) { editor_->set_modified(modified); }
  // How many lendings of the open list are past due.
  int overdue_lendings() const { return overdue_lendings_; }
  // Whether the first show is still to come or its end still to run, whether the version
  // check runs at this start, and whether the user asked the program to end.
  bool first_show_pending() const { return first_show_pending_; }
  bool start_list_pending() const { return start_list_pending_; }
  bool update_check_enabled() const { return update_check_enabled_; }
  bool quit_requested() const { return quit_requested_; }
  // Whether the tip window comes up at this start, and its texts.
  bool show_tips() const { return show_tips_; }
  const tip_texts& tip_of_day() const { return tip_of_day_; }
  // Where the adding frame puts files: 1 the editor's files, else its extras; and which
  // folder of the extras.
  int add_files_target() const;
  int extras_folder_index() const;
  // Whether the desktop has a notification area; tests replace the check.
  static void set_tray_check(std::function<bool()> check);

  // ---- first show and close ----
  void FormShow();
  // The end of the first show (the list named on the command line, the status text, the
  // version check), run once the window has been drawn.
  void first_show_list();
  // The close request; true when the program ends ("free"), false when the window stays.
  bool FormClose();
  // The desktop session ends (logout, shutdown): as Exit, with the unsaved-changes question
  // when the session lets the program ask, else as end_without_question. False when the user
  // kept the list: the session should not end.
  bool session_end_requested(bool may_ask);
  // A request to end from outside (SIGTERM, SIGHUP): the program ends as Exit ends it, without
  // a question: the settings files are written and the list file is left as it is.
  void end_without_question();

  // ---- list commands ----
  void New1Click();
  void JvSpeedButton2Click();  // Open
  void Save1Click();
  void SavelistClick();  // Save as
  void Close1Click();
  void Exit1Click();
  void Exit2Click();
  void open_recent(int k);  // N11Click .. N51Click, k = 1 to 5
  void update_recent_files(const std::string& path);
  void Conversiontoolv1v2v31Click();
  // Output > TXT and Output > XML (main_exports.cpp).
  void TXT1Click();
  void XML1Click();
  void ListMakerimport1Click();
  void Options1Click();
  void Languages1Click();
  void Viewsummary1Click();
  void Lendingutility1Click();
  void Restore1Click();
  void JvStatusBar1Click();
  void JvTimer1Timer();
  void JvTimer2Timer();
  void JvTimer3Timer();
  // The answer of the version server, on the window's thread.
  void ZConnection1AfterConnect(const platform::version_answer& answer);
  bool version_check_running() const;

  // ---- list file ----
  // Reads a list into the empty series_list and drives the window; false when nothing
  // was opened (handed to the conversion tool, or the file was damaged).
  bool read_list_file(const std::string& path);
  // Writes the list; false (with an error shown and list_modified kept) when it failed.
  bool write_list_file(const std::string& path);

  // ---- settings files (full paths) ----
  // The settings owner reads and writes them; these apply what was read to the windows and
  // hand the windows' state to the owner for writing.
  void read_options_xml(const std::string& path);
  void read_window_xml(const std::string& path);
  void read_draw_grid_xml(const std::string& path);
  void read_user_info_xml(const std::string& path);
  void read_languages_xml(const std::string& path);
  void read_layouts_xml(const std::string& path);
  void read_banners_xml(const std::string& path);
  void read_recent_xml(const std::string& path);
  // Each writer returns an empty text on success, else what failed.
  std::string write_options_xml(const std::string& path);
  std::string write_window_xml(const std::string& path);
  std::string write_draw_grid_xml(const std::string& path);
  std::string write_user_info_xml(const std::string& path);
  std::string write_languages_xml(const std::string& path);
  std::string write_layouts_xml(const std::string& path);
  std::string write_recent_xml(const std::string& path);
  // The seven writers in the end-of-program order; failures are reported in one box.
  void write_settings_files();
  // Refills the layout choice list from the installed layouts.
  void fill_layout_list();

  // ---- layout packages and web page publishing (their behaviour is layout_choice's) ----
  // "Add new layout ...": asks for a package and installs it.
  void layout_select1addClick();
  // Installs the package at `path` (a file-system path); failures are shown to the user.
  void install_layout(const std::string& path);
  // Sets the progress display of the adding frame and the progress style of the settings
  // from a "bars" value.
  void apply_bars(const std::string& value);

  // Shows the layout choice page with the layout last used.
  void Savejs1Click();

  // ---- languages ----
  void load_language(const std::string& file);
  // The forms and frames whose controls the language file names.
  std::vector<language_scope> language_scopes();
  // Installs the language package at `path` (a file-system path) into langs/ and registers
  // it; the language in use stays. Failures are shown to the user.
  void add_new_language(const std::string& path);

  // ---- command states ----
  void commands_first_show();
  void commands_list_read();
  void commands_new();
  void commands_closed();
  void commands_list_written();
  void commands_editor_opened();
  void commands_editor_left();
  void commands_list_changed();

  // ---- pages ----
  // Runs the close operation of every visible page; true when none of them stays visible.
  bool close_open_pages();
  void adding_files1JvXPToolButton1Click();
  void folder_select1cancelClick();

  // ---- taking in files (their behaviour is file_adding's) ----
  void display_single1file_addClick();
  void display_single1extras_addClick();
  // One drop of files (native paths, in drop order); runs to its end in one go.
  void add_dropped_files(const QStringList& names);
  void adding_files1JvXPButton1Click();  // Cancel
  // Whether dropped files are taken now.
  bool drops_accepted() const;
  // A drop runs or waits to run.
  bool intake_busy() const;

  // ---- about box and tips ----
  void About1Click();
  void FormActivate();
  // The tip-of-the-day window, modal until the user closes it.
  void show_tip_window();
  void frame_conversion1JvXPButton3Click();
  void layout_select1JvXPToolButton1Click();
  void lending1JvXPToolButton1Click();
  // ---- the lending utility (its behaviour is lending_utility's) ----
  void JvDesktopAlert1MessageClick();
  void lending1JvXPButton1Click();  // Apply changes
  void listmaker_convert1JvXPButton3Click();
  void display_single1JvXPToolButton1Click();
  // Opens the series editor over the list view (the editor's own commands fill it).
  void open_editor_page(const std::string& title);

  // ---- series commands (their behaviour is series_commands') and the series editor (its
  // behaviour is series_editor's) ----
  void display_list1JvLabel2Click();  // Edit series
  void display_list1JvLabel1Click();  // Add series
  void display_list1JvLabel3Click();  // Delete series
  void display_single1updateClick();
  void display_single1add_seriesClick();
  // Every way out of the editor after its question: clearing, list view and commands back.
  void leave_editor();
  // The summary figures of the list view and status panel 1.
  void refresh_list_summary();
  void display_single1apply_fileClick();
  void display_single1apply_extrasClick();
  void display_single1delete_fileClick();
  void display_single1delete_extrasClick();
  void display_single1Deleteimage1Click();
  void display_single1JvPopupMenu1Popup();

  // ---- status bar ----
  void set_status(int panel, const QString& text);
  QString status_text(int panel) const;
  // Starts the status timer unless it already runs.
  void start_status_timer();

 signals:
  // The close request was granted: the program ends.
  void program_ends();

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void build_menu();
  void build_speed_bar();
  void build_status_bar();
  void build_pages();
  void build_tray_menu();
  void connect_series_commands();
  void connect_intake();
  void connect_lending();
  void connect_publishing();
  void connect_options();
  void layout_pages();
  void show_recent_menu();
  void close_list_steps();          // steps 3 to 7 of Close, after the question
  bool ask_unsaved_changes_keep();  // true when the answer is No
  void list_cleared();
  void progress_show(int maximum);
  void progress_position(int position);
  void progress_hide();
  void show_overdue_alert(int count);
  void version_answer_arrived(const platform::version_answer& answer);
  std::string settings_path(const char* name) const;
  // Where the Open and Save as dialogs start.
  QString list_dialog_folder() const;
  // True when a save to `path` may go ahead: the file is as this window read or last saved
  // it, or it is gone, or the user chose to overwrite it. `known` becomes the file the save
  // may replace (none when this window knows no file there).
  bool may_replace_list_file(const std::string& path, file_stamp& known);
  // Asks whether to overwrite the file at `path`, which another window changed.
  bool may_replace_changed_list_file(const std::string& path);
  // The options dialog's Ok: the column choice, the checksum boxes of the adding frame and
  // the progress style take the dialog's values.
  void options_applied();
  // The options dialog's Select on the language page: the language of `row` is taken.
  void options_language_chosen(int row);

  settings_owner settings_;
  series_list_owner series_owner_;
  lending_utility* lending_ = nullptr;
  series_editor* editor_ = nullptr;
  series_commands* series_commands_ = nullptr;
  layout_choice* layouts_ = nullptr;
  file_adding* intake_ = nullptr;
  std::vector<unsigned> search_rows_;
  std::string list_file_name_;
  tip_texts tip_of_day_;

  bool list_open_ = false;
  bool list_modified_ = false;
  bool quit_requested_ = false;
  bool ending_ = false;
  bool show_tips_ = false;
  bool update_check_enabled_ = false;
  bool first_show_pending_ = true;
  bool start_list_pending_ = false;
  int overdue_lendings_ = 0;

  static std::function<bool()> tray_available_;

  QStringList arguments_;
  std::thread version_thread_;
  bool version_check_running_ = false;
  int progress_maximum_ = 0;
  int progress_shown_step_ = -1;
  // The list file as this window read or last saved it, and where.
  file_stamp list_file_stamp_;
  std::string stamped_list_file_;

  friend class form_read_host;
  friend class form_write_host;
  friend class form_language_sink;
};

}  // namespace kelvbook
