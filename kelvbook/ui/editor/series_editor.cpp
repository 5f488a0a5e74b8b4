/*
 * Moves one series between the open list and the editor page. edit() fills the page from a stored
 * series and copies its files and folders into files_ and folders_, while start_new() begins with
 * both empty. From then on the tree, Apply and Delete handlers work on those copies, and the list
 * stays untouched until Update writes page and copies back through list_.change() or Add hands a
 * new object to list_.add(). Both end in leave(), which empties page and copies for the next
 * opening. Tree nodes hold positions in the copies, so a change to a copy is followed by a refill
 * of its tree.
 */
#include "kelvbook/ui/editor/series_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "kelvbook/document/list_sort.h"
#include "kelvbook/document/list_statistics.h"
#include "kelvbook/document/text_helpers.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/editor/editor_choices.h"
#include "kelvbook/ui/editor/editor_pages.h"
#include "kelvbook/ui/editor/item_fields.h"
#include "kelvbook/ui/editor/item_trees.h"
#include "kelvbook/ui/editor/picture_store.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/editor/technical_grid.h"
#include "kelvbook/ui/list_view/series_list_owner.h"

namespace kelvbook {

namespace {

// The conversion comes first because trim_text works on the code page bytes that the record
// stores.
std::string text_of(const QLineEdit* e) { return trim_text(platform::to_cp1252(e->text())); }

text_list memo_lines(const QPlainTextEdit* memo) {
  text_list lines;
  // An empty document still holds one empty block, so without this test an empty memo would be
  // stored as one empty line. The text "a" followed by a line break has two blocks and gives two
  // entries, "a" and an empty one.
  if (memo->document()->isEmpty()) return lines;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
    lines.push_back(platform::to_cp1252(b.text()));
  return lines;
}

// The counterpart of memo_lines, one entry per line. A list holding just one empty line joins to
// an empty text, which memo_lines reads back as no lines.
void fill_memo(QPlainTextEdit* memo, const text_list& lines) {
  QStringList q;
  for (const std::string& l : lines) q << platform::from_cp1252(l);
  memo->setPlainText(q.join(QLatin1Char('\n')));
}

// The edit's text without the bytes up to 32 at both ends, as a file-system path.
std::filesystem::path edit_path(const QLineEdit* e) {
  QString t = e->text();
  // b and n close in on the text from both ends and never cross. A text of blanks only ends with b
  // equal to n and gives an empty path.
  qsizetype b = 0, n = t.size();
  while (b < n && t[b].unicode() <= 32) ++b;
  while (n > b && t[n - 1].unicode() <= 32) --n;
  return std::filesystem::path(t.mid(b, n - b).toStdString());
}


// The order of texts is the order of page->fields and of the indices in read_fields; the three
// must change together, and the page may not have more than these nine fields. Setting a text runs
// the page's change handler, which enables Apply, so callers disable Apply after this call.
void show_fields(editor_item_page* page, const item& it) {
  item_field_texts f = item_fields_of(it);
  const std::string* texts[] = {&f.title, &f.name, &f.path, &f.comment, &f.extension,
                                &f.crc32, &f.size, &f.sha1, &f.md5};
  for (std::size_t i = 0; i < page->fields.size(); ++i) page->fields[i]->setText(platform::from_cp1252(*texts[i]));
}

// Takes the texts untrimmed, by the same positions show_fields uses: 4 is the extension, 5 the
// CRC32, 6 the size.
item_field_texts read_fields(const editor_item_page* page) {
  auto t = [page](std::size_t i) { return platform::to_cp1252(page->fields[i]->text()); };
  return {t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8)};
}

// The message of a size field that does not convert, as the program reports failed
// conversions.
std::string bad_size_message(const editor_item_page* page) {
  // Quotes the field as typed: the text abc gives 'abc' is not a valid floating point value.
  std::string m(1, '\'');
  m += platform::to_cp1252(page->f_size->text());
  m += "' is not a valid floating point value";
  return m;
}

}  // namespace

// The page keeps references to files_ and folders_, so these members must be declared before
// page_, and they may be refilled but not replaced by other vectors. The page belongs to
// page_parent, not to this object.
series_editor::series_editor(series_list_owner& list, const settings_owner& settings, QWidget* page_parent,
                             QObject* parent)
    : QObject(parent),
      list_(list),
      settings_(settings),
      page_(new Tdisplay_single(files_, folders_, settings.texts(), page_parent)) {
  connect_page();
}

