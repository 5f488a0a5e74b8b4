/*
 * Builds the editor's page with its four tabs, offers the tabs' controls as its own members, and
 * handles what needs no access to the stored series: previews, opening files, locking the
 * technical fields and resolving tree selections. Selections become positions in the file and
 * folder lists borrowed from the creator, checked against the current sizes, and the two grids
 * find their item the same way. JvXPToolButton1Click() empties and hides the page; the next
 * filling relies on that, since it only adds ticks and shows one save button.
 */
#include "kelvbook/ui/editor/single_display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "kelvbook/document/number_text.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/ui_texts.h"
#include "kelvbook/ui/editor/desktop_open.h"
#include "kelvbook/ui/editor/editor_choices.h"
#include "kelvbook/ui/editor/editor_pages.h"
#include "kelvbook/ui/editor/item_fields.h"
#include "kelvbook/ui/editor/item_trees.h"
#include "kelvbook/ui/editor/technical_grid.h"

namespace kelvbook {

namespace {

// Items the language file adds to a check list become checkable too.
void keep_checkable(QListWidget* list) {
  // The list is also the context object, so the connection ends with it.
  QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                   [list](const QModelIndex&, int first, int last) {
                     // Both ends count: three items inserted at 5 arrive as 5 to 7.
                     for (int r = first; r <= last; ++r) {
                       QListWidgetItem* it = list->item(r);
                       if (!it) continue;
                       // Leaves out the selectable flag, so an entry can be ticked but not
                       // highlighted.
                       it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                       // An item without a check state shows no box at all, so it gets an explicit
                       // one; a state already set is kept.
                       if (it->data(Qt::CheckStateRole).isNull()) it->setCheckState(Qt::Unchecked);
                     }
                   });
}

// The filter lists what the installed image plugins can read: with jpg and png it becomes
// "Pictures (*.jpg *.png)".
platform::file_dialog_setup picture_dialog(const QString& title) {
  QStringList patterns;
  for (const QByteArray& f : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(f);
  return {title, QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))), {}, {}};
}

std::string field_text(const QLineEdit* e) { return platform::to_cp1252(e->text()); }

}  // namespace

