#pragma once
// The main form: menus, speed bar, pages, status bar and the state the whole program
// shares (the open list, the flags saying what state the list and the editor are in, the
// settings in memory, the translated texts).
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kelvbook/document/file_stamp.h"
#include "kelvbook/document/safe_save.h"
#include "kelvbook/document/series_record.h"
#include "kelvbook/platform/version_server.h"
#include "kelvbook/ui/series_list_owner.h"
#include "kelvbook/ui/settings/settings_records.h"
#include "kelvbook/ui/settings/ui_texts.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressDialog;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

namespace kelvbook {

class TJvSpeedButton;
class Tadding_files;
class Tdisplay_list;
class Tdisplay_options;
class Tdisplay_single;
class Tfolder_select;
class Tframe_conversion;
class Tinit_screen;
class Tlayout_select;
class TlayoutOptionsFrame;
class Tlending;
class Tlistmaker_convert;
class Tabout;
class desktop_alert;
class page_frame;

inline constexpr const char* program_caption = "Kelvara v3.0.4";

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

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(startup_setup setup = {});
  ~TForm1() override;

  // The separate forms, created after the main form.
  void attach_forms(Tdisplay_options* options, TlayoutOptionsFrame* layout_options, Tabout* about);

  // ---- shared state ----
  // The open list: every change goes through series_owner, which tells the grids, the
  // search results, the lending lists and the summary; series_list reads it.
  series_list_owner series_owner;
  const ::kelvbook::series_list& series_list = series_owner.list();
  std::vector<unsigned> search_rows;
  std::string program_folder;
  std::vector<item> edit_files;
  std::vector<folder> edit_folders;
  std::vector<item> files_to_add;
  std::vector<std::string> recent_files;  // file-system paths, most recent first
  std::vector<::kelvbook::user> user_profiles;
  std::vector<::kelvbook::language> installed_languages;
  std::vector<::kelvbook::layout> installed_layouts;
  std::vector<std::string> group_names;
  std::vector<std::string> banner_files;
  std::string list_file_name;  // file-system path; empty for a new list
  ui_text_table ui_texts;
  std::array<int, 3> series_colours{};
  std::string product_web_page = "http://kelvara.example/";
  tip_texts tip_of_day;
  bool tip_show_on_startup = false;  // the tip window's own "show on start-up" option

  bool list_open = false;
  bool list_modified = false;
  bool editor_modified = false;
  bool quit_requested = false;
  bool show_tips = false;
  bool update_check_enabled = false;
  bool first_show_pending = true;
  int overdue_lendings = 0;
  int add_files_target = 1;
  int extras_folder_index = 0;

  // ---- first show and close ----
  void FormShow();
  // The end of the first show (the list named on the command line, the status text, the
  // version check), run once the window has been drawn.
  void first_show_list();
  bool start_list_pending = false;
  // The close request; true when the program ends ("free"), false when the window stays.
  bool FormClose();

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
  // Where the version check asks (the password is never shown or logged).
  platform::version_server_settings version_server;

  // ---- list file ----
  // Reads a list into the empty series_list and drives the window; false when nothing
  // was opened (handed to the conversion tool, or the file was damaged).
  bool read_list_file(const std::string& path);
  // Writes the list; false (with an error shown and list_modified kept) when it failed.
  bool write_list_file(const std::string& path);

  // ---- settings files (full paths) ----
  void read_options_xml(const std::string& path);
  void read_window_xml(const std::string& path);
  void read_draw_grid_xml(const std::string& path);
  void read_user_info_xml(const std::string& path);
  void read_languages_xml(const std::string& path);
  void read_layouts_xml(const std::string& path);
  void read_banners_xml(const std::string& path);
  void read_recent_xml(const std::string& path);
  void read_version_server_xml(const std::string& path);
  // Each writer returns an empty text on success, else what failed.
  std::string write_options_xml(const std::string& path);
  std::string write_window_xml(const std::string& path);
  std::string write_draw_grid_xml(const std::string& path);
  std::string write_user_info_xml(const std::string& path);
  std::string write_languages_xml(const std::string& path);
  std::string write_layouts_xml(const std::string& path);
  std::string write_recent_xml(const std::string& path);
  std::string write_version_server_xml(const std::string& path);
  std::string write_banners_xml(const std::string& path);
  // The seven writers in the end-of-program order; failures are reported in one box.
  void write_settings_files();
  // Refills the layout choice list from installed_layouts.
  void fill_layout_list();

