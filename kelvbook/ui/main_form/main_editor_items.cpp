// The series editor's file and extras pages and its picture page: showing, applying and
// deleting files, extras and folders, and the picture edits and menus.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/editor/editor_pages.h"
#include "kelvbook/ui/editor/item_fields.h"
#include "kelvbook/ui/editor/item_trees.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/editor/technical_grid.h"
#include "kelvbook/ui/main_form/main.h"

namespace kelvbook {

namespace {

// Moves the files, extras and folders of the edited series between edit_files_ and edit_folders_
// and the editor's pages. A click in a tree fills the page's fields, Apply writes them back, and
// Delete removes the entry. Each handler asks the tree for the selection afresh and uses it as an
// index into those vectors, so the tree is refilled after each change to keep the two in step.
// Apply and Delete also enable saving and set editor_modified_. The picture handlers work on the
// text fields and images directly.
void show_fields(editor_item_page* page, const item& it) {
  item_field_texts f = item_fields_of(it);
  // The order is that of page->fields, which may hold nine entries at most, or the loop would read
  // past this array.
  const std::string* texts[] = {&f.title, &f.name, &f.path, &f.comment, &f.extension,
                                &f.crc32, &f.size, &f.sha1, &f.md5};
  for (std::size_t i = 0; i < page->fields.size(); ++i) page->fields[i]->setText(platform::from_cp1252(*texts[i]));
}

// The result is filled by position, so its members must keep the order used in show_fields: 0 is
// the title, 6 the size and 8 the MD5 sum.
item_field_texts read_fields(const editor_item_page* page) {
  auto t = [page](std::size_t i) { return platform::to_cp1252(page->fields[i]->text()); };
  return {t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8)};
}

// The message of a size field that does not convert, as the program reports failed
// conversions.
std::string bad_size_message(const editor_item_page* page) {
  std::string m(1, '\'');
  m += platform::to_cp1252(page->f_size->text());
  m += "' is not a valid floating point value";
  return m;
}

}  // namespace

void TForm1::fill_files_tree() { kelvbook::fill_files_tree(display_single1->files_tree, edit_files_); }

void TForm1::fill_extras_tree() { kelvbook::fill_extras_tree(display_single1->extras_tree, edit_folders_); }

// ---- showing ----

void TForm1::display_single1files_treeClick() {
  Tdisplay_single* d = display_single1;
  editor_item_page* page = d->TabSheet2;
  // One row remains even when nothing is selected; an item with three technical entries gets four
  // rows.
  d->techGrid_model->set_row_count(1);
  if (edit_files_.empty()) return;
  std::optional<std::size_t> k = d->selected_file();
  if (!k) {
    page->clear_fields();
    d->file_open->setEnabled(false);
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    return;
  }
  const item& it = edit_files_[*k];
  d->techGrid_model->set_row_count(static_cast<int>(it.technical.size()) + 1);
  show_fields(page, it);
  page->set_delete_enabled(true);
  d->file_open->setEnabled(Tdisplay_single::fields_name_a_file(page));
  // Comes last because filling the fields can set off the change handler, which turns Apply on
  // although nothing has been edited yet.
  page->set_apply_enabled(false);
}

void TForm1::display_single1extras_treeClick() {
  Tdisplay_single* d = display_single1;
  editor_item_page* page = d->TabSheet3;
  d->techGrid2_model->set_row_count(1);
  if (edit_folders_.empty()) return;
  // A selection holds a folder and, when an extra is selected, that extra's index within the
  // folder. Without the second index the folder itself is meant.
  auto s = d->selected_extras();
  if (!s) {
    page->clear_fields();
    d->extras_open->setEnabled(false);
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    return;
  }
  if (s->extra) {
    const item& it = edit_folders_[s->folder].extras[*s->extra];
    d->techGrid2_model->set_row_count(static_cast<int>(it.technical.size()) + 1);
    show_fields(page, it);
    d->extras_open->setEnabled(Tdisplay_single::fields_name_a_file(page));
  } else {
    page->clear_fields();
    // A folder has only its name to show, and the title field is borrowed for it. It is set after
    // clear_fields, which would wipe it.
    d->extras_title->setText(platform::from_cp1252(edit_folders_[s->folder].name));
    d->extras_open->setEnabled(false);
  }
  page->set_delete_enabled(true);
  page->set_apply_enabled(false);
}

// The open button follows the text as it is typed, before Apply has stored it.
void TForm1::display_single1file_titleChange() {
  editor_item_page* page = display_single1->TabSheet2;
  page->set_apply_enabled(true);
  page->open_button->setEnabled(Tdisplay_single::fields_name_a_file(page));
}

void TForm1::display_single1extras_titleChange() {
  editor_item_page* page = display_single1->TabSheet3;
  page->set_apply_enabled(true);
  page->open_button->setEnabled(Tdisplay_single::fields_name_a_file(page));
}