// Both lists are kept by reference and read on each selection, so they must outlive the page.
Tdisplay_single::Tdisplay_single(std::vector<item>& edit_files, std::vector<folder>& edit_folders,
                                 const ui_text_table& texts, QWidget* parent)
    : page_frame(QStringLiteral("display_single1"), parent),
      edit_files_(edit_files),
      edit_folders_(edit_folders),
      texts_(texts) {
  auto* l = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* caption = new QLabel(QStringLiteral("Series information"), this);
  caption->setObjectName(QStringLiteral("heading"));
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  JvXPToolButton1 = new QToolButton(this);
  JvXPToolButton1->setObjectName(QStringLiteral("JvXPToolButton1"));
  JvXPToolButton1->setText(QStringLiteral("X"));
  JvXPToolButton1->setToolTip(QStringLiteral("Return to list display"));
  top->addWidget(caption, 1);
  top->addWidget(JvXPToolButton1);
  l->addLayout(top);

  JvgPageControl1 = new QTabWidget(this);
  JvgPageControl1->setObjectName(QStringLiteral("JvgPageControl1"));
  // The models come before the pages that take them. They receive a callback instead of an item,
  // so the shown item is looked up from the tree again and no pointer is kept across a deletion or
  // a refill.
  techGrid_model = new technical_grid_model([this] { return shown_file(); }, this);
  techGrid2_model = new technical_grid_model([this] { return shown_extra(); }, this);
  TabSheet1 = new editor_main_page(JvgPageControl1);
  TabSheet2 = new editor_item_page(editor_item_page::kind::files, techGrid_model, JvgPageControl1);
  TabSheet3 = new editor_item_page(editor_item_page::kind::extras, techGrid2_model, JvgPageControl1);
  TabSheet4 = new editor_pictures_page(JvgPageControl1);
  JvgPageControl1->addTab(TabSheet1, QStringLiteral("  Main information  "));
  JvgPageControl1->addTab(TabSheet2, QStringLiteral("  File information  "));
  JvgPageControl1->addTab(TabSheet3, QStringLiteral("  Extras information  "));
  JvgPageControl1->addTab(TabSheet4, QStringLiteral("ScreenShots"));
  l->addWidget(JvgPageControl1, 1);

  auto* bottom = new QHBoxLayout;
  update = new QPushButton(QStringLiteral("Update information"), this);
  update->setObjectName(QStringLiteral("update"));
  add_series = new QPushButton(QStringLiteral("Add series"), this);
  add_series->setObjectName(QStringLiteral("add_series"));
  cancel_all = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_all->setObjectName(QStringLiteral("cancel_all"));
  bottom->addStretch();
  bottom->addWidget(update);
  bottom->addWidget(add_series);
  bottom->addWidget(cancel_all);
  l->addLayout(bottom);
  // Both start hidden, and the caller shows the one that fits. Their hidden state is what
  // save_button() decides by.
  for (QPushButton* b : {update, add_series}) {
    b->setEnabled(false);
    b->hide();
  }

  // From here on, members are only shorter names for controls that the tab pages created.
  editor_main_page* m = TabSheet1;
  title = m->title;
  original = m->original;
  group = m->group;
  type = m->type;
  quality = m->quality;
  location = m->location;
  link = m->link;
  episodes = m->episodes;
  total = m->total;
  year = m->year;
  rating = m->rating;
  viewed = m->viewed;
  ongoing = m->ongoing;
  dubs = m->dubs;
  subs = m->subs;
  genres = m->genres;
  synopsis = m->synopsis;
  comments = m->comments;
  // Covers rows inserted from now on, so it is connected before the language file refills the
  // lists.
  for (QListWidget* list : {dubs, subs, genres}) keep_checkable(list);
  // Works directly on group_names_model, so names added by add_group_completion() are offered
  // without further steps.
  JvLookupAutoComplete1 = new QCompleter(&group_names_model, this);
  JvLookupAutoComplete1->setObjectName(QStringLiteral("JvLookupAutoComplete1"));
  JvLookupAutoComplete1->setCaseSensitivity(Qt::CaseInsensitive);
  group->setCompleter(JvLookupAutoComplete1);

  editor_item_page* f = TabSheet2;
  files_tree = f->tree;
  file_title = f->f_title;
  file_filename = f->f_filename;
  file_path = f->f_path;
  file_comment = f->f_comment;
  file_extension = f->f_extension;
  file_crc32 = f->f_crc32;
  file_size = f->f_size;
  file_sha1 = f->f_sha1;
  file_md5 = f->f_md5;
  file_edit = f->edit_button;
  file_open = f->open_button;
  file_add = f->add_button;
  delete_file = f->delete1;
  delete_file2 = f->delete2;
  apply_file = f->apply1;
  apply_file2 = f->apply2;
  techGrid = f->grid;
  editor_item_page* x = TabSheet3;
  extras_tree = x->tree;
  extras_title = x->f_title;
  extras_filename = x->f_filename;
  extras_path = x->f_path;
  extras_comment = x->f_comment;
  extras_extension = x->f_extension;
  extras_crc32 = x->f_crc32;
  extras_size = x->f_size;
  extras_sha1 = x->f_sha1;
  extras_md5 = x->f_md5;
  extras_edit = x->edit_button;
  extras_open = x->open_button;
  extras_add = x->add_button;
  delete_extras = x->delete1;
  delete_extras2 = x->delete2;
  apply_extras = x->apply1;
  apply_extras2 = x->apply2;
  techGrid2 = x->grid;

  editor_pictures_page* p = TabSheet4;
  screenshot = p->screenshot;
  image = p->image;
  browse_screen = p->browse_screen;
  browse_image = p->browse_image;
  screen_image = p->screen_image;
  image_image = p->image_image;
  JvPopupMenu1 = p->JvPopupMenu1;
  JvPopupMenu2 = p->JvPopupMenu2;
  Addimage1 = p->Addimage1;
  Deleteimage1 = p->Deleteimage1;
  Addimage2 = p->Addimage2;
  Deleteimage2 = p->Deleteimage2;

  // Only actions the page can finish alone are connected here; Apply, Delete, Update and Add
  // belong to series_editor.
  connect(file_edit, &QPushButton::clicked, this, &Tdisplay_single::file_editClick);
  connect(extras_edit, &QPushButton::clicked, this, &Tdisplay_single::extras_editClick);
  connect(f, &editor_item_page::group_box_left, this, &Tdisplay_single::GroupBox1Exit);
  connect(x, &editor_item_page::group_box_left, this, &Tdisplay_single::GroupBox2Exit);
  connect(file_open, &QPushButton::clicked, this, &Tdisplay_single::file_openClick);
  connect(extras_open, &QPushButton::clicked, this, &Tdisplay_single::extras_openClick);
  connect(browse_screen, &QPushButton::clicked, this, &Tdisplay_single::browse_screenClick);
  connect(Addimage1, &QAction::triggered, this, &Tdisplay_single::browse_screenClick);
  connect(browse_image, &QPushButton::clicked, this, &Tdisplay_single::browse_imageClick);
  connect(Addimage2, &QAction::triggered, this, &Tdisplay_single::browse_imageClick);

  // An empty list gives each tree its "No files" root, so the trees are not blank before the first
  // opening.
  fill_files_tree(files_tree, {});
  fill_extras_tree(extras_tree, {});
}