  // ---- layout packages (main_layouts.cpp) ----
  // "Add new layout ...": asks for a package and installs it.
  void layout_select1addClick();
  // Installs the package at `path` (a file-system path); failures are shown to the user.
  void install_layout(const std::string& path);
  // Sets the progress display of the adding frame from a "bars" value.
  void apply_bars(const std::string& value);

  // ---- web page publishing (main_publish.cpp) ----
  // Shows the layout choice page with the layout last used.
  void Savejs1Click();
  void layout_select1ListBox1Click();
  void layout_select1createClick();
  void layout_select1previewClick();
  void layout_select1JvXPButton1Click();
  // Writes list.js for the chosen layout at `path`; false with the reason in `error`.
  bool write_list_js(const std::string& path, std::string& error);
  // Where the layouts' demonstration pages are: a web address ending in "/", read from
  // src/layoutPreview.xml at the first show when that file names one.
  std::string layout_preview_address = "http://kelvara.example/layouts/";

  // ---- languages ----
  void load_language(const std::string& file);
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

  // ---- taking in files (main_intake.cpp) ----
  void display_single1file_addClick();
  void display_single1extras_addClick();
  void folder_select1goClick();
  // One drop of files (native paths, in drop order); runs to its end in one go.
  void add_dropped_files(const QStringList& names);
  void adding_files1add_single_fileClick();
  void adding_files1add_files_updateClick();
  void adding_files1JvXPButton1Click();  // Cancel
  void adding_files1JvgPageControl1Change();
  void adding_files1crccheckClick();
  void adding_files1md5checkClick();
  void adding_files1sha1checkClick();
  void fill_files_to_add_tree();
  // Whether dropped files are taken now.
  void accept_drops(bool on);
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
  // ---- the lending utility (main_lending.cpp) ----
  void JvDesktopAlert1MessageClick();
  void fill_lending_lists();
  void lending1list_lentClick();
  void lending1list_allClick();
  void lending1Memo1Change();
  void lending1JvXPButton1Click();  // Apply changes
  void lending1JvXPButton3Click();  // Clear entry, series returned
  void listmaker_convert1JvXPButton3Click();
  void display_single1JvXPToolButton1Click();
  // Opens the series editor over the list view (the editor's own commands fill it).
  void open_editor_page(const std::string& title);

  // ---- series commands and the series editor (main_series.cpp) ----
  void display_list1JvLabel2Click();  // Edit series
  void display_list1JvLabel1Click();  // Add series
  void display_list1JvLabel3Click();  // Delete series
  void display_list1JvLabel4Click();  // the list display options
  void display_single1titleChange();
  void display_single1episodesChange();
  void display_single1ongoingClick();
  void display_single1updateClick();
  void display_single1add_seriesClick();
  void display_single1cancel_allClick();
  // Every way out of the editor after its question: clearing, list view and commands back.
  void leave_editor();
  // The summary figures of the list view and status panel 1.
  void refresh_list_summary();

  // ---- the editor's files, extras and pictures (main_editor_items.cpp) ----
  void display_single1files_treeClick();
  void display_single1extras_treeClick();
  void display_single1file_titleChange();
  void display_single1extras_titleChange();
  void display_single1apply_fileClick();
  void display_single1apply_extrasClick();
  void display_single1delete_fileClick();
  void display_single1delete_extrasClick();
  void display_single1screenshotChange();
  void display_single1imageChange();
  void display_single1Deleteimage1Click();
  void display_single1Deleteimage2Click();
  void display_single1JvPopupMenu1Popup();
  void display_single1JvPopupMenu2Popup();
  void fill_files_tree();
  void fill_extras_tree();

  // ---- status bar ----
  void set_status(int panel, const QString& text);
  QString status_text(int panel) const;
  // Starts the status timer unless it already runs.
  void start_status_timer();