// Most of these signals also fire when code sets a value, not just when the user does. Filling and
// clearing the page therefore run the handlers too, which is why edit() and leave() reset the
// changed state as a late step.
void series_editor::connect_page() {
  Tdisplay_single* d = page_;
  // Takes no arguments, so the one lambda fits signals that carry a text, a number or a list item.
  auto mark = [this] { titleChange(); };
  for (QLineEdit* e : {d->title, d->original, d->group, d->type, d->quality, d->location, d->link})
    connect(e, &QLineEdit::textChanged, this, mark);
  for (QSpinBox* s : {d->year, d->total}) connect(s, &QSpinBox::valueChanged, this, mark);
  connect(d->rating, &QComboBox::currentIndexChanged, this, mark);
  for (QPlainTextEdit* m : {d->synopsis, d->comments}) connect(m, &QPlainTextEdit::textChanged, this, mark);
  // clicked, unlike the value signals above, does not fire on setChecked, so filling the two check
  // boxes runs no handler.
  connect(d->viewed, &QCheckBox::clicked, this, mark);
  for (QListWidget* l : {d->dubs, d->subs, d->genres}) connect(l, &QListWidget::itemChanged, this, mark);
  connect(d->episodes, &QSpinBox::valueChanged, this, &series_editor::episodesChange);
  connect(d->ongoing, &QCheckBox::clicked, this, &series_editor::ongoingClick);
  connect(d->update, &QPushButton::clicked, this, &series_editor::updateClick);
  connect(d->add_series, &QPushButton::clicked, this, &series_editor::add_seriesClick);
  connect(d->cancel_all, &QPushButton::clicked, this, &series_editor::cancel_allClick);
  // Goes to this class's method, which may ask first. The page's method of the same name only
  // clears and hides, and is reached through leave().
  connect(d->JvXPToolButton1, &QToolButton::clicked, this, &series_editor::JvXPToolButton1Click);

  // itemClicked comes from the mouse only. Refilling a tree in code does not run these handlers,
  // so code that refills must bring fields and buttons into line itself.
  connect(d->files_tree, &QTreeWidget::itemClicked, this, &series_editor::files_treeClick);
  connect(d->extras_tree, &QTreeWidget::itemClicked, this, &series_editor::extras_treeClick);
  for (QLineEdit* e : {d->file_title, d->file_filename, d->file_path, d->file_comment, d->file_extension, d->file_crc32,
                       d->file_size, d->file_sha1, d->file_md5})
    connect(e, &QLineEdit::textChanged, this, &series_editor::file_titleChange);
  for (QLineEdit* e : {d->extras_title, d->extras_filename, d->extras_path, d->extras_comment, d->extras_extension,
                       d->extras_crc32, d->extras_size, d->extras_sha1, d->extras_md5})
    connect(e, &QLineEdit::textChanged, this, &series_editor::extras_titleChange);
  for (QPushButton* b : {d->apply_file, d->apply_file2})
    connect(b, &QPushButton::clicked, this, &series_editor::apply_fileClick);
  for (QPushButton* b : {d->apply_extras, d->apply_extras2})
    connect(b, &QPushButton::clicked, this, &series_editor::apply_extrasClick);
  for (QPushButton* b : {d->delete_file, d->delete_file2})
    connect(b, &QPushButton::clicked, this, &series_editor::delete_fileClick);
  for (QPushButton* b : {d->delete_extras, d->delete_extras2})
    connect(b, &QPushButton::clicked, this, &series_editor::delete_extrasClick);
  connect(d->screenshot, &QLineEdit::textChanged, this, &series_editor::screenshotChange);
  connect(d->image, &QLineEdit::textChanged, this, &series_editor::imageChange);
  connect(d->Deleteimage1, &QAction::triggered, this, &series_editor::Deleteimage1Click);
  connect(d->Deleteimage2, &QAction::triggered, this, &series_editor::Deleteimage2Click);
  connect(d->JvPopupMenu1, &QMenu::aboutToShow, this, &series_editor::JvPopupMenu1Popup);
  connect(d->JvPopupMenu2, &QMenu::aboutToShow, this, &series_editor::JvPopupMenu2Popup);
}

