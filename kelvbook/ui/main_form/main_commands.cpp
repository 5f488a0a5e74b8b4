// The first show and the commands that act on the list as a whole.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <utility>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/platform/program_folder.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/conversion/conversion_frame.h"
#include "kelvbook/ui/conversion/listmaker.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/intake/folder_select_frame.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/settings/layout_preview_file.h"
#include "kelvbook/settings/version_server_file.h"
#include "kelvbook/settings/recent_list.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/languages/ui_text_qt.h"

namespace kelvbook {

namespace {
// Loads the settings when the form is first shown, opens a list named on the command line, and
// then carries out the commands that replace, save or leave the open list. Before a list is
// replaced, its pages are closed, unsaved changes are asked about and close_list_steps resets the
// state; a refusal at either of the first two steps leaves the list open. The commands share
// list_open_, list_modified_ and list_file_name_. An empty list_file_name_ means that the list has
// no file yet, so Save has to ask for one.
platform::file_dialog_setup list_open_dialog(const QString& title, const QString& folder) {
  // The default suffix is written in lower case so that a saved list matches the filter
  // and the command-line rule on a case-sensitive file system.
  return {title, QStringLiteral("Kelvara input v3 (*.ostrig *.Ostrig)"), QStringLiteral("ostrig"), folder};
}

// The root keeps its slash: "/a.ostrig" gives "/", while "/home/x/a.ostrig" gives "/home/x". A
// name without a slash gives an empty string, which list_dialog_folder takes as no folder.
QString folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return platform::path_for_display(path.substr(0, slash == 0 ? 1 : slash));
}
}  // namespace

// Closing a list leaves list_file_name_ set, so the folder of a closed list still counts here.
// New1Click clears the name, and after that the front of the recent files decides.
QString TForm1::list_dialog_folder() const {
  // the folder of the list open last, else of the most recent list, else the home folder
  if (QString f = folder_of(list_file_name_); !f.isEmpty()) return f;
  if (!settings_.recent_files().empty())
    if (QString f = folder_of(settings_.recent_files().front()); !f.isEmpty()) return f;
  return QDir::homePath();
}

// Does its work on the first show only; showing the form again returns at once because
// first_show_pending_ has been cleared.
void TForm1::FormShow() {
  if (!first_show_pending_) return;
  // A program folder that was set before the first show is kept.
  if (settings_.program_folder().empty()) settings_.set_program_folder(platform::program_folder());

  read_options_xml(settings_path("options.xml"));
  read_window_xml(settings_path("window.xml"));
  read_draw_grid_xml(settings_path("drawGrid.xml"));
  read_user_info_xml(settings_path("userInfo.xml"));
  read_languages_xml(settings_path("languages.xml"));
  read_layouts_xml(settings_path("layouts.xml"));
  read_banners_xml(settings_path("banners.xml"));
  read_recent_xml(settings_path("recent.xml"));
  settings_.read_version_server(settings_path(settings::version_server_file_name));
  settings_.read_layout_preview(settings_path(settings::layout_preview_file_name));

  commands_first_show();
  first_show_pending_ = false;
  // The rest runs once the window has been drawn, so that a message about the list named
  // on the command line appears over the window, not before it.
  start_list_pending_ = true;
  // FormActivate may call first_show_list before this second is over, when a tip is due.
  // start_list_pending_ lets whichever call comes first do the work.
  QTimer::singleShot(1000, this, &TForm1::first_show_list);
}

