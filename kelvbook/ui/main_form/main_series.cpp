// The series commands as the main form holds them (their behaviour is series_commands'): the
// menu entries and speed buttons, what the form does when the editor opens or a series was
// deleted, the summary, and what it does when the series editor stores a series or is left.
#include <QAction>
#include <QPushButton>
#include <QTableView>

#include "kelvbook/document/list_statistics.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/list_view/series_commands.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/speed_button.h"
#include "kelvbook/ui/options/list_display_options.h"

namespace kelvbook {

void TForm1::connect_series_commands() {
  series_commands_ = new series_commands(series_owner_, settings_, *display_list1, *editor_, *this,
                                         [this] { return list_open_; }, this);
  connect(Addelement1, &QAction::triggered, series_commands_, &series_commands::JvLabel1Click);
  connect(Editelement1, &QAction::triggered, series_commands_, &series_commands::JvLabel2Click);
  connect(Deleteelement1, &QAction::triggered, series_commands_, &series_commands::JvLabel3Click);
  connect(speed_buttons[3], &TJvSpeedButton::activated, series_commands_, &series_commands::JvLabel1Click);
  connect(speed_buttons[4], &TJvSpeedButton::activated, series_commands_, &series_commands::JvLabel2Click);
  connect(speed_buttons[5], &TJvSpeedButton::activated, series_commands_, &series_commands::JvLabel3Click);
  connect(series_commands_, &series_commands::editing, this, &TForm1::open_editor_page);
  connect(series_commands_, &series_commands::adding, this, &TForm1::commands_editor_opened);
  connect(series_commands_, &series_commands::deleted, this, [this] {
    if (series_list().empty()) {
      // Add series later enables Edit, Delete and the lending utility again, not the outputs
      for (QAction* a : {Editelement1, Deleteelement1, HTML1, TXT1, XML1, Lendingutility1}) a->setEnabled(false);
      speed_buttons[4]->set_greyed(true);
      speed_buttons[5]->set_greyed(true);
      speed_buttons[6]->set_greyed(true);
      speed_buttons[6]->setStyleSheet(QStringLiteral("color: #808080"));
    }
    commands_list_changed();
    list_modified_ = true;
  });
  connect(series_commands_, &series_commands::options_requested, this, [this] {
    if (!display_options) return;
    setEnabled(false);
    display_options->show();
    display_options->show_tab(QStringLiteral("TabSheet1"));
  });
  // The summary follows the list. A list read from a file comes with the figures the reader
  // counted; an emptied list shows none. The order of the series changes no figure.
  for (auto signal : {&series_list_owner::added, &series_list_owner::changed, &series_list_owner::removed})
    connect(&series_owner_, signal, this, &TForm1::refresh_list_summary);
  connect(&series_owner_, &series_list_owner::replaced, this, [this] {
    if (series_list().empty()) display_list1->clear_summary();
  });
  display_list1->set_genre_source([this] { return Tdisplay_single::item_texts(display_single1->genres); });
  display_list1->set_language_source([this] { return Tdisplay_single::item_texts(display_single1->dubs); });

  // what the editor leaves to the form
  connect(editor_, &series_editor::series_added, this, [this] {
    series_owner_.sort(display_list1->sort.column, display_list1->sort.direction);
    if (series_list().size() == 1) Lendingutility1->setEnabled(true);
  });
  connect(editor_, &series_editor::left, this, [this] {
    display_list1->setEnabled(true);
    commands_editor_left();
    setWindowTitle(QString::fromLatin1(program_caption));
  });
  connect(editor_, &series_editor::list_changed, this, [this] {
    commands_list_changed();
    list_modified_ = true;
  });
}

void TForm1::refresh_list_summary() {
  list_summary s = compute_list_summary(series_list());
  display_list1->show_summary(s);
  set_status(1, platform::from_cp1252(s.size_text));
}

// ---- the commands that other windows and the tests give ----

void TForm1::display_list1JvLabel2Click() { series_commands_->JvLabel2Click(); }
void TForm1::display_list1JvLabel1Click() { series_commands_->JvLabel1Click(); }
void TForm1::display_list1JvLabel3Click() { series_commands_->JvLabel3Click(); }

void TForm1::leave_editor() { editor_->leave(); }
void TForm1::display_single1JvXPToolButton1Click() { editor_->JvXPToolButton1Click(); }
void TForm1::display_single1updateClick() { editor_->updateClick(); }
void TForm1::display_single1add_seriesClick() { editor_->add_seriesClick(); }
void TForm1::display_single1apply_fileClick() { editor_->apply_fileClick(); }
void TForm1::display_single1apply_extrasClick() { editor_->apply_extrasClick(); }
void TForm1::display_single1delete_fileClick() { editor_->delete_fileClick(); }
void TForm1::display_single1delete_extrasClick() { editor_->delete_extrasClick(); }
void TForm1::display_single1Deleteimage1Click() { editor_->Deleteimage1Click(); }
void TForm1::display_single1JvPopupMenu1Popup() { editor_->JvPopupMenu1Popup(); }

}  // namespace kelvbook
