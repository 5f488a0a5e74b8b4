// The three series commands (Add, Edit, Delete) and the series editor's main page:
// opening, change marking, Update, Add, leaving.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTreeWidget>
#include <filesystem>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/list_statistics.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/editor/editor_choices.h"
#include "kelvbook/ui/editor/picture_store.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/editor/technical_grid.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/speed_button.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {

namespace {

std::string text_of(const QLineEdit* e) { return trim_text(platform::to_cp1252(e->text())); }

text_list memo_lines(const QPlainTextEdit* memo) {
  text_list lines;
  if (memo->document()->isEmpty()) return lines;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
    lines.push_back(platform::to_cp1252(b.text()));
  return lines;
}

void fill_memo(QPlainTextEdit* memo, const text_list& lines) {
  QStringList q;
  for (const std::string& l : lines) q << platform::from_cp1252(l);
  memo->setPlainText(q.join(QLatin1Char('\n')));
}

// The edit's text without the bytes up to 32 at both ends, as a file-system path.
std::filesystem::path edit_path(const QLineEdit* e) {
  QString t = e->text();
  qsizetype b = 0, n = t.size();
  while (b < n && t[b].unicode() <= 32) ++b;
  while (n > b && t[n - 1].unicode() <= 32) --n;
  return std::filesystem::path(t.mid(b, n - b).toStdString());
}

}  // namespace

void TForm1::connect_series_commands() {
  connect(display_list1->JvLabel1, &link_label::clicked, this, &TForm1::display_list1JvLabel1Click);
  connect(display_list1->JvLabel2, &link_label::clicked, this, &TForm1::display_list1JvLabel2Click);
  connect(display_list1->JvLabel3, &link_label::clicked, this, &TForm1::display_list1JvLabel3Click);
  connect(display_list1, &Tdisplay_list::grid_double_clicked, this, &TForm1::display_list1JvLabel2Click);
  connect(display_list1, &Tdisplay_list::options_requested, this, &TForm1::display_list1JvLabel4Click);
  connect(Addelement1, &QAction::triggered, this, &TForm1::display_list1JvLabel1Click);
  connect(Editelement1, &QAction::triggered, this, &TForm1::display_list1JvLabel2Click);
  connect(Deleteelement1, &QAction::triggered, this, &TForm1::display_list1JvLabel3Click);
  connect(speed_buttons[3], &TJvSpeedButton::activated, this, &TForm1::display_list1JvLabel1Click);
  connect(speed_buttons[4], &TJvSpeedButton::activated, this, &TForm1::display_list1JvLabel2Click);
  connect(speed_buttons[5], &TJvSpeedButton::activated, this, &TForm1::display_list1JvLabel3Click);
  // The summary follows the list. A list read from a file comes with the figures the reader
  // counted; an emptied list shows none. The order of the series changes no figure.
  for (auto signal : {&series_list_owner::added, &series_list_owner::changed, &series_list_owner::removed})
    connect(&series_owner_, signal, this, &TForm1::refresh_list_summary);
  connect(&series_owner_, &series_list_owner::replaced, this, [this] {
    if (series_list().empty()) display_list1->clear_summary();
  });
  display_list1->set_genre_source([this] { return Tdisplay_single::item_texts(display_single1->genres); });
  display_list1->set_language_source([this] { return Tdisplay_single::item_texts(display_single1->dubs); });

  Tdisplay_single* d = display_single1;
  auto mark = [this] { display_single1titleChange(); };
  for (QLineEdit* e : {d->title, d->original, d->group, d->type, d->quality, d->location, d->link})
    connect(e, &QLineEdit::textChanged, this, mark);
  for (QSpinBox* s : {d->year, d->total}) connect(s, &QSpinBox::valueChanged, this, mark);
  connect(d->rating, &QComboBox::currentIndexChanged, this, mark);
  for (QPlainTextEdit* m : {d->synopsis, d->comments}) connect(m, &QPlainTextEdit::textChanged, this, mark);
  connect(d->viewed, &QCheckBox::clicked, this, mark);
  for (QListWidget* l : {d->dubs, d->subs, d->genres}) connect(l, &QListWidget::itemChanged, this, mark);
  connect(d->episodes, &QSpinBox::valueChanged, this, &TForm1::display_single1episodesChange);
  connect(d->ongoing, &QCheckBox::clicked, this, &TForm1::display_single1ongoingClick);
  connect(d->update, &QPushButton::clicked, this, &TForm1::display_single1updateClick);
  connect(d->add_series, &QPushButton::clicked, this, &TForm1::display_single1add_seriesClick);
  connect(d->cancel_all, &QPushButton::clicked, this, &TForm1::display_single1cancel_allClick);

  connect(d->files_tree, &QTreeWidget::itemClicked, this, &TForm1::display_single1files_treeClick);
  connect(d->extras_tree, &QTreeWidget::itemClicked, this, &TForm1::display_single1extras_treeClick);
  for (QLineEdit* e : {d->file_title, d->file_filename, d->file_path, d->file_comment, d->file_extension, d->file_crc32,
                       d->file_size, d->file_sha1, d->file_md5})
    connect(e, &QLineEdit::textChanged, this, &TForm1::display_single1file_titleChange);
  for (QLineEdit* e : {d->extras_title, d->extras_filename, d->extras_path, d->extras_comment, d->extras_extension,
                       d->extras_crc32, d->extras_size, d->extras_sha1, d->extras_md5})
    connect(e, &QLineEdit::textChanged, this, &TForm1::display_single1extras_titleChange);
  for (QPushButton* b : {d->apply_file, d->apply_file2})
    connect(b, &QPushButton::clicked, this, &TForm1::display_single1apply_fileClick);
  for (QPushButton* b : {d->apply_extras, d->apply_extras2})
    connect(b, &QPushButton::clicked, this, &TForm1::display_single1apply_extrasClick);
  for (QPushButton* b : {d->delete_file, d->delete_file2})
    connect(b, &QPushButton::clicked, this, &TForm1::display_single1delete_fileClick);
  for (QPushButton* b : {d->delete_extras, d->delete_extras2})
    connect(b, &QPushButton::clicked, this, &TForm1::display_single1delete_extrasClick);
  connect(d->screenshot, &QLineEdit::textChanged, this, &TForm1::display_single1screenshotChange);
  connect(d->image, &QLineEdit::textChanged, this, &TForm1::display_single1imageChange);
  connect(d->Deleteimage1, &QAction::triggered, this, &TForm1::display_single1Deleteimage1Click);
  connect(d->Deleteimage2, &QAction::triggered, this, &TForm1::display_single1Deleteimage2Click);
  connect(d->JvPopupMenu1, &QMenu::aboutToShow, this, &TForm1::display_single1JvPopupMenu1Popup);
  connect(d->JvPopupMenu2, &QMenu::aboutToShow, this, &TForm1::display_single1JvPopupMenu2Popup);
}