// ---- opening ----

void series_editor::edit(std::size_t position) {
  // A position past the end leaves page and copies as they were.
  if (position >= list_.size()) return;
  editing_ = position;
  const object& o = list_.list()[position];
  Tdisplay_single* d = page_;
  d->img_folder = settings_.program_folder() + "img/";
  if (!fill_fields(o)) {
    // the editor stays open, with Update and Add hidden: nothing half filled is stored
    modified_ = false;
    return;
  }
  d->update->show();
  d->add_series->hide();
  // Assigned by value: changes made in the editor reach the record only when updateClick() stores
  // them, so leaving without Update drops them.
  files_ = o.get_files();
  folders_ = o.get_folders();
  fill_files_tree();
  fill_extras_tree();
  // The names and field texts as opened are kept beside the live fields, because save_picture()
  // hands both to plan_picture_save() at Update to compare them.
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
  // Has to follow the filling: the texts and values set above ran the change handlers, which
  // enabled a save button and set modified_.
  d->update->setEnabled(false);
  modified_ = false;
}

// Clears no fields itself and relies on the last leave() having emptied the page, hidden Update
// and reset editing_. With Update hidden, save_button() yields the Add button shown here.
void series_editor::start_new() {
  Tdisplay_single* d = page_;
  d->img_folder = settings_.program_folder() + "img/";
  d->add_series->show();
  d->add_series->setEnabled(false);
  files_.clear();
  folders_.clear();
  // Needed even with empty copies, since leaving clears the trees completely and this brings back
  // their "No files" roots.
  fill_files_tree();
  fill_extras_tree();
  modified_ = false;
}

void series_editor::take_files(const std::vector<item>& files) {
  files_.insert(files_.end(), files.begin(), files.end());
  if (QPushButton* b = page_->save_button()) b->setEnabled(true);
  modified_ = true;
  // Sorting gives items new positions, and the nodes name items by position, so the tree is filled
  // after the sort. Filled before it, a node could open, change or delete a different file.
  sort_items_by_name(files_);
  fill_files_tree();
}

void series_editor::take_extras(std::size_t folder, const std::vector<item>& extras) {
  if (folder >= folders_.size()) return;
  auto& into = folders_[folder].extras;
  into.insert(into.end(), extras.begin(), extras.end());
  if (QPushButton* b = page_->save_button()) b->setEnabled(true);
  modified_ = true;
  sort_items_by_name(into);
  fill_extras_tree();
}

// ---- filling ----

bool series_editor::fill_fields(const object& o) {
  Tdisplay_single* d = page_;
  d->title->setText(platform::from_cp1252(o.get_title()));
  d->original->setText(platform::from_cp1252(o.get_original()));
  d->group->setText(platform::from_cp1252(o.get_group()));
  d->quality->setText(platform::from_cp1252(o.get_quality()));
  d->link->setText(platform::from_cp1252(o.get_link()));
  // The order matters: a changed episode number runs episodesChange(), which overwrites the total
  // while Ongoing is ticked. The page arrives with Ongoing cleared and ticks it further down, so a
  // stored 5 of 12 is shown as 5 and 12 even for an ongoing series.
  d->episodes->setValue(o.get_listed());
  d->total->setValue(o.get_total());
  d->year->setValue(o.get_year());
  d->location->setText(platform::from_cp1252(o.get_location()));
  d->type->setText(platform::from_cp1252(o.get_type()));
  d->viewed->setChecked(o.get_viewed());
  d->ongoing->setChecked(o.get_ongoing());
  // setChecked does not run ongoingClick(), so the total field is locked or released here.
  d->total->setEnabled(!o.get_ongoing());
  d->rating->setCurrentIndex(rating_item(o.get_rating()));
  // a stored entry that names no item of the language file in use stops the filling
  for (auto [list, entries] :
       {std::pair{d->dubs, &o.dubs()}, std::pair{d->subs, &o.subs()}, std::pair{d->genres, &o.genres()}}) {
    // Ticks are only added, never removed, so the lists must come in unticked. A failure leaves
    // lists already handled ticked and both memos unfilled, and edit() then offers no way to save.
    if (!Tdisplay_single::tick_entries(list, *entries)) {
      platform::show_error(page_->window(),
                           "List index out of bounds: a stored language or genre number names no "
                           "entry of the language file in use.");
      return false;
    }
  }
  fill_memo(d->comments, o.comments());
  fill_memo(d->synopsis, o.synopsis());
  return true;
}

