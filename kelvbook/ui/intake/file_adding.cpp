/*
 * Collects dropped or typed files in files_ and hands them to the series editor, as its files or
 * as the extras of one folder. The opening handlers set target_, which decides at the update where
 * the files go. Drops are worked off one at a time: each file has its name checked, is recorded,
 * gets its ticked checksums and joins files_, from which the tree is rebuilt. Because a checksum
 * step lets the window handle events, drop_running_ makes new drops wait in pending_drops_ and
 * makes the leaving handlers return at once. Update and cancel both end with files_ empty and
 * drops off.
 */
#include "kelvbook/ui/intake/file_adding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "kelvbook/document/list_sort.h"
#include "kelvbook/intake/checksum_set.h"
#include "kelvbook/intake/crc32.h"
#include "kelvbook/intake/file_stream.h"
#include "kelvbook/intake/media_info.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_beep.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/editor/item_trees.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/intake/folder_select_frame.h"
#include "kelvbook/ui/languages/ui_text_qt.h"

namespace kelvbook {

namespace {

// The drop grid's headings, the same whichever page opened the frame: the language's words for
// the name and the size (the form's own while no language gives them), then the checksums.
QStringList drop_grid_header(const ui_text_table& texts) {
  // A slot of blanks counts as missing; any other text is returned untrimmed.
  auto word = [&texts](int slot, const char* own) {
    const QString t = ui_qtext(texts, slot);
    return t.trimmed().isEmpty() ? QString::fromLatin1(own) : t;
  };
  return {word(18, "Filename"), word(19, "Size (bytes)"), QStringLiteral("CRC32"), QStringLiteral("MD5"),
          QStringLiteral("SHA1")};
}

// The window is disabled for one checksum step and enabled again however the step ends.
class window_disabled {
 public:
  explicit window_disabled(QWidget* window) : window_(window) { window_->setEnabled(false); }
  // Enables the window without looking at its earlier state, so two of these must not be nested on
  // one window: the inner one would enable it too early.
  ~window_disabled() { window_->setEnabled(true); }
  window_disabled(const window_disabled&) = delete;
  window_disabled& operator=(const window_disabled&) = delete;