// ---- Edit series ----

bool TForm1::fill_editor(const object& o) {
  Tdisplay_single* d = display_single1;
  d->title->setText(platform::from_cp1252(o.get_title()));
  d->original->setText(platform::from_cp1252(o.get_original()));
  d->group->setText(platform::from_cp1252(o.get_group()));
  d->quality->setText(platform::from_cp1252(o.get_quality()));
  d->link->setText(platform::from_cp1252(o.get_link()));
  d->episodes->setValue(o.get_listed());
  d->total->setValue(o.get_total());
  d->year->setValue(o.get_year());
  d->location->setText(platform::from_cp1252(o.get_location()));
  d->type->setText(platform::from_cp1252(o.get_type()));
  d->viewed->setChecked(o.get_viewed());
  d->ongoing->setChecked(o.get_ongoing());
  d->total->setEnabled(!o.get_ongoing());
  d->rating->setCurrentIndex(rating_item(o.get_rating()));
  // a stored entry that names no item of the language file in use stops the filling
  for (auto [list, entries] :
       {std::pair{d->dubs, &o.dubs()}, std::pair{d->subs, &o.subs()}, std::pair{d->genres, &o.genres()}}) {
    if (!Tdisplay_single::tick_entries(list, *entries)) {
      platform::show_error(this,
                           "List index out of bounds: a stored language or genre number names no "
                           "entry of the language file in use.");
      return false;
    }
  }
  fill_memo(d->comments, o.comments());
  fill_memo(d->synopsis, o.synopsis());
  return true;
}