void series_editor::titleChange() {
  // the language file refilling the check lists is no change of the series
  if (page_->isHidden()) return;
  // Enables whichever of Update and Add the page currently shows.
  page_->save_button()->setEnabled(true);
  modified_ = true;
}

void series_editor::episodesChange() {
  Tdisplay_single* d = page_;
  // For an ongoing series the total follows the episodes: going from 7 to 8 sets the total to 8 as
  // well.
  if (d->ongoing->isChecked()) d->total->setValue(d->episodes->value());
  titleChange();
}

void series_editor::ongoingClick() {
  Tdisplay_single* d = page_;
  if (d->ongoing->isChecked()) {
    d->total->setValue(d->episodes->value());
    d->total->setEnabled(false);
  } else {
    // The total keeps the number it had while locked and can be edited from there.
    d->total->setEnabled(true);
  }
  titleChange();
}

// ---- storing ----

void series_editor::store_fields(object& o) {
  Tdisplay_single* d = page_;
  o.set_title(text_of(d->title));
  o.set_original(text_of(d->original));
  std::string g = text_of(d->group);
  o.set_group(g);
  // The completion list grows only when add_unique reports a new name, which keeps it in step with
  // group_names_.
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

// Runs after store_fields(), because the title and group given to the plan are read from the
// record, not from the page. compare_rule is true for Update; for Add there is no opened picture,
// so the opened text and stored name are empty.
void series_editor::save_picture(object& o, bool screenshot_picture, bool compare_rule) {
  Tdisplay_single* d = page_;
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
      // Only Update may have an old name to remove; on Add the new object is left as it is.
      if (compare_rule) store({});
      return;
    case picture_action::keep:
      return;
    case picture_action::copy: {
      // The name is stored only once the copy exists. A failed copy ends just this picture, and
      // the rest of Update or Add goes on.
      picture_copy_result r =
          copy_picture_into(platform::fs_path(settings_.program_folder() + "img"), edit_path(edit), plan.name);
      if (!r.ok) {
        // The record keeps naming the copy it had. When that copy is already gone from the
        // picture folder and the user picked no other, this Update loses nothing: nothing
        // is said, and the preview stays empty as it was when the series was opened.
        if (!(r.source_missing && plan.stored_copy)) platform::show_system_error(page_->window(), r.message);
        return;
      }
      store(plan.name);
      return;
    }
  }
}

// Does not touch modified_; Apply and Delete set that themselves after changing a copy.
void series_editor::enable_save_button() { page_->save_button()->setEnabled(true); }

// ---- Update and Add ----

void series_editor::updateClick() {
  // the series that was opened (the list view is disabled meanwhile)
  std::optional<std::size_t> k = editing_;
  // the grids follow; a changed title may change the matches of shown results
  bool stored = k && list_.change(*k, [this](object& o) {
    // Must come before the two save_picture() calls, which read title and group from the record.
    store_fields(o);
    list_date today = system_today();
    o.set_date_modified(today.day, today.month, today.year);
    o.set_files(files_);
    o.set_folders(folders_);
    save_picture(o, true, true);
    save_picture(o, false, true);
  });
  // With no opened series, or when the list refuses the change, the editor stays open with its
  // entries intact.
  if (!stored) return;
  // Leaving comes before the signal, so listeners to list_changed find the editor already cleared.
  leave();
  emit list_changed();
}

void series_editor::add_seriesClick() {
  Tdisplay_single* d = page_;
  // An empty title is allowed, but only after the user confirms it; another answer returns to the
  // page with nothing stored.
  if (text_of(d->title).empty() &&
      platform::ask_ok_no(page_->window(), settings_.texts()[28]) != platform::box_answer::ok)
    return;
  object o;
  store_fields(o);
  list_date today = system_today();
  // A new series gets today as both dates, while Update moves only the modified date.
  o.set_date_added(today.day, today.month, today.year);
  o.set_date_modified(today.day, today.month, today.year);
  o.set_files(files_);
  o.set_folders(folders_);
  save_picture(o, true, false);
  save_picture(o, false, false);
  // the grids follow; the holder sorts the new series in
  emit series_added(list_.add(std::move(o)));
  leave();
  emit list_changed();
}