void Tdisplay_single::add_group_completion(const QString& name) {
  // The row count before the insertion is the index of the new last row: with three names the
  // fourth goes to row 3. Duplicates are not checked here; the caller does that.
  int row = group_names_model.rowCount();
  group_names_model.insertRows(row, 1);
  group_names_model.setData(group_names_model.index(row), name);
}

// While both buttons are hidden the answer is add_series, so a change signal during filling
// enables a button the user cannot see.
QPushButton* Tdisplay_single::save_button() const { return update->isHidden() ? add_series : update; }

// ---- clearing ----

void Tdisplay_single::JvXPToolButton1Click() {
  synopsis->clear();
  comments->clear();
  for (QListWidget* list : {dubs, subs, genres})
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
  for (QLineEdit* e : {title, original, group, type, quality, location, link}) e->clear();
  episodes->setValue(0);
  total->setValue(0);
  year->setValue(0);
  rating->setCurrentIndex(0);
  viewed->setChecked(false);
  ongoing->setChecked(false);
  // Unticking Ongoing in code fires no click, so a total locked for an ongoing series has to be
  // released here.
  total->setEnabled(true);
  // Follows the clearing above, because the page is still visible and each changed field enables
  // the save button again.
  for (QPushButton* b : {update, add_series}) {
    b->setEnabled(false);
    b->hide();
  }
  for (editor_item_page* page : {TabSheet2, TabSheet3}) {
    // Clearing comes before disabling, since changed fields enable Apply through their handlers.
    page->clear_fields();
    page->set_apply_enabled(false);
    page->set_delete_enabled(false);
    page->open_button->setEnabled(false);
    page->set_group_fields_enabled(false);
  }
  files_tree->clear();
  extras_tree->clear();
  // With the trees already empty no item is found, so the grids fall back to their single row.
  techGrid_model->set_row_count(1);
  techGrid2_model->set_row_count(1);
  screen_image->clear();
  image_image->clear();
  screenshot->clear();
  image->clear();
  opened_screenshot_text.clear();
  opened_image_text.clear();
  opened_screenshot_name.clear();
  opened_image_name.clear();
  // The next opening starts on the main tab again.
  JvgPageControl1->setCurrentIndex(0);
  // Once the page is hidden, titleChange() ignores changes, so a language file refilling the check
  // lists does not count as an edit.
  hide();
}

// ---- the five technical fields ----

void Tdisplay_single::file_editClick() { TabSheet2->set_group_fields_enabled(true); }
void Tdisplay_single::extras_editClick() { TabSheet3->set_group_fields_enabled(true); }
// Locks the fields that file_editClick() released as soon as the group box reports that it was
// left; the extras page works the same way.
void Tdisplay_single::GroupBox1Exit() { TabSheet2->set_group_fields_enabled(false); }
void Tdisplay_single::GroupBox2Exit() { TabSheet3->set_group_fields_enabled(false); }

// ---- opening a file with the desktop ----

bool Tdisplay_single::fields_name_a_file(const editor_item_page* page) {
  // Judges the texts in the fields, not the stored item. No path, a folder or a missing file gives
  // false, and the error code keeps a file-system error from throwing.
  std::string p = item_disk_path(field_text(page->f_path), field_text(page->f_filename));
  if (p.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::fs_path(p), ec);
}

void Tdisplay_single::open_item(const editor_item_page* page) {
  // Checked again because the file may have gone since the button was enabled; in that case the
  // button is switched off and nothing is opened.
  if (!fields_name_a_file(page)) {
    page->open_button->setEnabled(false);
    return;
  }
  open_with_desktop(platform::fs_path(item_disk_path(field_text(page->f_path), field_text(page->f_filename))));
}

void Tdisplay_single::file_openClick() { open_item(TabSheet2); }
void Tdisplay_single::extras_openClick() { open_item(TabSheet3); }

// ---- pictures ----

bool Tdisplay_single::load_preview(QLabel* preview, const QString& path) {
  QImageReader reader(path);
  QImage picture = reader.read();
  // An unreadable picture also removes the previous preview, so the label does not show a picture
  // that no longer belongs to the field.
  if (picture.isNull()) {
    preview->clear();
    return false;
  }
  QPixmap pm = QPixmap::fromImage(picture);
  // A label not yet laid out has no useful size, so a width of 10 or less is replaced by a box of
  // 200 x 150.
  QSize box = preview->size().isValid() && preview->width() > 10 ? preview->size() : QSize(200, 150);
  // Only shrinks, and keeps the proportions: 1000 x 500 in a 200 x 150 box becomes 200 x 100,
  // while a smaller picture keeps its size.
  if (pm.width() > box.width() || pm.height() > box.height())
    pm = pm.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  preview->setPixmap(pm);
  return true;
}