void TForm1::display_list1JvLabel2Click() {
  if (!display_single1->isHidden()) return;  // the editor is already open
  std::optional<std::size_t> k = display_list1->selected_series();
  if (!k) return;
  editing_series_ = *k;
  const object& o = series_list()[*k];
  open_editor_page(o.get_title());
  Tdisplay_single* d = display_single1;
  d->img_folder = settings_.program_folder() + "img/";
  if (!fill_editor(o)) {
    // the editor stays open, with Update and Add hidden: nothing half filled is stored
    editor_modified_ = false;
    return;
  }
  d->update->show();
  d->add_series->hide();
  edit_files_ = o.get_files();
  edit_folders_ = o.get_folders();
  fill_files_tree();
  fill_extras_tree();
  d->opened_screenshot_name = o.get_screenshot();
  d->opened_image_name = o.get_image();
  d->opened_screenshot_text = picture_edit_text(d->img_folder, d->opened_screenshot_name);
  d->opened_image_text = picture_edit_text(d->img_folder, d->opened_image_name);
  d->screenshot->setText(platform::from_cp1252(d->opened_screenshot_text));
  d->image->setText(platform::from_cp1252(d->opened_image_text));
  auto preview = [&](QLabel* label, const std::string& name) {
    if (!is_plain_picture_name(name)) return;
    std::filesystem::path p = platform::fs_path(d->img_folder + name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec))
      Tdisplay_single::load_preview(label, QString::fromStdString(p.string()));
  };
  preview(d->screen_image, d->opened_screenshot_name);
  preview(d->image_image, d->opened_image_name);
  d->update->setEnabled(false);
  editor_modified_ = false;
}

// ---- Add series ----

void TForm1::display_list1JvLabel1Click() {
  if (!list_open_ || !display_single1->isHidden()) return;
  display_list1->JvXPToolButton1Click();
  display_list1->setEnabled(false);
  display_single1->open_page();
  commands_editor_opened();
  display_single1->img_folder = settings_.program_folder() + "img/";
  display_single1->add_series->show();
  display_single1->add_series->setEnabled(false);
  edit_files_.clear();
  edit_folders_.clear();
  fill_files_tree();
  fill_extras_tree();
  editor_modified_ = false;
}

// ---- Delete series ----

void TForm1::display_list1JvLabel3Click() {
  if (series_list().empty() || !display_single1->isHidden()) return;
  // with the results shown and nothing matched, no row names a series: nothing to delete
  std::optional<std::size_t> k = display_list1->selected_series();
  if (!k) return;
  if (platform::ask_ok_no(this, settings_.texts()[27]) != platform::box_answer::ok) return;
  series_owner_.remove(*k);  // the grids follow, shown results found again in the shorter list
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
}

void TForm1::display_list1JvLabel4Click() {
  if (!display_options) return;
  setEnabled(false);
  display_options->show();
  display_options->show_tab(QStringLiteral("TabSheet1"));
}

// ---- change marking ----

void TForm1::display_single1titleChange() {
  // the language file refilling the check lists is no change of the series
  if (display_single1->isHidden()) return;
  display_single1->save_button()->setEnabled(true);
  editor_modified_ = true;
}

void TForm1::display_single1episodesChange() {
  Tdisplay_single* d = display_single1;
  if (d->ongoing->isChecked()) d->total->setValue(d->episodes->value());
  display_single1titleChange();
}

void TForm1::display_single1ongoingClick() {
  Tdisplay_single* d = display_single1;
  if (d->ongoing->isChecked()) {
    d->total->setValue(d->episodes->value());
    d->total->setEnabled(false);
  } else {
    d->total->setEnabled(true);
  }
  display_single1titleChange();
}

// ---- storing ----

void TForm1::store_editor_fields(object& o) {
  Tdisplay_single* d = display_single1;
  o.set_title(text_of(d->title));
  o.set_original(text_of(d->original));
  std::string g = text_of(d->group);
  o.set_group(g);
  if (add_unique(g, group_names_)) d->add_group_completion(platform::from_cp1252(g));
  o.set_quality(text_of(d->quality));
  o.set_link(text_of(d->link));
  o.set_listed(d->episodes->value());
  o.set_total(d->total->value());
  o.set_year(d->year->value());
  o.set_location(text_of(d->location));
  o.set_type(text_of(d->type));
  o.set_viewed(d->viewed->isChecked());
  o.set_ongoing(d->ongoing->isChecked());
  o.set_rating(item_rating(d->rating->currentIndex()));
  o.set_dubs(Tdisplay_single::ticked(d->dubs));
  o.set_subs(Tdisplay_single::ticked(d->subs));
  o.set_genres(Tdisplay_single::ticked(d->genres));
  o.set_synopsis(memo_lines(d->synopsis));
  o.set_comments(memo_lines(d->comments));
}