// Drops the changes without a question, unlike the button handled next.
void series_editor::cancel_allClick() { leave(); }

void series_editor::JvXPToolButton1Click() {
  if (modified_ && platform::ask_ok_no(page_->window(), settings_.texts()[26]) != platform::box_answer::ok) return;
  leave();
}

void series_editor::leave() {
  editing_.reset();
  // The page goes first: it empties the trees while the items their nodes name still exist.
  // Clearing its fields fires the change handlers, which set modified_ again, so that flag is
  // reset only afterwards.
  page_->JvXPToolButton1Click();
  files_.clear();
  folders_.clear();
  modified_ = false;
  emit left();
}

// ---- files, extras and pictures ----

void series_editor::fill_files_tree() { kelvbook::fill_files_tree(page_->files_tree, files_); }

// The qualified name is required here and in fill_files_tree(), since the member hides the free
// function of the same name.
void series_editor::fill_extras_tree() { kelvbook::fill_extras_tree(page_->extras_tree, folders_); }

// ---- showing ----

void series_editor::files_treeClick() {
  Tdisplay_single* d = page_;
  editor_item_page* page = d->TabSheet2;
  // Drops the rows of the previous item first; the cases below that show no item leave the grid at
  // this one row.
  d->techGrid_model->set_row_count(1);
  if (files_.empty()) return;
  std::optional<std::size_t> k = d->selected_file();
  if (!k) {
    page->clear_fields();
    d->file_open->setEnabled(false);
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    return;
  }
  const item& it = files_[*k];
  // One row more than the item has technical entries: three entries give four rows.
  d->techGrid_model->set_row_count(static_cast<int>(it.technical.size()) + 1);
  show_fields(page, it);
  page->set_delete_enabled(true);
  d->file_open->setEnabled(Tdisplay_single::fields_name_a_file(page));
  // Comes after show_fields(), whose new texts ran file_titleChange() and enabled Apply although
  // the user has typed nothing.
  page->set_apply_enabled(false);
}

void series_editor::extras_treeClick() {
  Tdisplay_single* d = page_;
  editor_item_page* page = d->TabSheet3;
  d->techGrid2_model->set_row_count(1);
  if (folders_.empty()) return;
  auto s = d->selected_extras();
  if (!s) {
    page->clear_fields();
    d->extras_open->setEnabled(false);
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    return;
  }
  if (s->extra) {
    const item& it = folders_[s->folder].extras[*s->extra];
    d->techGrid2_model->set_row_count(static_cast<int>(it.technical.size()) + 1);
    show_fields(page, it);
    d->extras_open->setEnabled(Tdisplay_single::fields_name_a_file(page));
  } else {
    // A folder has only a name, shown in the title field; the other fields stay empty and the grid
    // keeps its single row.
    page->clear_fields();
    d->extras_title->setText(platform::from_cp1252(folders_[s->folder].name));
    d->extras_open->setEnabled(false);
  }
  page->set_delete_enabled(true);
  page->set_apply_enabled(false);
}

void series_editor::file_titleChange() {
  editor_item_page* page = page_->TabSheet2;
  page->set_apply_enabled(true);
  // Looks at the texts now in the fields, so Open follows the typing before anything is applied.
  page->open_button->setEnabled(Tdisplay_single::fields_name_a_file(page));
}

void series_editor::extras_titleChange() {
  editor_item_page* page = page_->TabSheet3;
  page->set_apply_enabled(true);
  page->open_button->setEnabled(Tdisplay_single::fields_name_a_file(page));
}

// ---- applying ----