void TForm1::first_show_list() {
  if (!start_list_pending_) return;
  // Cleared before the work starts, so that a second call arriving while a message is open finds
  // nothing left to do.
  start_list_pending_ = false;
  if (const std::string notice = settings_.take_unreadable_notice(); !notice.empty())
    platform::show_system_warning(this,
                                  "These settings files could not be read; this run goes on with the default "
                                  "settings in their place:\n\n" +
                                      notice);
  // Only the first argument counts, and it may contain the word anywhere, in lower case:
  // "lists/a.ostrig" passes, and so does "ostrig.bak".
  if (!arguments_.isEmpty() && arguments_.front().contains(QStringLiteral("ostrig"))) {
    std::string path = platform::path_from_display(arguments_.front());
    std::error_code ec;
    // With the error code, a path that is missing or cannot be examined counts as no file instead
    // of throwing.
    if (std::filesystem::is_regular_file(std::filesystem::path(path), ec)) read_list_file(path);
  }

  set_status(2, ui_qtext(settings_.texts(), update_check_enabled_ ? 41 : 42));
  if (update_check_enabled_) JvTimer2->start();
}

// ---- closing the pages ----

bool TForm1::close_open_pages() {
  // a drop runs to its end before any page closes under it
  if (intake_busy()) return false;
  // Each page is closed through its own cancel or close handler, and the frames that feed the
  // editor go before the editor itself.
  if (!adding_files1->isHidden()) adding_files1JvXPToolButton1Click();
  if (!folder_select1->isHidden()) folder_select1cancelClick();
  if (!frame_conversion1->isHidden()) frame_conversion1JvXPButton3Click();
  if (!layout_select1->isHidden()) layout_select1JvXPToolButton1Click();
  if (!lending1->isHidden()) lending1JvXPToolButton1Click();
  if (!listmaker_convert1->isHidden()) listmaker_convert1JvXPButton3Click();
  if (!display_single1->isHidden()) display_single1JvXPToolButton1Click();
  // A handler may leave its page open. One page still showing is enough to make the caller give
  // up, with the list untouched.
  for (QWidget* p : std::initializer_list<QWidget*>{adding_files1, folder_select1, frame_conversion1, layout_select1,
                                                    lending1, listmaker_convert1, display_single1})
    if (!p->isHidden()) return false;
  return true;
}

void TForm1::frame_conversion1JvXPButton3Click() { frame_conversion1->JvXPButton3Click(); }
void TForm1::listmaker_convert1JvXPButton3Click() { listmaker_convert1->JvXPButton3Click(); }

// The list page stays disabled behind the editor. The modified mark is reset after open_page, so
// that the editor starts unmodified whatever the opening did to it.
void TForm1::open_editor_page(const std::string& title) {
  display_list1->setEnabled(false);
  display_single1->open_page();
  editor_->set_modified(false);
  setWindowTitle(QString::fromLatin1(program_caption) + QStringLiteral(" [") + platform::from_cp1252(title) +
                 QStringLiteral("]"));
  commands_editor_opened();
}

// ---- Close and New ----

bool TForm1::ask_unsaved_changes_keep() {
  // OK, and closing the box without a button, count as consent
  return platform::ask_ok_no(this, settings_.texts()[26]) == platform::box_answer::no;
}

// Must also work on a list that is already empty: New1Click calls it again after close_list_steps
// has done so.
void TForm1::list_cleared() {
  // with the results hidden, the grids following the empty list drop every result row
  display_list1->JvXPToolButton1Click();
  series_owner_.clear();
}

// Asks nothing and drops the series at once, so callers must first have closed the pages and
// settled the question of unsaved changes.
void TForm1::close_list_steps() {
  display_list1->hide();
  list_cleared();  // the summary follows
  list_open_ = false;
  commands_closed();
  list_modified_ = false;
  editor_->set_modified(false);
  overdue_lendings_ = 0;
  set_status(2, ui_qtext(settings_.texts(), 44));
  set_status(1, QString());
  start_status_timer();
}

void TForm1::Close1Click() {
  if (!list_open_) return;
  if (!close_open_pages()) return;
  // A true answer means that the user wants to keep the changes, so the list stays open.
  if (list_modified_ && ask_unsaved_changes_keep()) return;
  close_list_steps();
}