void TForm1::save_picture(object& o, bool screenshot_picture, bool compare_rule) {
  Tdisplay_single* d = display_single1;
  QLineEdit* edit = screenshot_picture ? d->screenshot : d->image;
  picture_save_input in;
  in.edit_text = platform::to_cp1252(edit->text());
  in.opened_text = compare_rule ? (screenshot_picture ? d->opened_screenshot_text : d->opened_image_text) : "";
  in.stored_name = compare_rule ? (screenshot_picture ? d->opened_screenshot_name : d->opened_image_name) : "";
  in.compare_rule = compare_rule;
  in.prefix = screenshot_picture ? screenshot_prefix : image_prefix;
  in.title = o.get_title();
  in.group = o.get_group();
  in.img_folder = settings_.program_folder() + "img/";
  picture_save_plan plan = plan_picture_save(in);
  auto store = [&](std::string name) {
    if (screenshot_picture)
      o.set_screenshot(std::move(name));
    else
      o.set_image(std::move(name));
  };
  switch (plan.action) {
    case picture_action::store_empty:
      if (compare_rule) store({});
      return;
    case picture_action::keep:
      return;
    case picture_action::copy: {
      picture_copy_result r =
          copy_picture_into(platform::fs_path(settings_.program_folder() + "img"), edit_path(edit), plan.name);
      if (!r.ok) {
        // The record keeps naming the copy it had. When that copy is already gone from the
        // picture folder and the user picked no other, this Update loses nothing: nothing
        // is said, and the preview stays empty as it was when the series was opened.
        if (!(r.source_missing && plan.stored_copy)) platform::show_system_error(this, r.message);
        return;
      }
      store(plan.name);
      return;
    }
  }
}

void TForm1::enable_save_button() { display_single1->save_button()->setEnabled(true); }

void TForm1::refresh_list_summary() {
  list_summary s = compute_list_summary(series_list());
  display_list1->show_summary(s);
  set_status(1, platform::from_cp1252(s.size_text));
}

// ---- Update and Add ----

void TForm1::display_single1updateClick() {
  // the series that was opened (the list view is disabled meanwhile)
  std::optional<std::size_t> k = editing_series_;
  // the grids follow; a changed title may change the matches of shown results
  bool stored = k && series_owner_.change(*k, [this](object& o) {
    store_editor_fields(o);
    list_date today = system_today();
    o.set_date_modified(today.day, today.month, today.year);
    o.set_files(edit_files_);
    o.set_folders(edit_folders_);
    save_picture(o, true, true);
    save_picture(o, false, true);
  });
  if (!stored) return;
  leave_editor();
  commands_list_changed();
  list_modified_ = true;
}

void TForm1::display_single1add_seriesClick() {
  Tdisplay_single* d = display_single1;
  if (text_of(d->title).empty() && platform::ask_ok_no(this, settings_.texts()[28]) != platform::box_answer::ok) return;
  object o;
  store_editor_fields(o);
  list_date today = system_today();
  o.set_date_added(today.day, today.month, today.year);
  o.set_date_modified(today.day, today.month, today.year);
  o.set_files(edit_files_);
  o.set_folders(edit_folders_);
  save_picture(o, true, false);
  save_picture(o, false, false);
  // the grids follow both steps
  series_owner_.add(std::move(o));
  series_owner_.sort(display_list1->sort.column, display_list1->sort.direction);
  leave_editor();
  if (series_list().size() == 1) Lendingutility1->setEnabled(true);
  commands_list_changed();
  list_modified_ = true;
}

void TForm1::display_single1cancel_allClick() { leave_editor(); }

void TForm1::display_single1JvXPToolButton1Click() {
  if (editor_modified_ && platform::ask_ok_no(this, settings_.texts()[26]) != platform::box_answer::ok) return;
  leave_editor();
}

void TForm1::leave_editor() {
  editing_series_.reset();
  display_single1->JvXPToolButton1Click();
  edit_files_.clear();
  edit_folders_.clear();
  display_list1->setEnabled(true);
  commands_editor_left();
  setWindowTitle(QString::fromLatin1(program_caption));
  editor_modified_ = false;
}

}  // namespace kelvbook