void Tdisplay_single::browse_screenClick() {
  auto chosen = platform::choose_file_to_open(this, picture_dialog(picture_dialog_title));
  if (!chosen) return;
  // The new text runs screenshotChange() in series_editor, which enables the save button.
  screenshot->setText(*chosen);
  load_preview(screen_image, *chosen);
}

void Tdisplay_single::browse_imageClick() {
  auto chosen = platform::choose_file_to_open(this, picture_dialog(picture_dialog_title));
  if (!chosen) return;
  QImageReader reader(*chosen);
  QImage picture = reader.read();
  if (picture.isNull()) {
    image_image->clear();
    return;
  }
  // The limit is 150 wide and 200 high, both included: 150 x 200 passes, 151 x 200 is refused with
  // a warning. An accepted picture is therefore shown unscaled.
  if (picture.height() > 200 || picture.width() > 150) {
    image_image->clear();
    platform::show_warning(this, texts_[32]);
    return;
  }
  image_image->setPixmap(QPixmap::fromImage(picture));
  image->setText(*chosen);
}

void Tdisplay_single::JvNavIconButton1Click() { TabSheet4->JvNavIconButton1Click(); }

// ---- selection ----

std::optional<std::size_t> Tdisplay_single::selected_file() const {
  const QTreeWidgetItem* n = files_tree->currentItem();
  if (!n || is_top_node(n)) return std::nullopt;
  std::optional<int> k = node_data(n);
  // Valid positions run from 0 to the size less one, so with four files a node numbered 4 is
  // refused. This protects callers, who index the list without another check.
  if (!k || *k < 0 || static_cast<std::size_t>(*k) >= edit_files_.size()) return std::nullopt;
  return static_cast<std::size_t>(*k);
}

std::optional<Tdisplay_single::extras_selection> Tdisplay_single::selected_extras() const {
  const QTreeWidgetItem* n = extras_tree->currentItem();
  // Without folders the tree still has its "No files" root at index 0, which must not pass for a
  // folder.
  if (!n || edit_folders_.empty()) return std::nullopt;
  const QTreeWidgetItem* top = is_top_node(n) ? n : n->parent();
  // Folder nodes carry -1, so the folder is known by its root's place in the tree; this holds
  // because the tree has one root per folder in list order. The second extra of the first folder
  // gives folder 0 and extra 1, a clicked second root gives folder 1 and no extra. The cast is
  // needed because Qt takes a non-const pointer here.
  int folder_index = extras_tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(top));
  if (folder_index < 0 || static_cast<std::size_t>(folder_index) >= edit_folders_.size()) return std::nullopt;
  extras_selection s{static_cast<std::size_t>(folder_index), std::nullopt};
  if (!is_top_node(n)) {
    std::optional<int> k = node_data(n);
    const folder& fo = edit_folders_[s.folder];
    if (!k || *k < 0 || static_cast<std::size_t>(*k) >= fo.extras.size()) return std::nullopt;
    s.extra = static_cast<std::size_t>(*k);
  }
  return s;
}

// The pointer leads into the editor's list and holds only until that list changes, so it should
// not be kept.
const item* Tdisplay_single::shown_file() const {
  if (edit_files_.empty()) return nullptr;
  std::optional<std::size_t> k = selected_file();
  return k ? &edit_files_[*k] : nullptr;
}

const item* Tdisplay_single::shown_extra() const {
  std::optional<extras_selection> s = selected_extras();
  // A selected folder has no technical data of its own and counts as nothing shown.
  if (!s || !s->extra) return nullptr;
  return &edit_folders_[s->folder].extras[*s->extra];
}

// ---- check lists ----

bool Tdisplay_single::tick_entries(QListWidget* list, const text_list& entries) {
  // The entries are turned into positions before the first tick is set, so a failure leaves this
  // list unchanged. Existing ticks are not removed.
  std::optional<std::vector<int>> positions = entry_positions(entries, static_cast<std::size_t>(list->count()));
  if (!positions) return false;
  for (int k : *positions) list->item(k)->setCheckState(Qt::Checked);
  return true;
}

std::vector<std::string> Tdisplay_single::item_texts(const QListWidget* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->count(); ++i) texts.push_back(platform::to_cp1252(list->item(i)->text()));
  return texts;
}

text_list Tdisplay_single::ticked(const QListWidget* list) {
  std::vector<bool> marks;
  // One mark per row in the same order as item_texts(), so text and mark with the same index
  // belong to the same entry.
  for (int i = 0; i < list->count(); ++i) marks.push_back(list->item(i)->checkState() == Qt::Checked);
  return ticked_entries(item_texts(list), marks);
}

}  // namespace kelvbook