// Closes the pages even when no list is open, which Close1Click would not do, since it returns
// early in that case.
void TForm1::New1Click() {
  if (!close_open_pages()) return;
  if (list_open_) {
    if (list_modified_ && ask_unsaved_changes_keep()) return;
    close_list_steps();
  }
  list_cleared();
  display_list1->open_page();
  list_open_ = true;
  list_modified_ = false;
  commands_new();
  // Without this, Save would write the new list over the file of the previous one.
  list_file_name_.clear();
}

// ---- Open and the recent lists ----

void TForm1::JvSpeedButton2Click() {
  if (list_open_) Close1Click();
  // Close1Click does not report a refusal, so the result is read from the form: a list page still
  // showing, or series still held, means that the old list was kept.
  if (!display_list1->isHidden() || !series_list().empty()) return;
  list_modified_ = false;
  // The old list is already closed here, so cancelling the dialog leaves the form without a list.
  auto chosen = platform::choose_file_to_open(this, list_open_dialog(OpenDialog1_title, list_dialog_folder()));
  if (chosen) read_list_file(platform::path_from_display(*chosen));
}

// k counts from 1, so 1 is the front of the recent files. A number out of range returns before the
// open list is touched.
void TForm1::open_recent(int k) {
  if (k < 1 || static_cast<std::size_t>(k) > settings_.recent_files().size()) return;
  if (list_open_) Close1Click();
  if (!display_list1->isHidden() || !series_list().empty()) return;
  list_modified_ = false;
  // a copy: reading the list rebuilds the recent files
  std::string path = settings_.recent_files()[static_cast<std::size_t>(k - 1)];
  read_list_file(path);
}

void TForm1::update_recent_files(const std::string& path) {
  std::vector<std::string> recent = settings_.recent_files();
  if (!settings::update_recent_list(recent, path)) return;
  settings_.set_recent_files(std::move(recent));
}

void TForm1::show_recent_menu() {
  // All entries are hidden first, so that a shorter list leaves no old ones behind. With two
  // recent files, entries "&1" and "&2" are shown and the other three stay hidden; the ampersand
  // makes the digit the menu key.
  for (QAction* a : recent_entries) a->setVisible(false);
  for (std::size_t k = 0; k < recent_entries.size() && k < settings_.recent_files().size(); ++k) {
    recent_entries[k]->setText(QStringLiteral("&%1  ").arg(k + 1) +
                               platform::path_for_display(settings_.recent_files()[k]));
    recent_entries[k]->setVisible(true);
  }
}

// ---- Save ----

void TForm1::Save1Click() {
  if (!list_modified_) return;
  if (!list_file_name_.empty())
    write_list_file(list_file_name_);
  else
    SavelistClick();
}

// Does not look at list_modified_, so an unchanged list can be saved under another name.
void TForm1::SavelistClick() {
  if (!list_open_) return;
  platform::file_dialog_setup setup{SaveDialog2_title, QStringLiteral("Kelvara v3 (*.ostrig)"),
                                    QStringLiteral("ostrig"), list_dialog_folder()};
  auto chosen = platform::choose_file_to_save(this, setup);
  if (chosen) write_list_file(platform::path_from_display(*chosen));
}

// ---- Exit ----

void TForm1::Exit1Click() {
  // Set before close(), which delivers the close event before it returns.
  quit_requested_ = true;
  close();
}

void TForm1::Exit2Click() {
  Restore1Click();
  Exit1Click();
}

// ---- tools ----

void TForm1::Conversiontoolv1v2v31Click() { frame_conversion1->open_page(); }

void TForm1::ListMakerimport1Click() { listmaker_convert1->open_page(); }

void TForm1::Options1Click() {
  if (!display_options) return;
  // The form stays disabled while the options are open. When it is enabled again, changeEvent
  // hands the keyboard back to the page in front.
  setEnabled(false);
  display_options->show();
  display_options->show_tab(QStringLiteral("TabSheet3"));
}

void TForm1::Languages1Click() {
  if (!display_options) return;
  setEnabled(false);
  display_options->show();
  display_options->show_tab(QStringLiteral("TabSheet8"));
}

void TForm1::Viewsummary1Click() {}

}  // namespace kelvbook