void series_editor::apply_fileClick() {
  Tdisplay_single* d = page_;
  editor_item_page* page = d->TabSheet2;
  std::optional<std::size_t> k = d->selected_file();
  if (!k) {
    page->set_apply_enabled(false);
    return;
  }
  // every field is checked before anything is stored
  if (!apply_item_fields(files_[*k], read_fields(page))) {
    // The item is unchanged and Apply stays enabled, so the user can correct the size and try
    // again.
    platform::show_error(page_->window(), bad_size_message(page));
    return;
  }
  enable_save_button();
  // Refilled because nodes show the titles. The files are not sorted again, so a renamed file
  // keeps its position. The refill selects the root, which leaves no file to apply to until one is
  // clicked.
  fill_files_tree();
  page->set_apply_enabled(false);
  modified_ = true;
}

void series_editor::apply_extrasClick() {
  Tdisplay_single* d = page_;
  editor_item_page* page = d->TabSheet3;
  auto s = d->selected_extras();
  if (folders_.empty() || !s) {
    page->set_apply_enabled(false);
    return;
  }
  if (s->extra) {
    if (!apply_item_fields(folders_[s->folder].extras[*s->extra], read_fields(page))) {
      platform::show_error(page_->window(), bad_size_message(page));
      return;
    }
  } else {
    // For a folder only the title field counts, and no number has to convert, so this cannot fail.
    folders_[s->folder].name = trim_text(platform::to_cp1252(d->extras_title->text()));
  }
  enable_save_button();
  fill_extras_tree();
  page->set_apply_enabled(false);
  modified_ = true;
}

// ---- deleting ----

void series_editor::delete_fileClick() {
  Tdisplay_single* d = page_;
  editor_item_page* page = d->TabSheet2;
  std::optional<std::size_t> k = d->selected_file();
  if (!k) {
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    return;
  }
  if (platform::ask_ok_no(page_->window(), settings_.texts()[29]) != platform::box_answer::ok) return;
  // Later files move down by one: after deleting position 1 of four, the old 2 and 3 become 1 and
  // 2. The old nodes are then wrong until the refill.
  files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(*k));
  enable_save_button();
  // Emptying the fields can run the change handler, so Apply is disabled after this.
  page->clear_fields();
  fill_files_tree();
  d->techGrid_model->set_row_count(1);
  page->set_apply_enabled(false);
  page->set_delete_enabled(false);
  modified_ = true;
}

void series_editor::delete_extrasClick() {
  Tdisplay_single* d = page_;
  editor_item_page* page = d->TabSheet3;
  auto s = d->selected_extras();
  if (folders_.empty() || !s) return;
  if (s->extra) {
    if (platform::ask_ok_no(page_->window(), settings_.texts()[29]) != platform::box_answer::ok) return;
    auto& extras = folders_[s->folder].extras;
    extras.erase(extras.begin() + static_cast<std::ptrdiff_t>(*s->extra));
  } else {
    if (platform::ask_ok_no(page_->window(), settings_.texts()[30]) != platform::box_answer::ok) return;
    // The folder's extras go with it, which is why this case asks a question of its own.
    folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(s->folder));
  }
  enable_save_button();
  page->clear_fields();
  fill_extras_tree();
  d->techGrid2_model->set_row_count(1);
  page->set_apply_enabled(false);
  page->set_delete_enabled(false);
  modified_ = true;
}

// ---- pictures ----

void series_editor::screenshotChange() {
  // An emptied field does not enable saving. Leaving the page clears this field after the save
  // buttons were disabled, and that must not enable one again.
  if (!trim_text(platform::to_cp1252(page_->screenshot->text())).empty()) enable_save_button();
}

void series_editor::imageChange() {
  if (!trim_text(platform::to_cp1252(page_->image->text())).empty()) enable_save_button();
}

// Empties the preview and the field only; the record is not touched before Update or Add.
void series_editor::Deleteimage1Click() {
  page_->screen_image->clear();
  page_->screenshot->clear();
  // Needed because screenshotChange() ignores an empty text.
  enable_save_button();
}

void series_editor::Deleteimage2Click() {
  page_->image_image->clear();
  page_->image->clear();
  enable_save_button();
}

// Runs just before the menu opens, so the delete entry matches the field at that moment.
void series_editor::JvPopupMenu1Popup() {
  page_->Deleteimage1->setEnabled(!page_->screenshot->text().isEmpty());
}

void series_editor::JvPopupMenu2Popup() {
  page_->Deleteimage2->setEnabled(!page_->image->text().isEmpty());
}

}  // namespace kelvbook