 private:
  QWidget* window_;
};

std::filesystem::path native_path(const QString& name) {
  // Encodes the name the way Qt does for its own file access, so the path reaches the same file.
  const QByteArray bytes = QFile::encodeName(name);
  return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The list keeps names in the code page: a name it cannot hold exactly would be stored
// changed and would no longer find the file.
bool name_fits_code_page(const std::filesystem::path& p, std::string& stored) {
  // Converts to the code page and back; a character that was replaced on the way makes the two
  // paths differ.
  stored = platform::cp1252_name(p);
  return platform::fs_path(stored) == p;
}

// The message for files refused for their names, after two line ends; empty when none was.
std::string refused_text(const QStringList& refused) {
  if (refused.isEmpty()) return {};
  return "\n\n" + platform::to_cp1252(QStringLiteral("These files were not taken in: their names hold characters "
                                                     "that the list cannot store, so it could not find them "
                                                     "again:\n") +
                                      refused.join(QLatin1Char('\n')));
}

// The files of a drop that were not read because an earlier one could not be opened.
std::string skipped_text(const QStringList& skipped) {
  if (skipped.isEmpty()) return {};
  return "\n\n" + platform::to_cp1252(QStringLiteral("The drop stopped there; these files of it were not taken "
                                                     "in either:\n") +
                                      skipped.join(QLatin1Char('\n')));
}

}  // namespace

// The task boxes are wired to clicked, which setChecked does not emit, so setting a box from code
// writes no option. The closing fill runs with no files and shows the "No files" node.
file_adding::file_adding(settings_owner& settings, series_editor& editor, Tadding_files& frame,
                         Tfolder_select& choice, QWidget& drop_window, QObject* parent)
    : QObject(parent), settings_(settings), editor_(editor), frame_(frame), choice_(choice), window_(drop_window) {
  Tadding_files* a = &frame_;
  Tfolder_select* s = &choice_;
  Tdisplay_single* page = editor_.page();
  connect(page->file_add, &QPushButton::clicked, this, &file_adding::file_addClick);
  connect(page->extras_add, &QPushButton::clicked, this, &file_adding::extras_addClick);
  connect(s->go, &QPushButton::clicked, this, &file_adding::goClick);
  connect(s->cancel, &QPushButton::clicked, this, &file_adding::folder_cancelClick);
  connect(a->JvXPToolButton1, &QToolButton::clicked, this, &file_adding::JvXPToolButton1Click);
  connect(a->add_single_file, &QPushButton::clicked, this, &file_adding::add_single_fileClick);
  connect(a->add_files_update, &QPushButton::clicked, this, &file_adding::add_files_updateClick);
  connect(a->adding_cancel, &QPushButton::clicked, this, &file_adding::JvXPButton1Click);
  connect(a->JvgPageControl1, &QTabWidget::currentChanged, this, &file_adding::JvgPageControl1Change);
  connect(a->crccheck, &QCheckBox::clicked, this, &file_adding::crccheckClick);
  connect(a->md5check, &QCheckBox::clicked, this, &file_adding::md5checkClick);
  connect(a->sha1check, &QCheckBox::clicked, this, &file_adding::sha1checkClick);
  fill_files_to_add_tree();
}

// ---- drops ----

void file_adding::accept_drops(bool on) { window_.setAcceptDrops(on); }
bool file_adding::drops_accepted() const { return window_.acceptDrops(); }

void file_adding::drop_later(const QStringList& names) {
  // The drop is taken in after the event returns, so that the program it came from is not
  // kept waiting; drops that come in meanwhile wait their turn.
  pending_drops_.push_back(names);
  QTimer::singleShot(0, this, &file_adding::run_pending_drops);
}

void file_adding::run_pending_drops() {
  while (!drop_running_ && !pending_drops_.empty()) {
    // The names are copied and taken off the queue before the drop runs, since further drops may
    // be queued while it is working.
    QStringList names = pending_drops_.front();
    pending_drops_.erase(pending_drops_.begin());
    add_dropped_files(names);
  }
}

// Ends a drop early but keeps the files taken in before the failure: they stay in files_ and can
// still be handed over. The drop still counts as running while the message is shown.
void file_adding::drop_broken_off(const std::string& message) {
  Tadding_files* a = &frame_;
  if (!files_.empty()) {
    a->add_files_update->setEnabled(true);
    a->adding_cancel->setEnabled(true);
    fill_files_to_add_tree();
  }
  accept_drops(true);
  platform::show_error(&window_, message);
}

void file_adding::add_dropped_files(const QStringList& names) {
  if (drop_running_) {
    pending_drops_.push_back(names);
    return;
  }
  drop_running_ = true;
  // however the drop ends, drops that came in meanwhile get their turn
  struct running_flag {
    file_adding* self;
    ~running_flag() {
      // The flag falls before the timer is set; the timer fires only back in the event loop, when
      // this drop has fully returned.
      self->drop_running_ = false;
      if (!self->pending_drops_.empty()) QTimer::singleShot(0, self, &file_adding::run_pending_drops);
    }
  } running{this};

  Tadding_files* a = &frame_;
  const long long n = names.size();
  // The boxes are read once, so every file of the drop gets the same checksums and the maximum
  // worked out below stays right.
  const bool crc = a->crccheck->isChecked();
  const bool sha1 = a->sha1check->isChecked();
  const bool md5 = a->md5check->isChecked();
  const int ticked = int(crc) + int(sha1) + int(md5);

  a->add_files_update->setEnabled(false);
  a->adding_cancel->setEnabled(false);
  // Each file counts 1 for itself and 100 for each ticked checksum: 3 files with 2 boxes ticked
  // give 3 + 600 = 603.
  a->set_overall_maximum(n + 100LL * ticked * n);
  a->set_overall(0);
  a->set_file_maximum(0);

  QStringList refused;
  for (qsizetype at = 0; at < names.size(); ++at) {
    const QString& name = names[at];
    const std::filesystem::path p = native_path(name);
    std::string full;
    if (!name_fits_code_page(p, full)) {
      // A refused name only skips its own file, unlike a file that cannot be opened, which ends
      // the drop.
      refused << name;
      continue;
    }
    try {
      item it;
      std::uint64_t size_at_look = 0;
      {
        file_stream stream(p);
        // This size goes into the record and is compared again when the file is opened for its
        // checksums.
        size_at_look = stream.size();
        it = dropped_file_item(full, size_at_look);
      }
      if (settings_.options().tech_info) it.technical = read_technical_rows(p);

      // One file's share of the overall maximum: 1 with no box ticked, 301 with all three.
      a->set_file_maximum(1 + 100LL * ticked);
      a->set_file(0);
      // Row 0 is the header, so with 2 files waiting the new one goes to row 3 and the grid needs
      // 4 rows. A file that fails after this leaves files_ as it was, and the next one dropped
      // writes over its row.
      const int w = static_cast<int>(files_.size());
      a->set_grid_row_count(std::max(a->grid_row_count(), w + 2));
      a->set_cell(w + 1, 0, platform::from_cp1252(it.name));
      a->set_cell(w + 1, 1, QString::fromStdString(it.size));

      if (ticked > 0) {
        // One read of the file feeds every ticked checksum; the label names them all.
        QStringList names;
        if (crc) names << QStringLiteral("CRC32");
        if (md5) names << QStringLiteral("MD5");
        if (sha1) names << QStringLiteral("SHA1");
        // Drops stay off from here until the whole drop ends or breaks off; both ways out turn
        // them on again.
        accept_drops(false);
        a->set_checksum(0);
        a->checksum_label->setText(names.join(QStringLiteral(", ")) + QLatin1Char(':'));
        // Lives to the end of this block. When the read throws, the window is enabled again before
        // the catch below shows its message.
        window_disabled off(&window_);
        a->process_pending_messages();  // the label shows before the read begins
        file_stream stream(p);
        // A file that changed its size since it was looked at gets no checksum: the values
        // would not belong to the size the record keeps.
        if (stream.size() == size_at_look) {
          const checksum_set sums = stream_checksums(stream, {crc, md5, sha1}, a);
          // A checksum that was not asked for comes back without a value and leaves the record's
          // field alone.
          if (sums.crc32) it.crc32 = crc32_to_hex(*sums.crc32);
          if (sums.md5) it.md5 = *sums.md5;
          if (sums.sha1) it.sha1 = *sums.sha1;
        }
      }
      a->set_cell(w + 1, 2, QString::fromStdString(it.crc32));
      a->set_cell(w + 1, 3, QString::fromStdString(it.md5));
      a->set_cell(w + 1, 4, QString::fromStdString(it.sha1));
      a->checksum_label->setText(a->checksum_caption);

      // The file joins the list only now, after every step that reads it, so a failed read leaves
      // no half-filled record. The item is moved from and must not be used below.
      files_.push_back(std::move(it));
      a->set_overall(a->overall() + 1);
      a->set_file(a->file_maximum());
      a->set_checksum(a->checksum_maximum());
      // Sorting after each file keeps the list in order even if a later file ends the drop. The
      // grid is not sorted and keeps the order of arrival.
      sort_items_by_name(files_);
      fill_files_to_add_tree();
    } catch (const std::exception& e) {
      // a file that cannot be opened (or no longer can, between two passes) ends the drop
      a->checksum_label->setText(a->checksum_caption);
      // The failed file is named in the message itself, and the names after it are listed as
      // skipped: if the second of five fails, the last three are.
      drop_broken_off(settings_.texts()[54] + "\n" + platform::to_cp1252(name) + "\n" + utf8_to_cp1252(e.what()) +
                      skipped_text(names.mid(at + 1)) + refused_text(refused));
      return;
    }
  }

  // Refused files, and files whose size changed, moved the display by less than their share, so it
  // is set to its end here.
  a->set_overall(a->overall_maximum());
  accept_drops(true);
  for (int k = 0; k < 8; ++k) platform::message_beep();
  fill_files_to_add_tree();
  a->add_files_update->setEnabled(true);
  a->adding_cancel->setEnabled(true);
  // Cuts off the two line ends that refused_text puts first for use after another message.
  if (!refused.isEmpty()) platform::show_error(&window_, refused_text(refused).substr(2));
}

// ---- opening the frame ----

void file_adding::file_addClick() {
  Tadding_files* a = &frame_;
  // 1 sends the waiting files to the series' own files, 0 to the extras of the chosen folder.
  target_ = 1;
  a->open_page();
  a->adding_files1Resize();
  a->set_header(drop_grid_header(settings_.texts()));
  accept_drops(true);
  fill_files_to_add_tree();
}

void file_adding::extras_addClick() {
  Tadding_files* a = &frame_;
  Tfolder_select* s = &choice_;
  target_ = 0;
  a->open_page();
  a->adding_files1Resize();
  a->set_header(drop_grid_header(settings_.texts()));
  fill_files_to_add_tree();
  // The frame is open but disabled until a folder is chosen; goClick enables it and only then
  // turns drops on.
  a->setEnabled(false);

  s->open_page();
  if (editor_.folders().empty()) {
    // Without folders there is nothing to select, which leaves creating one as the only choice.
    s->folder_selecter->setEnabled(false);
    s->RadioButton1->setEnabled(false);
    s->folder_create->setEnabled(true);
    s->RadioButton2->setChecked(true);
  } else {
    // Entries are added in the order of the folders, so an entry's position is the folder's index;
    // goClick relies on this.
    for (const folder& f : editor_.folders()) s->folder_selecter->addItem(platform::from_cp1252(f.name));
    s->folder_selecter->setFocus();
    s->folder_selecter->setCurrentIndex(0);
  }
}

void file_adding::goClick() {
  Tfolder_select* s = &choice_;
  if (s->RadioButton1->isChecked()) {
    // typed text that names no entry chooses no folder
    const int k = s->folder_selecter->currentIndex();
    // The text is compared as well because typing need not change the current index: with "Covers"
    // current and "Cov" typed, the index still points at "Covers", and the warning appears.
    if (k < 0 || static_cast<std::size_t>(k) >= editor_.folders().size() ||
        s->folder_selecter->itemText(k) != s->folder_selecter->currentText()) {
      platform::show_warning(&window_, settings_.texts()[31]);
      return;
    }
    extras_folder_index_ = k;
    // -1 records that the folder was there before, so that cancelling does not remove it.
    created_folder_index_ = -1;
  } else {
    if (s->folder_create->text().trimmed().isEmpty()) {
      platform::show_warning(&window_, settings_.texts()[31]);
      return;
    }
    // The folder joins the editor's working list at once, before it has any extras. With two
    // folders present the new one gets index 2, which both index fields then hold. The name is
    // stored as typed, blanks at its ends included.
    editor_.folders().push_back(folder{platform::to_cp1252(s->folder_create->text()), {}});
    extras_folder_index_ = static_cast<int>(editor_.folders().size()) - 1;
    created_folder_index_ = extras_folder_index_;
  }
  // Reached only with a valid choice; the warnings above return and leave the choice page open.
  s->cancelClick();
  frame_.setEnabled(true);
  accept_drops(true);
}

void file_adding::folder_cancelClick() {
  // Folders are created only by goClick, so there is none to take back here.
  choice_.cancelClick();
  frame_.setEnabled(true);
  frame_.adding_cancelClick();
  frame_.hide();
}

// ---- the frame's controls ----

void file_adding::JvgPageControl1Change() { accept_drops(frame_.JvgPageControl1->currentIndex() != 1); }

// A task box of the frame is the option of the same name as well.
void file_adding::crccheckClick() {
  settings_.set_option(&settings::options_values::crc32, frame_.crccheck->isChecked());
}
void file_adding::md5checkClick() {
  settings_.set_option(&settings::options_values::md5, frame_.md5check->isChecked());
}
void file_adding::sha1checkClick() {
  settings_.set_option(&settings::options_values::sha1, frame_.sha1check->isChecked());
}

void file_adding::add_single_fileClick() {
  Tadding_files* a = &frame_;
  std::optional<item> it = typed_file_item(a->typed());
  // No item comes back when the size is unusable; the typed fields are kept so that it can be
  // corrected.
  if (!it) {
    platform::show_error(&window_, "The size must be a whole number of bytes (digits only): \"" +
                                   platform::to_cp1252(a->add_single_size->text()) + "\"");
    a->add_single_size->setFocus();
    return;
  }
  // Typed files are appended unsorted; the next dropped file sorts the whole list, these included.
  files_.push_back(std::move(*it));
  a->reset_fieldsClick();
  fill_files_to_add_tree();
  a->add_files_update->setEnabled(true);
}

// Rebuilds the tree from files_. Each file node stores its position in files_, so the tree has to
// be filled again whenever the list is sorted or added to, or the nodes would point at other
// files.
void file_adding::fill_files_to_add_tree() {
  QTreeWidget* tree = frame_.files_to_add_tree;
  tree->clear();
  const auto& images = tree_images();
  if (files_.empty()) {
    auto* none = new QTreeWidgetItem(tree, {QStringLiteral("No files")});
    none->setIcon(0, images[5]);
    none->setData(0, node_image_role, 5);
    return;
  }
  auto* top = new QTreeWidgetItem(tree, {QStringLiteral("Files")});
  top->setIcon(0, images[1]);
  top->setData(0, node_image_role, 1);
  // -1 marks the group node, as file positions start at 0.
  top->setData(0, node_data_role, -1);
  for (std::size_t k = 0; k < files_.size(); ++k) {
    auto* child = new QTreeWidgetItem(top, {platform::from_cp1252(files_[k].title)});
    child->setIcon(0, images[3]);
    child->setData(0, node_image_role, 3);
    child->setData(0, node_data_role, static_cast<int>(k));
  }
  tree->setCurrentItem(top);
  top->setExpanded(true);
}

// ---- leaving the frame ----

void file_adding::add_files_updateClick() {
  // A running drop is still adding to files_, so the list can be neither handed over nor cleared
  // yet.
  if (drop_running_) return;
  if (target_ == 1) {
    editor_.take_files(files_);
  } else if (extras_folder_index_ >= 0) {
    editor_.take_extras(static_cast<std::size_t>(extras_folder_index_), files_);
  }
  frame_.adding_cancelClick();
  target_ = 1;
  // The folder now belongs to the series, and a later cancel must not remove it.
  created_folder_index_ = -1;
  files_.clear();
  // Has to follow the reset of the frame: going back from the manual page to page 0 runs
  // JvgPageControl1Change, which turns drops on.
  accept_drops(false);
}

// Drops the waiting files and undoes a folder made for them, but only while the target is the
// extras and the folder is still empty. With two folders before, "Go" added index 2, and erasing
// it leaves the two as they were.
void file_adding::JvXPButton1Click() {
  if (drop_running_) return;
  frame_.adding_cancelClick();
  accept_drops(false);
  files_.clear();
  // take back only the folder that this "Go" made, never one the series had before
  if (target_ == 0 && created_folder_index_ >= 0 && created_folder_index_ == extras_folder_index_ &&
      static_cast<std::size_t>(created_folder_index_) < editor_.folders().size() &&
      editor_.folders()[static_cast<std::size_t>(created_folder_index_)].extras.empty())
    editor_.folders().erase(editor_.folders().begin() + created_folder_index_);
  created_folder_index_ = -1;
}

void file_adding::JvXPToolButton1Click() {
  if (drop_running_) return;  // a drop runs to its end first
  Tadding_files* a = &frame_;
  // Asks first while either button is enabled, and any answer but OK keeps the frame open. After
  // that, closing is the same as cancelling.
  if ((a->add_files_update->isEnabled() || a->add_single_file->isEnabled()) &&
      platform::ask_ok_no(&window_, settings_.texts()[26]) != platform::box_answer::ok)
    return;
  JvXPButton1Click();
}


}  // namespace kelvbook