// ---- applying ----

void TForm1::display_single1apply_fileClick() {
  Tdisplay_single* d = display_single1;
  editor_item_page* page = d->TabSheet2;
  std::optional<std::size_t> k = d->selected_file();
  if (!k) {
    page->set_apply_enabled(false);
    return;
  }
  // every field is checked before anything is stored
  if (!apply_item_fields(edit_files_[*k], read_fields(page))) {
    // Apply stays enabled and the typed text stays in the fields, so that the size can be
    // corrected and applied again.
    platform::show_error(this, bad_size_message(page));
    return;
  }
  enable_save_button();
  fill_files_tree();
  page->set_apply_enabled(false);
  editor_modified_ = true;
}

void TForm1::display_single1apply_extrasClick() {
  Tdisplay_single* d = display_single1;
  editor_item_page* page = d->TabSheet3;
  auto s = d->selected_extras();
  if (edit_folders_.empty() || !s) {
    page->set_apply_enabled(false);
    return;
  }
  if (s->extra) {
    if (!apply_item_fields(edit_folders_[s->folder].extras[*s->extra], read_fields(page))) {
      platform::show_error(this, bad_size_message(page));
      return;
    }
  } else {
    // Only the trimmed name is stored for a folder; the other fields are not read, so no size can
    // fail here.
    edit_folders_[s->folder].name = trim_text(platform::to_cp1252(d->extras_title->text()));
  }
  enable_save_button();
  fill_extras_tree();
  page->set_apply_enabled(false);
  editor_modified_ = true;
}

// ---- deleting ----

void TForm1::display_single1delete_fileClick() {
  Tdisplay_single* d = display_single1;
  editor_item_page* page = d->TabSheet2;
  std::optional<std::size_t> k = d->selected_file();
  if (!k) {
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    return;
  }
  // Any answer but OK keeps the file. This is stricter than the question about unsaved changes,
  // where everything except No counts as consent.
  if (platform::ask_ok_no(this, settings_.texts()[29]) != platform::box_answer::ok) return;
  edit_files_.erase(edit_files_.begin() + static_cast<std::ptrdiff_t>(*k));
  enable_save_button();
  page->clear_fields();
  // Erasing moves the later files down by one, so the old tree would point at the wrong entries:
  // after file 1 goes, file 2 becomes file 1.
  fill_files_tree();
  d->techGrid_model->set_row_count(1);
  // Follows clear_fields, because emptying the fields can turn Apply on through the change
  // handler.
  page->set_apply_enabled(false);
  page->set_delete_enabled(false);
  editor_modified_ = true;
}

void TForm1::display_single1delete_extrasClick() {
  Tdisplay_single* d = display_single1;
  editor_item_page* page = d->TabSheet3;
  auto s = d->selected_extras();
  if (edit_folders_.empty() || !s) return;
  if (s->extra) {
    if (platform::ask_ok_no(this, settings_.texts()[29]) != platform::box_answer::ok) return;
    auto& extras = edit_folders_[s->folder].extras;
    extras.erase(extras.begin() + static_cast<std::ptrdiff_t>(*s->extra));
  } else {
    // A folder has a question of its own, since erasing it takes all its extras along.
    if (platform::ask_ok_no(this, settings_.texts()[30]) != platform::box_answer::ok) return;
    edit_folders_.erase(edit_folders_.begin() + static_cast<std::ptrdiff_t>(s->folder));
  }
  enable_save_button();
  page->clear_fields();
  fill_extras_tree();
  d->techGrid2_model->set_row_count(1);
  page->set_apply_enabled(false);
  page->set_delete_enabled(false);
  editor_modified_ = true;
}

// ---- pictures ----

void TForm1::display_single1screenshotChange() {
  // Emptying the field, or leaving only blanks in it, does not enable saving. The delete command
  // therefore enables it itself.
  if (!trim_text(platform::to_cp1252(display_single1->screenshot->text())).empty()) enable_save_button();
}

void TForm1::display_single1imageChange() {
  if (!trim_text(platform::to_cp1252(display_single1->image->text())).empty()) enable_save_button();
}

void TForm1::display_single1Deleteimage1Click() {
  display_single1->screen_image->clear();
  display_single1->screenshot->clear();
  enable_save_button();
}

void TForm1::display_single1Deleteimage2Click() {
  display_single1->image_image->clear();
  display_single1->image->clear();
  enable_save_button();
}

void TForm1::display_single1JvPopupMenu1Popup() {
  // The text is not trimmed here, so a field holding only blanks still offers the deletion.
  display_single1->Deleteimage1->setEnabled(!display_single1->screenshot->text().isEmpty());
}

void TForm1::display_single1JvPopupMenu2Popup() {
  display_single1->Deleteimage2->setEnabled(!display_single1->image->text().isEmpty());
}

}  // namespace kelvbook