  // ---- controls ----
  QMenu* File1;
  QMenu* Actions1;
  QMenu* Output1;
  QMenu* Tools1;
  QMenu* Help1;
  QMenu* Recent1;
  QAction *New1, *Open1, *Save1, *Saveas1, *Close1, *Createhtml1, *Exit1;
  std::array<QAction*, 5> recent_entries{};  // N11 .. N51
  QAction *Addelement1, *Editelement1, *Deleteelement1;
  QAction *HTML1, *TXT1, *XML1;
  QAction *Viewsummary1, *Conversiontool1, *ListMakerimport1, *Lendingutility1, *Languages1, *Options1;
  QAction *Index1, *About1;
  QToolBar* JvSpeedBar1;
  std::array<TJvSpeedButton*, 9> speed_buttons{};  // JvSpeedButton1 .. JvSpeedButton9
  QStatusBar* JvStatusBar1;
  std::array<QLabel*, 3> status_panels{};
  QTimer* JvTimer1;
  QTimer* JvTimer2;
  QTimer* JvTimer3;
  QProgressDialog* JvProgressDialog1 = nullptr;
  QString progress_text;
  desktop_alert* JvDesktopAlert1;
  QMenu* JvPopupMenu1;
  QAction *Restore1, *Showoptions1, *Exit2;
  QSystemTrayIcon* tray_icon = nullptr;

  QString OpenDialog1_title = QStringLiteral("Open Kelvara");
  QString SaveDialog1_title = QStringLiteral("Save txt file");
  QString SaveDialog2_title = QStringLiteral("Save Kelvara");
  QString SaveDialog3_title = QStringLiteral("Save as XML");
  QString conversion_save_title = QStringLiteral("Save Kelvara");  // both conversion frames
  QString package_open_title = QStringLiteral("Open");             // language and layout packages
  QString folder_dialog_title = QStringLiteral("Choose a folder");

  QWidget* page_area;
  Tinit_screen* init_screen1;
  Tdisplay_list* display_list1;
  Tdisplay_single* display_single1;
  Tadding_files* adding_files1;
  Tfolder_select* folder_select1;
  Tlending* lending1;
  Tlayout_select* layout_select1;
  Tframe_conversion* frame_conversion1;
  Tlistmaker_convert* listmaker_convert1;

  Tdisplay_options* display_options = nullptr;
  TlayoutOptionsFrame* layoutOptionsFrame = nullptr;
  Tabout* about = nullptr;

  // Whether the desktop has a notification area; tests replace it.
  static std::function<bool()> tray_available;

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
  // The chosen layout of the layout choice page; null while none is chosen.
  const ::kelvbook::layout* chosen_layout() const;
  void lending_reset_fields();
  void lending_show(QListWidget* list, bool only_lent);
  void lending_check_toggled(QListWidgetItem* item);
  // The position of the series an entry of the list stands for; none without a selection.
  std::optional<std::size_t> lending_series(QListWidget* list);
  std::optional<std::size_t> lending_target();
  void lending_store(std::size_t series, const lendings& value);
  void run_pending_drops();
  // A drop that cannot go on: the buttons back, then the message.
  void drop_broken_off(const std::string& message);
  // Fills the editor from a series; false when a dub, sub or genre entry names no item.
  bool fill_editor(const object& series);
  void store_editor_fields(object& series);
  // Copies one picture for Update (compare_rule) or Add and stores its name.
  void save_picture(object& series, bool screenshot_picture, bool compare_rule);
  void enable_save_button();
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
  // it, or it is gone, or the user chose to overwrite it.
  bool may_replace_list_file(const std::string& path);

  QStringList arguments_;
  std::optional<std::size_t> editing_series_;  // the series open in the editor
  // A settings file that could not be read whole at the first show is moved aside, or, when
  // that fails, left as it is and not written in this run; the user is told once, over the
  // drawn window.
  void keep_unreadable_setting(const std::string& path, const std::string& fault);
  std::string save_setting(const std::string& path, const std::function<safe_save_result()>& write);
  std::set<std::string> settings_left_alone_;
  std::string unreadable_settings_notice_;
  std::thread version_thread_;
  bool version_check_running_ = false;
  int progress_maximum_ = 0;
  int progress_shown_step_ = -1;
  std::vector<QStringList> pending_drops_;
  bool drop_running_ = false;
  // The folder that the last "Go" created, while it may still be taken back.
  int created_folder_index_ = -1;
  // The list file as this window read or last saved it, and where.
  file_stamp list_file_stamp_;
  std::string stamped_list_file_;

  friend class form_read_host;
  friend class form_write_host;
  friend class form_language_sink;
};

}  // namespace kelvbook
